// Received datagrams: the size rules of the message types, the routing to
// each type's handler and the types handled in place.
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "online/network/voice_chat.h"
#include "game_socket.h"
#include "online/session/session_fixture.h"

namespace velra::test {
namespace {

using game::online::kPeerTable;

constexpr uint32_t kFrom = 0x83E43000;  // the sender's socket address
constexpr uint32_t kFromIp = 0xC0A80005;
constexpr uint64_t kSender = 0x5555000000000005ull;
constexpr uint32_t kSend = 0x8252B980;
constexpr uint32_t kSocketSend = 0x82525BC8;
constexpr uint32_t kHandlers = 0x83E43100;  // a transfer handler table
constexpr uint32_t kHandler = 0x82419100;
constexpr uint32_t kDescription = 0x82522FF8;

class MessageDispatchTest : public SessionTest {
 protected:
  // A datagram that left the game socket: its type, the u32 at +21 and the
  // IPv4 address it went to.
  struct Sent {
    uint8_t type;
    uint32_t word21;
    uint32_t ip;
  };

  void SetUp() override {
    SessionTest::SetUp();
    put_u16(kFrom, 2);
    put_u16(kFrom + 2, 1000);
    put_u32(kFrom + 4, kFromIp);
    put_u32(kState + 24, 10);  // in a session
    open_game_socket(ctx, base, kState);
    socket_ = u32(kState);
    platform::net::ObserveSends([this](const platform::net::Datagram& d) {
      const auto at = [&d](size_t i) { return i < d.bytes.size() ? uint32_t{d.bytes[i]} : 0u; };
      sent.push_back(
          {static_cast<uint8_t>(at(2)), at(21) << 24 | at(22) << 16 | at(23) << 8 | at(24), d.ip});
    });
  }
  void TearDown() override {
    platform::net::Reset();
    SessionTest::TearDown();
  }
  // A message of `type` built with the header builder, from `sender`.
  void message(uint8_t type, uint32_t total, uint16_t extra = 0, uint64_t sender = kSender) {
    for (uint32_t i = 0; i < 600; ++i) put_u8(kMessage + i, 0);
    ctx.r3 = kMessage;
    ctx.r4 = type;
    ctx.r5 = total;
    ctx.r6 = extra;
    ctx.r7 = 0;
    sub_82519A98(ctx, base);
    put_u64(kMessage + 13, sender);
  }
  // The session listing (state record +128): marked, then seen rebuilt by
  // its always-zero byte +32.
  void mark_listing() { guest::fill_guest(base, kState + 128, 0xEE, 100); }
  bool listing_rebuilt() const { return u8(kState + 128 + 32) == 0; }
  void dispatch(uint32_t size) {
    ctx.r3 = kMessage;
    ctx.r4 = kFrom;
    ctx.r5 = size;
    sub_82519C48(ctx, base);
  }
  // Captures r3 to r5 of every call of the routine at `address`.
  struct Seen {
    uint64_t r3 = 0, r4 = 0, r5 = 0;
    int calls = 0;
  };
  void watch(uint32_t address, Seen& seen) {
    answers[address] = [&seen](PPCContext& c, uint8_t*) {
      seen = {c.r3, c.r4, c.r5, seen.calls + 1};
    };
  }
  bool sent_one(uint8_t type) const { return sent.size() == 1 && sent[0].type == type; }
  // The records the handlers read, cleared between the rows of a table: the
  // network state record, the peer table, the sync block and the session
  // record.
  void clear_session() {
    guest::fill_guest(base, kState, 0, 0x2000);
    put_u32(kState, socket_);  // the game socket stays open
    guest::fill_guest(base, game::online::kPeerTable, 0, sizeof(game::online::NetPeerTable));
    guest::fill_guest(base, game::online::kInputSyncBlock, 0, sizeof(game::online::InputSyncBlock));
    guest::fill_guest(base, game::online::kSessionRecord, 0, sizeof(game::online::SessionRecord));
    put_u32(kState + 24, 10);
    sent.clear();
  }

  std::vector<Sent> sent;

