// Control messages between the machines of a session: the stage order and
// its acknowledgement, the stage and settings queries, and the play-data
// receivers, whose player slot comes from the network.
#include "online/network/session_block_fixture.h"

namespace velra::test {
namespace {

constexpr uint64_t kH = 0x0000000B00000002ull;
constexpr uint64_t kA = 0x0000000C00000003ull;
constexpr uint32_t kHostAddress = 0x0A000001;
constexpr uint32_t kPlayLow = 0x8342D6C0;
constexpr uint32_t kPlayHigh = 0x8342D6C4;
constexpr uint32_t kPlayByte = 0x8342D6C8;
constexpr uint32_t kPlayMinimum = 0x8342D6CC;
constexpr uint32_t kTracker = 0x83E46000;

class ControlMessagesTest : public SessionBlockFixture {
 protected:
  void receive(uint64_t sender, uint8_t subtype, uint32_t a, uint32_t b) {
    receive_control(sender, subtype, a, b);
  }
  void as_member() {
    list_members({kH, local});
    peers({{kH, kHostAddress}, {local, 0x0A000002}});
  }
  void put_root(uint32_t offset, uint32_t value) { put_u32(kNetState + offset, value); }
};

TEST_F(ControlMessagesTest, TheLastStageOfARankedSessionIsAnsweredOnlyOnceArbitrationRegistered) {
  struct Case {
    uint32_t game_type, state;
    bool answered;
  };
  const Case cases[] = {{0, 0, false}, {0, 11, false}, {0, 12, true}, {1, 0, true}};
  as_member();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.game_type << "/" << c.state);
    sent.clear();
    room().applied_event = 8;
    room().announced_event = 0;
    put_root(280, c.game_type);
    put_root(104, c.state);
    receive(kH, 4, 8, 0x1234);
    EXPECT_EQ(room().announced_event.get(), 8u);
    ASSERT_EQ(sent.size(), c.answered ? 1u : 0u);
    if (!c.answered) continue;
    EXPECT_EQ(sent[0].code, 5);
    EXPECT_EQ(sent[0].word26, 0x1234u) << "the host matches the order's token";
    EXPECT_EQ(sent[0].to, kFromAddress) << "back to the sender's socket address";
  }
}

