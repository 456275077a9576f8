// The vacation clock: the start that winds it back, and the advance by one
// time slot with its flags, picks, mood, relation changes, id list and level
// decay.
#include <random>
#include <set>

#include "records_fixture.h"

namespace velra::test {
namespace {

using game::records::game_state;

constexpr uint32_t kTimeOfDay = 0x82E2DDD8, kPicks = 0x82E2DD10 + 116;
constexpr uint32_t kMood = 0x839757A0, kBaseLevels = 0x82194A44;
constexpr uint32_t kExpired = 0x83420920;

// Each test starts from a known seed, with girl 2 current, every relation at 50 and every base
// level at 0. A relation change can then be read as the difference from 50, and a test that needs
// a decay target sets its own.
class VacClockTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    seed(kSeed);
    set_current(2);
    for (uint32_t g = 0; g < 9; ++g) {
      put_u8(kBaseLevels + g, 0);
      for (uint32_t a = 0; a < 9; ++a) girl(g).relation[a] = 50;
    }
  }
  game::records::GameStateBlock& gs() { return game_state(base); }
  // `from` is the slot the clock stands on before the call; the advance moves it on by one and
  // returns the new slot, so advance(3) answers 4. A `count_down` of 0 leaves the table at
  // kExpired as the test filled it.
  int32_t advance(int8_t from, uint64_t commit = 1, uint64_t count_down = 1) {
    set_slot(from);
    return call(sub_826CB1A0, commit, guest::sign_extend(-1), count_down, 0);
  }
  // Words the shared generator has handed out since the seeding.
  uint32_t drawn() const { return 624 - u32(kEngine + 2500); }
  // Replays a separate generator from kSeed and gives its output number k, counted from 0. This
  // matches the shared generator only while kSeed equals the value last passed to seed().
  uint32_t word(uint32_t k) const {
    std::mt19937 reference(kSeed);
    reference.discard(k);
    return static_cast<uint32_t>(reference());
  }
  // Not a constant: the tests that reseed in a loop assign it too, so that word() follows the same
  // sequence.
  uint32_t kSeed = 4242;
};

TEST_F(VacClockTest, StartCountsTheVacationAndWindsTheClockBack) {
  // The count stops at 32766, and a larger value such as 40000 is left alone, not pulled down.
  // Code 255 still counts the vacation (7 becomes 8) but matches no girl, so all nine own_wish
  // values must stay.
  const struct {
    uint8_t code;
    uint16_t count, next;
  } cases[] = {{3, 0, 1}, {3, 32765, 32766}, {3, 32766, 32766}, {3, 40000, 40000}, {255, 7, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.code} << " " << c.count);
    set_current(c.code);
    gs().repeat_count = c.count;
    for (uint32_t g = 0; g < 9; ++g) girl(g).own_wish = c.count;
    gs().word12584 = 0x01010101;
    gs().byte12588 = 1;
    for (uint8_t& b : gs().bytes12591) b = 9;
    gs().time_slot = 30;
    call(sub_826CB660);
    EXPECT_EQ(gs().repeat_count.get(), c.next);
    for (uint32_t g = 0; g < 9; ++g)
      EXPECT_EQ(girl(g).own_wish.get(), g == c.code ? c.next : c.count) << g;
    EXPECT_EQ(gs().time_slot, -1);
    EXPECT_EQ(gs().time_slot2, 0xFF);
    EXPECT_EQ(gs().kept_girl, c.code);
    EXPECT_EQ(gs().word12584.get(), 0u);
    EXPECT_EQ(gs().byte12588, 0);
    for (uint8_t b : gs().bytes12591) EXPECT_EQ(b, 0);
  }
}

// The flags start at 1 and one event has slot -5, below the old counter -1. A comparison would
// leave that flag set, so only clearing gives 0 throughout.
TEST_F(VacClockTest, FirstAdvanceClearsTheReachedFlagsAndChangesNoRelation) {
  set_events({{1, -5, 1}, {2, 0, 1}});
  for (uint8_t& f : gs().event_done) f = 1;
  put_u32(kTimeOfDay, 7);
  EXPECT_EQ(advance(-1), 0);
  for (uint8_t f : gs().event_done) EXPECT_EQ(f, 0) << "cleared, not compared";
  EXPECT_EQ(gs().time_slot, 0);
  EXPECT_EQ(gs().time_slot2, 0);
  EXPECT_EQ(u32(kTimeOfDay), 0u);
  EXPECT_EQ(girl(2).relation[0], 50);
  EXPECT_EQ(girl(2).relation[1], 50);
  EXPECT_FALSE(tables_packed(base)) << "no play time at slot 0";
}

