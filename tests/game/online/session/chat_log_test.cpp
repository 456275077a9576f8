// The chat log: the ring of 31 kept lines, hiding a sender's older line, the
// bounded copies, and the chat step's sending, ageing and counting.
#include "online/session/session_room_fixture.h"

namespace velra::test {
namespace {

using game::online::ChatLine;
using game::online::kChatBuffer;

constexpr uint32_t kName = 0x83E47000;
constexpr uint32_t kCheck = 0x83E47100;
constexpr uint32_t kFriends = 0x83E47200;  // 196-byte friend entries
constexpr uint32_t kEntered = game::online::kChatEnteredText;
constexpr uint32_t kReplacement = 0x823BD2A0;

class ChatLogTest : public SessionRoomFixture {
 protected:
  void SetUp() override {
    SessionRoomFixture::SetUp();
    sub_8251E490(ctx, base);
  }
  game::online::ChatLog& log() { return game::online::chat_log(base); }
  // A text check at kCheck whose poll answers `verdict`: 997 while its first
  // request runs (state 1), 0 accepted (2), 0x80004005 rejected (4), 1 not
  // started (0).
  void put_check(uint32_t verdict) {
    guest::fill_guest(base, kCheck, 0, 80);
    const uint32_t state = verdict == 997 ? 1 : verdict == 0 ? 2 : verdict == 1 ? 0 : 4;
    put_u32(kCheck + 76, state);
    if (verdict == 997) put_u32(kCheck, 997);
  }
  ChatLine& line(uint32_t i) { return log().lines[i]; }
  uint32_t entry(uint32_t i) { return kChatBuffer + 160 * i; }
  // Writes `units` text units (ABC... cycling) at `at`, terminated unless
  // `terminate` is false.
  void text(uint32_t at, uint32_t units, bool terminate = true) {
    for (uint32_t i = 0; i < units; ++i) put_u16(at + 2 * i, 'A' + i % 26);
    if (terminate) put_u16(at + 2 * units, 0);
  }
  // Adds a line of `units` characters from `sender`; the message says t bytes.
  void add(uint64_t sender, uint32_t units = 3, uint32_t name = 0, int32_t t = -1) {
    const uint32_t size = t < 0 ? 2 * (units + 1) : static_cast<uint32_t>(t);
    guest::fill_guest(base, kMessage, 0, 400);
    put_u16(kMessage, static_cast<uint16_t>(23));
    put_u8(kMessage + 2, 15);
    put_u16(kMessage + 11, static_cast<uint16_t>(size));
    put_u64(kMessage + 13, sender);
    put_u16(kMessage + 21, static_cast<uint16_t>(size));
    put_u16(kMessage + 23, 0x7A7B);
    text(kMessage + 25, units);
    ctx.r3 = kChatBuffer;
    ctx.r4 = kMessage;
    ctx.r5 = name;
    sub_8251E318(ctx, base);
  }
  void step() { sub_8251E4E8(ctx, base); }
  // A granted privilege entry {key, 1, 1} of the network state record.
  void grant(uint32_t key) {
    put_u32(kNetState + 7140, key);
    put_u32(kNetState + 7144, 1);
    put_u32(kNetState + 7148, 1);
  }
  // Senders of the kept lines from the newest back to the marker.
  std::vector<uint64_t> kept() {
    std::vector<uint64_t> senders;
    uint32_t i = (log().newest - kChatBuffer) / 160;
    const uint32_t marker = (log().oldest_marker - kChatBuffer) / 160;
    while (i != marker && senders.size() < 40) {
      senders.push_back(line(i).sender);
      i = (i + 31) % 32;
    }
    return senders;
  }
};

TEST_F(ChatLogTest, ResetPointsEverythingAtTheFirstEntry) {
  EXPECT_EQ(log().newest.get(), kChatBuffer);
  EXPECT_EQ(log().oldest_marker.get(), kChatBuffer);
  EXPECT_EQ(log().previous.get(), kChatBuffer);
  EXPECT_TRUE(kept().empty());
}

TEST_F(ChatLogTest, TheThirtySecondLinePushesOutTheOldest) {
  for (uint64_t s = 1; s <= 31; ++s) add(s);
  EXPECT_EQ(log().newest.get(), entry(31));
  EXPECT_EQ(log().oldest_marker.get(), entry(0)) << "31 lines fit";
  EXPECT_EQ(kept().size(), 31u);
  add(32);
  EXPECT_EQ(log().newest.get(), entry(0));
  EXPECT_EQ(log().oldest_marker.get(), entry(1)) << "the marker moves on";
  const std::vector<uint64_t> senders = kept();
  ASSERT_EQ(senders.size(), 31u);
  EXPECT_EQ(senders.front(), 32u);
  EXPECT_EQ(senders.back(), 2u) << "the first line is out";
  step();
  EXPECT_EQ(line(0).shown.get(), 119u);
  EXPECT_EQ(line(2).shown.get(), 119u);
  EXPECT_EQ(line(1).shown.get(), 120u) << "the marker's entry is not aged";
}

TEST_F(ChatLogTest, ANewerLineOfTheSameSenderHidesOnlyItsLatestShownLine) {
  constexpr uint64_t kA = 0x0000000100000009ull, kB = 0x0000000200000009ull;
  add(kA);
  add(kA);
  add(kB);
  EXPECT_EQ(line(1).shown.get(), 0u);
  EXPECT_EQ(line(2).shown.get(), 120u);
  add(kA);
  EXPECT_EQ(line(2).shown.get(), 0u);
  EXPECT_EQ(line(3).shown.get(), 120u) << "another sender's line stays";
  EXPECT_EQ(line(4).shown.get(), 120u);
  EXPECT_EQ(line(4).tag.get(), 0x7A7Bu);
}

TEST_F(ChatLogTest, TextAndNameCopiesStayInsideTheLineAndTheMessage) {
  put_string(kName, "ABCDEFGHIJKLMNOPQ");
  put_u16(entry(1) + 158, 0xEEEE);
  add(7, 70, kName);
  EXPECT_EQ(std::string(line(1).name, 16), "ABCDEFGHIJKLMNOP") << "16 characters, no terminator";
  EXPECT_EQ(u16(entry(1) + 158), 0xEEEEu);
  EXPECT_EQ(line(1).text[63].get(), 'A' + 63 % 26) << "cut at 64";
  EXPECT_EQ(u16(entry(1) + 142), 'A' * 256 + 'B') << "the name follows unharmed";

  add(8, 5, 0, 4);  // the message carries two characters and no terminator
  EXPECT_EQ(line(2).text[1].get(), 'B');
  EXPECT_EQ(line(2).text[2].get(), 0u) << "the text ends with the message";
  EXPECT_EQ(line(2).name[0], 0) << "no name";
}

TEST_F(ChatLogTest, TheStepCountsNewLinesAndAgesTheShownOnes) {
  add(1);
  add(2);
  add(3);
  line(2).shown = 0;
  step();
  EXPECT_EQ(log().added.get(), 3u);
  EXPECT_EQ(log().previous.get(), entry(3));
  EXPECT_EQ(line(3).shown.get(), 119u);
  EXPECT_EQ(line(2).shown.get(), 0u) << "a hidden line stays hidden";
  step();
  EXPECT_EQ(log().added.get(), 0u);
  EXPECT_EQ(line(1).shown.get(), 118u);
  // Pointers on no line: each walk goes once round the 32 lines and stops.
  log().previous = entry(1) + 4;
  log().oldest_marker = entry(1) + 4;
  step();
  EXPECT_EQ(log().added.get(), 32u);
  EXPECT_EQ(line(3).shown.get(), 117u) << "the newest line aged once";
}

TEST_F(ChatLogTest, AnAcceptedTextGoesToTheChatReceiversAndIntoTheLog) {
  // Friends-only communications with 0x22 a friend: of the two others only
  // 0x22 receives chat.
  peers({{local, 1}, {0x22, 0x0A000002}, {0x33, 0x0A000003}});
  grant(251);
  put_u64(kFriends, 0x22);
  put_u32(kNetState + 7304, kFriends);
  put_u32(kNetState + 7308, 1);
  put_u32(kNetState + 7312, 1);
  put_string(kNetState + 7092, "ME");
  log().text_check = kCheck;
  log().tag = 0x0102;
  text(kEntered, 4);
  put_check(997);
  log().send_request = 1;
  step();
  EXPECT_TRUE(sent.empty()) << "the check is under way";
  EXPECT_EQ(log().send_request.get(), 1u);
  put_check(0);
  step();
  EXPECT_EQ(log().send_request.get(), 0u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].to, 0x0A000002u);
  EXPECT_EQ(sent[0].type, 15);
  EXPECT_EQ(sent[0].size, 35u) << "25 + 2 x (4 + 1)";
  EXPECT_EQ(sent[0].bytes[22], 10) << "t";
  EXPECT_EQ(sent[0].bytes[24], 2) << "the tag";
  EXPECT_EQ(sent[0].bytes[32], 'D');
  EXPECT_EQ(line(1).sender.get(), local);
  EXPECT_EQ(std::string(line(1).name), "ME");
  EXPECT_EQ(line(1).text[3].get(), 'D');
  EXPECT_EQ(log().added.get(), 1u);
}

TEST_F(ChatLogTest, ARefusedTextIsReplacedAndSentToEveryOtherPeer) {
  peers({{local, 1}, {0x22, 0x0A000002}, {0x33, 0x0A000003}});
  text(kEntered, 4);
  text(kReplacement, 2);
  for (uint32_t state : {1u, 0x80004005u}) {
    SCOPED_TRACE(state);
    sent.clear();
    log().text_check = kCheck;
    put_check(state);
    log().send_request = 1;
    step();
    EXPECT_EQ(sent_to(), (std::vector<uint32_t>{0x0A000002, 0x0A000003}));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].size, 31u) << "the two characters of the replacement";
  }
}

// The sent text is bounded: a long entered text (or one without a terminator)
// goes out as the longest message a receiver takes.
TEST_F(ChatLogTest, ALongEnteredTextIsCutToTheLargestDatagram) {
  peers({{local, 1}, {0x22, 0x0A000002}});
  text(kEntered, 300, false);  // the room record follows 371 units on
  log().text_check = kCheck;
  log().send_request = 1;
  grant(252);  // the communications privilege: every other peer receives chat
  put_check(0);
  step();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].size, 543u);
  EXPECT_EQ(sent[0].bytes[540], 'A' + 257 % 26) << "character 258 is the last kept";
  EXPECT_EQ(sent[0].bytes[541] | sent[0].bytes[542], 0) << "and the terminator";
  EXPECT_EQ(line(1).text[63].get(), 'A' + 63 % 26);
}

}  // namespace
}  // namespace velra::test