TEST_F(ControlMessagesTest, AStageOrderIsTakenOnlyFromTheHostByAListedMember) {
  struct Case {
    const char* what;
    uint64_t sender;
    uint32_t pending, stage, migration;
    uint32_t announced;
    size_t answers;
  };
  const Case cases[] = {
      {"from the host, in that stage", kH, 0, 3, 0, 3, 1},
      {"from another member", kA, 0, 3, 0, 0, 0},
      {"a leave pending", kH, 2, 3, 0, 0, 0},
      {"in another stage", kH, 0, 2, 0, 3, 0},
      {"host migration running", kH, 0, 3, 1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sent.clear();
    list_members({kH, kA, local});
    peers({{kH, kHostAddress}, {local, 2}});
    room().pending_request = c.pending;
    room().applied_event = c.stage;
    room().announced_event = 0;
    put_root(6968, c.migration);
    receive(c.sender, 4, 3, 77);
    EXPECT_EQ(room().announced_event.get(), c.announced);
    EXPECT_EQ(sent.size(), c.answers);
  }
  // With an empty member list there is no host to take it from.
  list_members({});
  peers({{kH, kHostAddress}});
  room().announced_event = 0;
  receive(kH, 4, 3, 77);
  EXPECT_EQ(room().announced_event.get(), 0u);
}

TEST_F(ControlMessagesTest, TheHostClearsTheWaitOfTheMemberThatAcknowledgedItsToken) {
  list_members({local, kA, kH});
  auto& t = guest::at<game::online::SessionEventTracker>(base, kTracker);
  t.others = 2;
  t.stamp = 55;
  t.ids[0] = kA;
  t.ids[1] = kH;
  t.last_send[0] = 9;
  t.last_send[1] = 9;
  room().tracker = kTracker;
  receive(kH, 5, 0, 54);
  EXPECT_EQ(t.last_send[1].get(), 9u) << "another token";
  receive(kH, 5, 0, 55);
  EXPECT_EQ(t.last_send[1].get(), 0u);
  EXPECT_EQ(t.last_send[0].get(), 9u);
  // A count past the three recorded members: the sender's id where a fourth
  // would lie is never read, and its wait word would be the event word.
  t.others = 0xFFFFFFFF;
  t.ids[0] = kH;
  put_u64(kTracker + 56, kA);
  put_u32(kTracker + 28, 0xABCD);
  receive(kA, 5, 0, 55);
  EXPECT_EQ(u32(kTracker + 28), 0xABCDu);
}

TEST_F(ControlMessagesTest, TheHostAlsoCountsTheCodeOfItsCurrentStage) {
  // A member that applies stage 3 (code 0x30) acknowledges with the code in
  // B; the code of another stage, or a stage past the table, counts nothing.
  list_members({local, kA, kH});
  put_u32(0x821FC64C + 4 * 2, 0x20);
  put_u32(0x821FC64C + 4 * 3, 0x30);
  auto& t = guest::at<game::online::SessionEventTracker>(base, kTracker);
  t.others = 2;
  t.stamp = 55;
  t.event = 3;
  t.ids[0] = kA;
  t.ids[1] = kH;
  t.last_send[0] = 9;
  t.last_send[1] = 9;
  room().tracker = kTracker;
  receive(kH, 5, 0, 0x20);
  EXPECT_EQ(t.last_send[1].get(), 9u) << "another stage's code";
  receive(kH, 5, 0, 0x30);
  EXPECT_EQ(t.last_send[1].get(), 0u);
  EXPECT_EQ(t.last_send[0].get(), 9u);
  t.event = 9;
  put_u32(0x821FC64C + 4 * 9, 0x90);
  receive(kA, 5, 0, 0x90);
  EXPECT_EQ(t.last_send[0].get(), 9u) << "no stage 9";
}

TEST_F(ControlMessagesTest, QueriesAreAnsweredByTheHostAndWhenTheValueIsSet) {
  as_member();
  room().applied_event = 6;
  receive(kA, 3, 0, 0);
  EXPECT_TRUE(sent.empty()) << "a member does not answer stage queries";
  list_members({local, kA});
  receive(kA, 3, 0, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 2);
  EXPECT_EQ(sent[0].word22, 6u);

  sent.clear();
  room().settings_revision = 4;
  room().tail[2] = 0xFF;
  receive(kA, 21, 0, 4);
  EXPECT_TRUE(sent.empty()) << "unset";
  room().tail[2] = 3;
  receive(kA, 21, 0, 5);
  EXPECT_TRUE(sent.empty()) << "another settings version";
  receive(kA, 21, 0, 4);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 22);
  EXPECT_EQ(sent[0].word22, 3u);
  EXPECT_EQ(sent[0].word26, 4u);
}

TEST_F(ControlMessagesTest, PlayDataWritesOnlyInsideTheFourSlotsOnAMirroringMachine) {
  list_members({kH, kA});  // the local player is not a participant
  peers({{kH, 1}, {kA, 2}});
  put_u16(kPlayMinimum, 0x0300);
  receive(kA, 9, 0x00002211, 3);
  EXPECT_EQ(u8(kPlayLow + 3), 0x11);
  EXPECT_EQ(u8(kPlayHigh + 3), 0x22);
  receive(kA, 9, 0x00003344, 4);  // slot 4 of the first array is the second's slot 0
  EXPECT_EQ(u8(kPlayHigh), 0);
  EXPECT_EQ(u8(kPlayHigh + 4), 0);
  receive(kA, 13, 0x00040055, 0xFFFFFFFF);
  EXPECT_EQ(u16(kPlayMinimum), 0x0300u);
  receive(kA, 13, 0x00040055, 1);
  EXPECT_EQ(u8(kPlayByte + 1), 0x55) << "the byte is stored even when the minimum stays";
  EXPECT_EQ(u16(kPlayMinimum), 0x0300u);
  receive(kA, 13, 0x00020066, 1);
  EXPECT_EQ(u16(kPlayMinimum), 0x0200u);
  EXPECT_EQ(u8(kPlayByte + 1), 0x66);

  list_members({kH, local});  // a participant mirrors nothing
  receive(kH, 9, 0x00007777, 0);
  EXPECT_EQ(u8(kPlayLow), 0);
}

}  // namespace
}  // namespace velra::test