 private:
  uint32_t socket_ = 0;
};

// What shows that the handler of a type ran: the guest state it needs, set
// once its message is built, and its first effect there (or, for a handler
// of the network layer, its call).
struct Probe {
  std::function<void()> arrange;
  std::function<bool()> ran;
};

TEST_F(MessageDispatchTest, EachTypeIsSizeCheckedAndRouted) {
  using game::online::input_sync;
  const uint32_t m = kMessage;
  Seen seen;
  std::map<uint8_t, Probe> probes;
  uint32_t handled = 0;
  // The host without a free slot refuses the joiner (reason 3), answering to
  // the sender's address.
  probes[0] = {[&] { put_u32(kState + 272, 1); },
               [&] { return sent_one(2) && sent[0].word21 >> 24 == 3 && sent[0].ip == kFromIp; }};
  // A welcome of no peers admits this machine, which waited for it.
  probes[1] = {[&] { put_u32(kState + 24, 14); }, [&] { return u32(kState + 24) == 10u; }};
  // A keep-alive: the sender's record is heard from.
  probes[5] = {[&] {
                 put_peers({kL, kSender});
                 table().peers[1].silence = 77;
               },
               [&] { return table().peers[1].silence == 0u; }};
  // A leave notice on the host: the sender's record goes, the next moves up.
  probes[6] = {[&] {
                 put_peers({kL, kSender, kA});
               },
               [&] { return table().count == 2u && table().peers[1].id == kA; }};
  // Data is voice for the voice chat: with a local talker whose voice is on
  // and the sender's remote talker, the engine is offered the 5 bytes.
  Seen played;
  constexpr uint32_t kEngine = 0x83E60000, kPlayback = 0x8241A054;
  fake(kPlayback, std::function<void(PPCContext&, uint8_t*)>([&played](PPCContext& c, uint8_t* b) {
         played = {c.r4, c.r5, guest::load_u32(b, guest::r32(c.r6)), played.calls + 1};
         c.r3 = 0;
       }));
  probes[7] = {[&] {
                 using namespace game::online;
                 played = {};
                 put_u32(kLocalTalkerTable + 4, 0x8252E918);
                 put_u32(kRemoteTalkerTable + 4, 0x8252E930);
                 put_u32(kVoiceChat, kEngine);
                 put_u32(kEngine, kEngine + 0x100);
                 put_u32(kEngine + 0x100 + 4 * kEngineSubmit, kPlayback);
                 auto& chat = voice_chat(base);
                 chat.local.items[0].table = kLocalTalkerTable;
                 chat.local.items[0].user_index = 0;
                 chat.local.items[0].muted = 0;
                 chat.local.count = 1;
                 chat.remote.items[0].table = kRemoteTalkerTable;
                 chat.remote.items[0].player_id = kSender;
                 chat.remote.count = 1;
               },
               [&] {
                 return played.calls == 1 && played.r3 == kSender && played.r4 == m + 21 &&
                        played.r5 == 5;
               }};
  // A control message of subtype 31 (list update) stores its value in the
  // sender's entry of the id list.
  probes[8] = {[&] {
                 put_u64(0x83C11F50, kSender);
                 put_u32(0x83C11F90, 1);
                 put_u8(kMessage + 21, 31);
                 put_u32(kMessage + 22, 0x77);
               },
               [&] { return u32(0x83C11F50 + 8) == 0x77u; }};
  // An announce of S = 2 (89 bytes by its header) to a running sync is
  // acknowledged to the datagram's source.
  probes[9] = {
      [&] {
        input_sync(base).state = 3;
        input_sync(base).samples = 2;
        input_sync(base).sync_id = 0x5A5A;
        put_u64(kMessage + 3, 0x5A5A);
        put_u32(kMessage + 21, 0xFFFFFFFF);
        put_f32(kMessage + 41, 2.0f);
        put_f32(kMessage + 45, 3.0f);
      },
      [&] { return sent_one(9) && sent[0].word21 == 0xFFFFFFFEu && sent[0].ip == kFromIp; }};
  // A peer list of one entry with a newer revision from a live sender.
  probes[10] = {[&] {
                  table().count = 1;
                  table().peers[0].id = kSender;
                  put_u8(kMessage + 21, 1);
                  put_u32(kMessage + 22, 5);
                  put_u64(kMessage + 26 + 18, kA);
                },
                [&] { return table().revision == 5u && table().peers[0].id == kA; }};
  // A game-setup answer (kind 2, 112 bytes) reaches the handler of its kind
  // on a listed member.
  probes[12] = {[&] {
                  // The local player is member 1: a member, not the host.
                  auto& members = game::online::session_record(base).members.list;
                  members.entries[0].id = kA;
                  members.entries[1].id = kLocalId;
                  members.count = 2;
                  put_u32(kMessage + 21, 2);
                  put_u32(0x83C13468 + 12, kHandlers);
                  put_u32(kHandlers + 8, kHandler);
                  fake(kHandler,
                       std::function<void(PPCContext&, uint8_t*)>(
                           [&handled](PPCContext& c, uint8_t*) { handled = guest::r32(c.r3); }));
                  handled = 0;
                },
                [&] { return handled == kMessage; }};
  // A member list of revision 3 is adopted and acknowledged (code 23) to the
  // address word of the source.
  probes[16] = {[&] { put_u32(kMessage + 21, 3); },
                [&] {
                  return u32(game::online::kMemberListBlock) == 3u && sent_one(8) &&
                         sent[0].word21 >> 24 == 23 && sent[0].ip == kFromIp;
                }};
  // Settings of version 4 are adopted over the cleared session record.
  probes[17] = {[&] { put_u32(kMessage + 21, 4); },
                [&] { return u32(game::online::kSessionRecord + 1300) == 4u; }};
  // The 124 bytes of shared data land at table +1012.
  probes[18] = {[&] {
                  put_u8(kMessage + 25, 0xB1);
                  put_u8(kMessage + 148, 0xB2);
                },
                [&] {
                  return u8(game::online::kPeerTable + 1012) == 0xB1u &&
                         u8(game::online::kPeerTable + 1135) == 0xB2u;
                }};
  // An advertisement of this session (one peer listed) is answered on a
  // joined member's running session, to the sender's address.
  probes[20] = {[&] {
                  put_u32(kState + 276, 1);
                  put_u32(kState + 104, 139);
                  put_u64(kState + 40, 0x0123456789ABCDEFull);
                  put_u64(kMessage + 29, 0x0123456789ABCDEFull);
                  put_u8(kMessage + 53, 1);
                },
                [&] { return sent_one(21) && sent[0].ip == kFromIp; }};

  struct Case {
    uint8_t type;
    uint32_t total;  // as the header says
    uint16_t extra;
    uint32_t size;               // as received
    uint32_t tail_offset, tail;  // a counted tail's u16 (0: none)
    bool routed;
  };
  const Case cases[] = {
      {0, 43, 0, 43, 0, 0, true},
      {1, 217, 0, 217, 0, 0, true},
      {5, 21, 0, 21, 0, 0, true},
      {6, 21, 0, 21, 0, 0, true},
      {7, 26, 5, 26, 0, 0, true},
      {8, 30, 0, 30, 0, 0, true},
      {9, 89, 0, 89, 0, 0, true},
      {9, 89, 0, 60, 0, 0, false},  // a sync shorter than its header says is not read past its end
      {10, 88, 0, 88, 0, 0, true},
      {12, 143, 0, 143, 29, 112, true},
      {16, 94, 0, 94, 0, 0, true},
      {17, 75, 0, 75, 0, 0, true},
      {18, 149, 0, 149, 0, 0, true},
      {20, 120, 0, 120, 0, 0, true},
      // Dropped.
      {0, 43, 0, 44, 0, 0, false},     // the datagram is longer than its header
      {1, 217, 0, 216, 0, 0, false},   // the welcome's own check sees the received size
      {3, 22, 0, 22, 0, 0, false},     // passes its size test, then ignored
      {7, 26, 0, 26, 0, 0, false},     // data not counted as extra length
      {8, 31, 0, 31, 0, 0, false},     // header agrees, the type's size does not
      {12, 41, 0, 41, 29, 11, false},  // the tail says 42
      {11, 21, 0, 21, 0, 0, false},
      {19, 21, 0, 21, 0, 0, false},
      {22, 21, 0, 21, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int{c.type} << " size " << c.size);
    clear_session();
    seen = {};
    message(c.type, c.total, c.extra);
    if (c.tail_offset != 0) put_u16(kMessage + c.tail_offset, static_cast<uint16_t>(c.tail));
    const auto probe = probes.find(c.type);
    if (probe != probes.end()) probe->second.arrange();
    clear_calls();
    dispatch(c.size);
    if (c.routed) {
      ASSERT_NE(probe, probes.end());
      EXPECT_TRUE(probe->second.ran());
    } else {
      EXPECT_TRUE(calls.empty());
      EXPECT_TRUE(sent.empty());
      if (probe != probes.end()) {
        EXPECT_FALSE(probe->second.ran());
      }
    }
    for (uint32_t handler :
         {0x82530270u, 0x82522470u, 0x825217B0u, 0x825208C0u, 0x82523670u, 0x82522070u})
      answers.erase(handler);
  }
}

TEST_F(MessageDispatchTest, AShortLengthFieldDropsAnAcknowledgement) {
  message(8, 30);
  put_u16(kMessage, 27);  // says 29 bytes
  dispatch(30);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MessageDispatchTest, JoinRequestCarriesACopyOfTheSendersAddress) {
  put_u32(kState + 272, 1);  // the host, without a free slot: the joiner is refused
  message(0, 43);
  dispatch(43);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 2);
  EXPECT_EQ(sent[0].ip, kFromIp);