TEST_F(VacClockTest, LaterAdvancesSetTheFlagsOfPassedSlots) {
  set_events({{1, 4, 1}, {2, 5, 1}, {3, -2, 1}});
  advance(4);
  EXPECT_EQ(gs().event_done[0], 1);
  EXPECT_EQ(gs().event_done[1], 0) << "slot 5 compared with the old counter 4";
  EXPECT_EQ(gs().event_done[2], 1);
  EXPECT_EQ(gs().event_done[3], 0) << "slot 100";
  EXPECT_TRUE(tables_packed(base)) << "slot 5: the play time is committed";
  EXPECT_EQ(u8(0x83989EC6), 0xFF);
}

// The mood is drawn from the three values other than the old one: a draw below the old mood is
// taken as it is, the others move up by one. Starting from slot 3 makes the new slot 4, the first
// of the next day.
TEST_F(VacClockTest, EndOfADayDrawsThePicksAndANewMoodNeverTheOldOne) {
  std::set<uint32_t> moods;
  for (uint32_t s = 1; s <= 24; ++s) {
    kSeed = s;
    seed(s);
    put_u32(kMood, 2);
    put_u32(kPicks + 12, 9);
    EXPECT_EQ(advance(3), 4);
    EXPECT_EQ(u32(kTimeOfDay), 0u);
    for (uint32_t j = 0; j < 3; ++j) EXPECT_LE(u32(kPicks + 4 * j), 1u);
    EXPECT_EQ(u32(kPicks + 12), 0u) << "the fourth pick is always 0";
    // The picks are the first words the advance draws: word mod 2.
    EXPECT_EQ(u32(kPicks), word(0) % 2);
    EXPECT_EQ(u32(kPicks + 8), word(2) % 2);
    moods.insert(u32(kMood));
  }
  // From mood 2 the draws 0, 1, 2 give 0, 1, 3.
  EXPECT_EQ(moods, (std::set<uint32_t>{0, 1, 3}));
}

TEST_F(VacClockTest, LastSlotOfADayMovesTheRelationWithGirl1ByMinus20ToPlus10) {
  std::set<int32_t> seen;
  for (uint32_t s = 1; s <= 40; ++s) {
    SCOPED_TRACE(s);
    kSeed = s;
    seed(s);
    // The previous round's advance has already changed these values, so they go back to 50 before
    // each seed.
    for (uint32_t a = 0; a < 9; ++a) girl(2).relation[a] = 50;
    EXPECT_EQ(advance(2), 3);
    EXPECT_EQ(u32(kTimeOfDay), 3u);
    // drawn() is derived from a counter within one block of 624 words, so it can serve as an index
    // into word() only before that block is used up.
    ASSERT_LT(drawn(), 624u);
    // The change is the advance's last draw.
    const int32_t expected = static_cast<int32_t>((word(drawn() - 1) & 0x7FFFFFFF) % 31) - 20;
    const int32_t moved = girl(2).relation[1] - 50;
    EXPECT_EQ(moved, expected);
    seen.insert(moved);
    EXPECT_EQ(girl(2).relation[0], 45) << "no partner 0: -5 towards girl 0";
  }
  // The remainder 0 to 30 less 20 gives -20 to 10. Forty seeds must come near both ends, so a
  // change that hardly varies would fail here.
  EXPECT_LE(*seen.begin(), -15);
  EXPECT_GE(*seen.rbegin(), 5);
  EXPECT_LE(*seen.rbegin(), 10);
}

TEST_F(VacClockTest, GirlZeroMetThisSlotOrPartneredKeepsTheRelation) {
  girl(0).flags = 0x10;
  advance(5);
  EXPECT_EQ(girl(2).relation[0], 50);
  EXPECT_EQ(girl(0).flags & 0x10, 0) << "cleared at the end of the slot";
  // The first advance cleared flag 0x10, so now only the partnership can keep the relation at 50.
  girl(2).partner = 0;
  girl(0).partner = 2;
  advance(5);
  EXPECT_EQ(girl(2).relation[0], 50);
  set_current(1);
  advance(2);
  EXPECT_EQ(girl(1).relation[1], 50) << "girl 1 has no relation change towards herself";
}

