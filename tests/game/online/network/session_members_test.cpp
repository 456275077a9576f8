// The host tests of the session's member list: who hosts, where the local
// player stands, who succeeds a lost host, when a peer counts as lost, and
// that a received member count above four never reads past the entries.
#include "online/session/session_room_fixture.h"

namespace velra::test {
namespace {

// The ids are 64-bit values that differ in both halves, so a routine that returned or compared
// half an id would be noticed.
constexpr uint64_t kA = 0x0000000B00000002ull;
constexpr uint64_t kB = 0x0000000C00000003ull;
constexpr uint64_t kC = 0x0000000D00000004ull;
constexpr uint32_t kPlayFlags = 0x8342D690;
constexpr uint32_t kParticipants = 0x8342D698;
constexpr uint32_t kMessageIdCount = 0x8342D6DC;
constexpr uint32_t kMessageIds = 0x8342D6F0;

class SessionMembersTest : public SessionRoomFixture {
 protected:
  // Returns the low 32 bits of r3 as a signed number, so that -1 can be compared directly. Tests
  // that expect a whole 64-bit id read `ctx.r3` instead.
  int32_t ask(void (*routine)(PPCContext&, uint8_t*), uint64_t r3 = 0) {
    ctx.r3 = r3;
    routine(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  // Answers 1 for host, 0 for listed but not first, and -1 when the local player cannot be placed.
  // `member_host` uses the same values but does not consult the play participants.
  int32_t host() { return ask(sub_82522070); }
  int32_t member_host() { return ask(sub_825221C8); }
  // Folds "not host" and "cannot tell" into 0, so a caller sees 1 or 0 and no -1.
  int32_t strict() { return ask(sub_825222C0); }
  int32_t successor() { return ask(sub_82521008); }
  int32_t position() { return ask(sub_82523298); }
  // Peer i's silence and failed sends.
  void peer_state(uint32_t i, uint32_t silence, uint32_t failed) {
    table().peers[i].silence = silence;
    table().peers[i].unreachable = failed;
  }
};

TEST_F(SessionMembersTest, NobodySignedInIsNeverHost) {
  // Member 0's id is 0 too: only the signed-out rule keeps it from matching.
  members().count = 1;
  members().entries[0].id = 0;
  // Peer 0 has id 0 as well, so the fallback to the peer table would also match a signed-out
  // player.
  peers({{0, 1}});
  local = 0;
  EXPECT_EQ(host(), -1);
  EXPECT_EQ(member_host(), -1);
  EXPECT_EQ(strict(), 0);
}

TEST_F(SessionMembersTest, HostTestsByMemberListAndByPeerZeroWhenTheListIsEmpty) {
  struct Case {
    const char* what;
    std::vector<uint64_t> list;
    std::vector<uint64_t> table;
    int32_t host, strict, position;
  };
  // The peer table counts just when the member list is empty. With {kA, kB} listed, being peer 0
  // does not help and the answer is -1; with an empty list it makes the player host, although the
  // position stays -1.
  const Case cases[] = {
      {"member 0", {local, kA}, {kA}, 1, 1, 0},
      {"member 1", {kA, local}, {local}, 0, 0, 1},
      {"not listed, peer 0", {kA, kB}, {local}, -1, 0, -1},
      {"empty list, peer 0", {}, {local, kA}, 1, 1, -1},
      {"empty list, peer 1", {}, {kA, local}, -1, 0, -1},
      {"empty list and table", {}, {}, -1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sub_8251F280(ctx, base);
    for (uint32_t i = 0; i < c.list.size(); ++i) members().entries[i].id = c.list[i];
    members().count = static_cast<uint32_t>(c.list.size());
    for (uint32_t i = 0; i < c.table.size(); ++i) table().peers[i].id = c.table[i];
    table().count = static_cast<uint32_t>(c.table.size());
    EXPECT_EQ(host(), c.host);
    EXPECT_EQ(member_host(), c.host);
    EXPECT_EQ(strict(), c.strict);
    EXPECT_EQ(position(), c.position);
  }
  EXPECT_EQ(successor(), 0) << "an empty table never has a successor";
}

TEST_F(SessionMembersTest, ThePlayParticipantsDecideWhilePlayFlagBitZeroIsSet) {
  list_members({local, kA});
  put_u32(kPlayFlags, 0x00000001);
  EXPECT_EQ(host(), -1) << "an empty participant list, whatever the member list says";
  EXPECT_EQ(member_host(), 1);
  put_u64(kParticipants, kA);
  put_u64(kParticipants + 8, local);
  EXPECT_EQ(host(), 0);
  // With the second id zeroed and the local id moved to the third place, a scan that ran past the
  // gap would answer 0 instead of -1.
  put_u64(kParticipants + 8, 0);
  put_u64(kParticipants + 16, local);
  EXPECT_EQ(host(), -1) << "the list ends at the first 0";
  put_u64(kParticipants, local);
  EXPECT_EQ(host(), 1);
  put_u32(kPlayFlags, 0x00000002);
  // The participant list now starts with another id, so the 1 can come from nothing but the member
  // list, where the local player is first.
  put_u64(kParticipants, kB);
  EXPECT_EQ(host(), 1) << "other play flags leave the member list in charge";
}

TEST_F(SessionMembersTest, SuccessorIsTheFirstMachineStillConnected) {
  list_members({kA, kB, local});
  peers({{kB, 0x0A000002}, {local, 0x0A000003}});  // kA has no peer: lost
  peer_state(0, 600, 3);                           // member 1 still counts as connected
  EXPECT_EQ(successor(), 0);
  // One frame more makes kB lost too. The local player is then the first listed member still
  // connected and becomes the successor.
  peer_state(0, 601, 0);
  EXPECT_EQ(successor(), 1);
  peer_state(0, 0, 4);
  EXPECT_EQ(successor(), 1);

  // Not listed: the peer table in order decides.
  list_members({kC});
  peers({{kA, 1}, {local, 2}, {kB, 3}});
  // kA is connected and stands before the local player in the peer table, so it is the successor
  // until its silence reaches 601.
  peer_state(0, 0, 0);
  EXPECT_EQ(successor(), 0);
  peer_state(0, 601, 0);
  EXPECT_EQ(successor(), 1);
}

TEST_F(SessionMembersTest, APeerIsLostAfter600FramesOrThreeFailedSends) {
  struct Case {
    uint32_t silence, failed;
    int32_t lost;
  };
  // Both limits are exclusive: 600 frames and 3 failed sends together still count as connected,
  // while 601 or 4 alone is enough. 0xFFFFFFFF checks that silence is compared unsigned; read as
  // -1 it would look recent.
  const Case cases[] = {{600, 3, 0}, {601, 0, 1}, {0, 4, 1}, {0xFFFFFFFF, 0, 1}};
  peers({{kA, 1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.silence << "/" << c.failed);
    peer_state(0, c.silence, c.failed);
    EXPECT_EQ(ask(sub_825233E0, kA), c.lost);
  }
  EXPECT_EQ(ask(sub_825233E0, kB), 1) << "no peer with the id";
  EXPECT_EQ(ask(sub_825233E0, 0), 1);
}

TEST_F(SessionMembersTest, AReceivedCountOfFiveReadsPositionsZeroToThreeOnly) {
  list_members({kA, kB, kC, kA});
  members().count = 5;
  // Where a fifth entry would lie (+1410) the local id and a flagged word.
  put_u64(kMembers + 56, local);
  // An entry takes 14 bytes with its flags at +10, so four entries end at +56 and a fifth would
  // keep its flags at 56 + 10 = 66.
  put_u16(kMembers + 66, 0xFFFF);
  for (auto& e : members().entries) e.flags = 0x0020;
  EXPECT_EQ(position(), -1);
  EXPECT_EQ(host(), -1);
  EXPECT_EQ(strict(), 0);
  // The number of members is capped at the four entries, although the stored count is 5.
  EXPECT_EQ(ask(sub_82522FD0), 4);
  ctx.r3 = 3;
  sub_82522F00(ctx, base);
  EXPECT_EQ(ctx.r3, kA);
  ctx.r3 = 4;
  sub_82522F00(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(ask(sub_82521220), 0) << "no entry inside the list waits for readiness";
  // This pass removes flag 0x0020 from the real entries; the all-ones word behind them would lose
  // that bit if the loop trusted the count.
  sub_825211C8(ctx, base);
  for (const auto& e : members().entries) EXPECT_EQ(e.flags.get(), 0u);
  EXPECT_EQ(u64(kMembers + 56), local) << "the bytes past the entries are not touched";
  EXPECT_EQ(u16(kMembers + 66), 0xFFFFu);
  members().count = 0xFFFFFFFF;  // negative: no position at all
  members().entries[0].id = local;
  EXPECT_EQ(position(), -1);
  // The count is not 0, so the peer fallback does not apply, and entry 0 holding the local id is
  // enough for the host test.
  EXPECT_EQ(host(), 1);
}

TEST_F(SessionMembersTest, MemberAndPeerAccessorsAndTheReadinessQuery) {
  list_members({kA, kB});
  members().entries[1].flags = 0x0040;
  peers({{kC, 1}, {kA, 2}});
  sub_82521220(ctx, base);
  EXPECT_EQ(ctx.r3, kB) << "the whole 64-bit id of the first unconfirmed member";
  ctx.r3 = 1;
  sub_82522CB8(ctx, base);
  EXPECT_EQ(ctx.r3, kA);
  ctx.r3 = 2;
  sub_82522CB8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  // A count of 9 is passed through unchanged by the count query below, but the lookup by index
  // still stops after the fourth record.
  table().count = 9;
  ctx.r3 = 4;
  sub_82522CB8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "no fifth peer record, whatever the count says";
  sub_82522460(ctx, base);
  EXPECT_EQ(ctx.r3, 9u);
}

TEST_F(SessionMembersTest, MessageBlockHostTestLooksAtItsOwnIdList) {
  // The member list makes the local player host throughout, so the 0 answers show that this test
  // does not consult it.
  list_members({local});
  put_u32(kMessageIdCount, 2);
  put_u64(kMessageIds, kA);
  put_u64(kMessageIds + 8, local);
  EXPECT_EQ(ask(sub_82522B98), 0);
  put_u64(kMessageIds, local);
  EXPECT_EQ(ask(sub_82522B98), 1);
  // The local id is still in the first place, so the count alone has to stop the match.
  put_u32(kMessageIdCount, 0);
  EXPECT_EQ(ask(sub_82522B98), 0) << "empty: no peer fallback";
}

}  // namespace
}  // namespace velra::test