  put_u32(kState + 24, 16);  // all traffic ignored
  clear_calls();
  sent.clear();
  dispatch(43);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(sent.empty());
}

TEST_F(MessageDispatchTest, JoinRefusalMovesTheStateUnlessTheProtocolDiffers) {
  struct Case {
    uint32_t state;
    uint8_t reason;
    uint32_t kept_reason, state_after, second_after;
    bool session_told;
  };
  const Case cases[] = {
      {14, 4, 4, 14, 0x77, false},
      {14, 3, 3, 15, 6, true},
      {14, 2, 2, 15, 6, true},
      {10, 3, 0xAA, 10, 0x77, false},  // not waiting for an answer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state * 10 + c.reason);
    clear_calls();
    put_u32(kState + 24, c.state);
    put_u32(kState + 28, 0x77);
    put_u32(kState + 6904, 0xAA);
    put_u8(kState + 7320, 1);
    put_u8(kState + 7320 + 83, 1);
    put_u8(kState + 7320 + 84, 1);
    put_u32(kState + 32 + 72, 0x55);        // the Matchmaker's state
    put_u32(kState + 32 + 84, 1);           // its link word
    put_u32(kState + 32 + 68, 0xFFFFFFFF);  // no platform sessions
    put_u32(kState + 32 + 6944, 0xFFFFFFFF);
    message(2, 22);
    put_u8(kMessage + 21, c.reason);
    dispatch(22);
    EXPECT_EQ(u32(kState + 6904), c.kept_reason);
    EXPECT_EQ(u32(kState + 24), c.state_after);
    EXPECT_EQ(u32(kState + 28), c.second_after);
    EXPECT_EQ(u8(kState + 7320 + 83), c.session_told ? 0u : 1u);
    EXPECT_EQ(u8(kState + 7320 + 84), 1u) << "the area is 84 bytes";
    // Told: the Matchmaker is cleared (its link word too) and fails with
    // state 136.
    EXPECT_EQ(u32(kState + 32 + 72), c.session_told ? 136u : 0x55u);
    EXPECT_EQ(u32(kState + 32 + 84), c.session_told ? 0u : 1u);
    EXPECT_TRUE(calls.empty());
  }
}

TEST_F(MessageDispatchTest, RequestIsAnsweredWithCode31OnlyToAKnownMachine) {
  put_peers({kL, kSender});
  message(4, 25);
  put_bytes(kMessage + 21, {0xA1, 0xB2, 0xC3, 0xD4});
  dispatch(25);
  const auto datagrams = platform::net::TakeSent();
  ASSERT_EQ(datagrams.size(), 1u);
  const std::vector<uint8_t>& answer = datagrams[0].bytes;
  ASSERT_EQ(answer.size(), 30u);
  EXPECT_EQ(datagrams[0].ip, table().peers[1].address.get()) << "to the sender's record";
  EXPECT_EQ(answer[0] * 256 + answer[1], 28) << "a 30-byte acknowledgement";
  EXPECT_EQ(answer[2], 8);
  EXPECT_EQ(answer[21], 31);
  EXPECT_EQ(std::vector<uint8_t>(answer.begin() + 22, answer.begin() + 26),
            (std::vector<uint8_t>{0xA1, 0xB2, 0xC3, 0xD4}));
  EXPECT_EQ(std::vector<uint8_t>(answer.begin() + 26, answer.begin() + 30),
            std::vector<uint8_t>(4, 0));
  uint64_t from = 0;
  for (int i = 13; i < 21; ++i) from = from << 8 | answer[i];
  EXPECT_EQ(from, kL) << "sent as the local player";

  // From a machine that has no record: nothing goes out.
  message(4, 25, 0, kA);
  dispatch(25);
  EXPECT_TRUE(platform::net::TakeSent().empty()) << "a null address, which the send ignores";
}

TEST_F(MessageDispatchTest, PlayerDataGoesToTheSendersRecordThenTheDescriptionIsRebuilt) {
  struct Case {
    std::vector<uint64_t> peers;
    int stored;  // record that takes the data, -1 none
    bool rebuilt;
  };
  const Case cases[] = {
      {{kL, kA, kSender}, 2, true},
      {{kA, kSender}, 1, false},  // the local record is not first
      {{kL, kA}, -1, true},       // an unknown sender still changes the session
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peers.size() * 10 + c.stored);
    table() = {};
    clear_calls();
    put_peers(c.peers);
    message(13, 115);
    for (uint32_t i = 0; i < 94; ++i) put_u8(kMessage + 21 + i, static_cast<uint8_t>(i + 1));
    put_u8(kMessage + 115, 0xEE);
    mark_listing();
    dispatch(115);
    for (uint32_t r = 0; r < c.peers.size(); ++r) {
      const bool takes = static_cast<int>(r) == c.stored;
      EXPECT_EQ(table().peers[r].data[0], takes ? 1 : 0) << r;
      EXPECT_EQ(table().peers[r].data[93], takes ? 94 : 0) << r;
      EXPECT_EQ(table().peers[r].pad186[0], 0) << r;
    }
    EXPECT_EQ(listing_rebuilt(), c.rebuilt);
  }
}

