// The room's member list: the counted id list routines and the member index.
#include "online/session/session_room_fixture.h"

namespace velra::test {
namespace {

// Ids with equal low words: a comparison of 32 bits would mix them up.
constexpr uint64_t kA = 0x0000001100000007ull;
constexpr uint64_t kB = 0x0000002200000007ull;
constexpr uint64_t kC = 0x0000003300000007ull;
constexpr uint64_t kD = 0x0000004400000007ull;

// Wraps the routines that take the list's address in r3 and an id in r4. The index routine is
// given no list address and looks in the room's own list; its result for an absent id is 4, one
// past the last entry.
class SessionRecordTest : public SessionRoomFixture {
 protected:
  uint32_t contains(uint64_t id) {
    ctx.r3 = kMembers;
    ctx.r4 = id;
    sub_8251F1B8(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t index(uint64_t id) {
    ctx.r3 = 0;
    ctx.r4 = id;
    sub_8251FE50(ctx, base);
    return guest::r32(ctx.r3);
  }
  void remove(uint64_t id) {
    ctx.r3 = kMembers;
    ctx.r4 = id;
    sub_8251EFB0(ctx, base);
  }
};

TEST_F(SessionRecordTest, ResetLeavesNoMemberAndEveryByteUnset) {
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(members().entries[i].byte_a, 0xFF);
    EXPECT_EQ(members().entries[i].flags.get(), 0u);
  }
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(u8(kRecord + 1410 + i), 0xFF);
  EXPECT_EQ(u8(kRecord + 1418), 0xFF);
  EXPECT_EQ(u32(kRecord + 1419), 0u);
  // The AND is 0xFF only if all three bytes are.
  EXPECT_EQ(u8(kRecord + 1427) & u8(kRecord + 1428) & u8(kRecord + 1429), 0xFF);
  EXPECT_EQ(u8(kRecord + 1430), 0) << "past the tail bytes";
}

TEST_F(SessionRecordTest, LookUpsSeeOnlyTheEntriesInUseAndNeverIdZero) {
  // An entry with id zero stands inside the count: the membership test still answers no for id
  // zero, while the index finds it at 1. kC sits in entry 3, outside the count of 3, and is
  // reported absent by both.
  list_members({kA, 0, kB});
  members().entries[3].id = kC;  // past the count
  struct Case {
    uint64_t id;
    uint32_t contains, index;
  } cases[] = {{kB, 1, 2}, {kC, 0, 4}, {kD, 0, 4}, {0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(contains(c.id), c.contains);
    EXPECT_EQ(index(c.id), c.index);
  }
  list_members({kA, kB});
  members().entries[0].flags = 0x7071;
  members().entries[1].flags = 0x7071;
  ctx.r3 = kMembers;
  ctx.r4 = kB;
  sub_8251F228(ctx, base);
  EXPECT_EQ(members().entries[0].flags.get(), 0x7071u);
  EXPECT_EQ(members().entries[1].flags.get(), 0x7031u)
      << "only the readiness flag 0x0040 of the id's entry";
}

TEST_F(SessionRecordTest, RemovalMovesLaterEntriesDownAndEveryRemovalCounts) {
  list_members({kA, kB, kC});
  members().revision = 40;
  // Flags make the move visible: entry 2 must arrive at entry 1 with its flags, not just its id.
  members().entries[2].flags = 0x1234;
  remove(kB);
  EXPECT_EQ(member_ids(), (std::vector<uint64_t>{kA, kC}));
  EXPECT_EQ(members().entries[1].flags.get(), 0x1234u) << "the whole entry moves";
  EXPECT_EQ(members().entries[2].id.get(), 0u);
  EXPECT_EQ(members().entries[2].byte_a, 0) << "the vacated entry is cleared";
  EXPECT_EQ(members().revision.get(), 41u);
  remove(kD);
  EXPECT_EQ(members().revision.get(), 41u) << "an absent id changes nothing";
  remove(kA);
  remove(kC);
  EXPECT_EQ(members().count.get(), 0u);
  EXPECT_EQ(members().revision.get(), 43u) << "removing the last member still counts";
  for (uint32_t i = 0; i < 36; ++i) ASSERT_EQ(u8(kMembers + 8 + i), 0) << i;  // entries 0 to 2
}

TEST_F(SessionRecordTest, GoneMembersAreDroppedWithOneRevisionStep) {
  list_members({kA, kB, kC, kD});
  members().revision = 9;
  // kB and kD have no peer record: the peer-lost test reports them.
  peers({{kA, 1}, {kC, 3}});
  // The routine returns 1 when it dropped someone and 0 otherwise. Unlike single removals, which
  // step the revision each, the two ids gone here take it from 9 to 10 together, and a second run
  // finds nothing and leaves it.
  ctx.r3 = kMembers;
  sub_8251F090(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(member_ids(), (std::vector<uint64_t>{kA, kC}));
  EXPECT_EQ(members().revision.get(), 10u) << "two gone members add 1";
  ctx.r3 = kMembers;
  sub_8251F090(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(members().revision.get(), 10u);
}

// A count word above four reads as four: nothing past the entries is
// searched or moved.
TEST_F(SessionRecordTest, ACountAboveFourStaysInsideTheList) {
  list_members({kA, kB, kC, kD});
  members().count = 9;
  // Entries begin at +8 and take 12 bytes, so a fifth would be at 8 + 4 * 12 = 56. If the count of
  // 9 were believed, the removal would pull this id into entry 3 and leave a count of 8; read as
  // four, it leaves 3 and a cleared entry.
  put_u64(kMembers + 56, kB);  // where a fifth entry would stand: the slot bytes
  remove(kA);
  EXPECT_EQ(members().count.get(), 3u);
  EXPECT_EQ(u64(kMembers + 56), kB) << "the slot bytes stay";
  EXPECT_EQ(members().entries[3].id.get(), 0u);
  members().count = 9;
  put_u64(kMembers + 56, kA);
  EXPECT_EQ(contains(kA), 0u);
}

}  // namespace
}  // namespace velra::test