TEST_F(VacClockTest, FromSlot56LevelsDecayHalfwayToTheirBase) {
  put_u8(kBaseLevels + 5, 20);
  put_u8(kBaseLevels + 6, 30);
  girl(5).level = 40;
  girl(6).level = 10;
  // The distance to the base 20 is halved and rounded down at each advance: 40 gives 30, then 25,
  // then 20 + 5 / 2 = 22, then 21, then 20, where it stays.
  const uint8_t levels[] = {30, 25, 22, 21, 20, 20};
  // The advance from 55 reaches 56, the first slot with decay.
  int8_t slot = 55;
  for (uint8_t level : levels) {
    calls.clear();
    arm_pack_probe(base);
    advance(slot++);
    EXPECT_EQ(girl(5).level, level);
    EXPECT_EQ(girl(6).level, 10) << "at or below the base: unchanged";
    EXPECT_FALSE(tables_packed(base)) << "no play time from 56 on";
  }
  put_u8(kBaseLevels + 5, 20);
  girl(5).level = 40;
  advance(54);
  EXPECT_EQ(girl(5).level, 40) << "slot 55: no decay";
}

TEST_F(VacClockTest, ExpiredIdsFillTheCurrentGirlsListUpToFifty) {
  // There is one id more than the list takes, and the upper half of each word is set to show that
  // only the low 16 bits are stored.
  for (uint32_t k = 0; k < 51; ++k) put_u32(kExpired + 4 * k, 0x00010000u | (400 + k));
  advance(5, 1, 0);  // no countdown: the table as it stands
  for (uint32_t k = 0; k < 50; ++k) EXPECT_EQ(gs().received_items[2][k].get(), 400 + k) << k;
  EXPECT_EQ(gs().received_items[2][50].get(), 0xFFFF);
  // An end mark in the first word makes the list empty. Entry 1 keeps 401 from the advance before,
  // so a reader has to stop at 0xFFFF.
  put_u32(kExpired, 0xFFFF);
  advance(5, 1, 0);
  EXPECT_EQ(gs().received_items[2][0].get(), 0xFFFF);
  EXPECT_EQ(gs().received_items[2][1].get(), 401) << "only the end mark is written";
}

TEST_F(VacClockTest, WithoutACurrentGirlNoPerGirlStoreLeavesTheArrays) {
  // These are the places that codes 254 and 255 would reach if used as an index without a check:
  // one byte per girl here, and 102 bytes (51 ids of 2 bytes) per girl in the id lists. The marker
  // values put there must survive.
  const uint32_t partner_memory = 0x83986D98 + 12575 + 254;  // girl 4's flag set
  const uint32_t id_list = 0x83986D98 + 10806 + 102 * 254;   // past the block
  for (uint8_t code : {254, 255}) {
    SCOPED_TRACE(int{code});
    set_current(code);
    put_u8(partner_memory, 0x5A);
    put_u8(partner_memory + 1, 0x5A);
    put_u16(id_list, 0x1234);
    put_u16(id_list + 102, 0x1234);
    // One id is waiting, so an unchecked copy would have something to write over the marker.
    put_u32(kExpired, 0x0001);
    EXPECT_EQ(advance(5, 1, 0), 6);
    EXPECT_EQ(u8(partner_memory), 0x5A);
    EXPECT_EQ(u8(partner_memory + 1), 0x5A);
    EXPECT_EQ(u16(id_list), 0x1234);
    EXPECT_EQ(u16(id_list + 102), 0x1234);
  }
}

TEST_F(VacClockTest, TheCurrentGirlsPartnerIsRemembered) {
  girl(2).partner = 7;
  girl(7).partner = 2;
  advance(5);
  EXPECT_EQ(gs().greeting_girl[2], 7);
  girl(2).partner = 12;
  advance(5);
  EXPECT_EQ(gs().greeting_girl[2], 254) << "a byte of 9 or more reads as none";
}

}  // namespace
}  // namespace velra::test