TEST_F(MessageDispatchTest, PlayerStateIsTakenOnlyWithANewerUnsignedStamp) {
  put_peers({kSender, kA, kSender, kSender});
  const uint32_t stored[] = {100, 5, 200, 0x80000000};
  for (uint32_t r = 0; r < 4; ++r) {
    put_u32(peer_address(r) + 62, stored[r]);
    put_u8(peer_address(r) + 91, 0x33);
  }
  message(14, 51);
  put_u32(kMessage + 21, 200);
  put_u8(kMessage + 50, 0x44);
  dispatch(51);
  EXPECT_EQ(u32(peer_address(0) + 62), 200u) << "older: taken";
  EXPECT_EQ(u8(peer_address(0) + 91), 0x44u);
  EXPECT_EQ(u8(peer_address(0) + 66), 0x02u) << "a received copy is marked shown";
  EXPECT_EQ(u8(peer_address(2) + 66), 0x00u);
  EXPECT_EQ(u32(peer_address(1) + 62), 5u) << "another player";
  EXPECT_EQ(u8(peer_address(2) + 91), 0x33u) << "equal: kept";
  EXPECT_EQ(u32(peer_address(3) + 62), 0x80000000u) << "newer as an unsigned stamp: kept";
}

TEST_F(MessageDispatchTest, ChatTextIsDeliveredOnlyWhenCommunicationIsAllowed) {
  struct Case {
    uint64_t sender;
    bool privilege;
    bool delivered;
    std::string name;  // the name of the sender's record
  };
  const Case cases[] = {
      {kA, false, false, ""},
      {kL, false, true, "peer0"},  // the local player's own line
      {kA, true, true, "peer1"},
      {kSender, true, true, ""},  // allowed, but without a record
  };
  auto& log = game::online::chat_log(base);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender);
    sub_8251E490(ctx, base);  // an empty log
    put_peers({kL, kA});
    if (c.privilege) grant(0, 252);
    message(15, 33, 8, c.sender);
    put_u16(kMessage + 21, 8);
    put_u16(kMessage + 25, 'H');
    dispatch(33);
    if (!c.delivered) {
      EXPECT_EQ(log.newest.get(), game::online::kChatBuffer);
      continue;
    }
    EXPECT_EQ(log.newest.get(), game::online::kChatBuffer + sizeof(game::online::ChatLine));
    EXPECT_EQ(log.lines[1].sender.get(), c.sender);
    EXPECT_EQ(log.lines[1].text[0].get(), 'H');
    EXPECT_EQ(std::string(log.lines[1].name, strnlen(log.lines[1].name, 16)), c.name);
  }
}

TEST_F(MessageDispatchTest, AdvertisementAnswerReachesTheSessionOnlyOnAJoinedHost) {
  struct Case {
    uint32_t host, joined;
    bool passed;
  };
  const Case cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    clear_calls();
    put_u32(kState + 272, c.host);
    put_u32(kState + 276, c.joined);
    // The session's three-id list (+6896 of the Matchmaker at +32, count
    // +6920) loses the sender.
    constexpr uint32_t kIds = kState + 32 + 6896;
    put_u64(kIds, kA);
    put_u64(kIds + 8, kSender);
    put_u64(kIds + 16, kB);
    put_u32(kIds + 24, 3);
    message(21, 21);
    dispatch(21);
    EXPECT_EQ(u32(kIds + 24), c.passed ? 2u : 3u);
    EXPECT_EQ(u64(kIds + 8), c.passed ? kB : kSender);
  }
}

}  // namespace
}  // namespace velra::test
