// The per-slot update of the girls: deliveries handed over, the mood
// counters, the night rules, the casino reset, the pending item actions,
// the place points and the placement of an item into a full list.
#include "girl_rules_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPermissionWord = 0x82BE4B80;  // of permission group 0
constexpr uint32_t kCasino = 0x82E22540;          // casino state record
// The game state's copy of the casino's game and seat words (low bytes).
constexpr uint32_t kKeptResult = 0x83986D98 + 12600;

class VacSlotUpdateTest : public GirlRulesTest {
 protected:
  void SetUp() override {
    GirlRulesTest::SetUp();
    put_u32(kPermissionWord, 0xFFFFFFFF);
    set_current(1);
    set_slot(5);
  }
  int8_t& mood(uint32_t g) { return reinterpret_cast<int8_t&>(girl(g).byte272); }
  game::records::ItemPoints& points(uint32_t g, uint32_t k) {
    return guest::at<game::records::ItemPoints>(base,
                                                game::vacation::profile_address(g) + 256 + 4 * k);
  }
  void set_points(uint32_t g, uint32_t k, uint16_t item, uint8_t value) {
    points(g, k).item = item;
    points(g, k).points = value;
  }
  // Girl g's first `n` entries hold items first..first + n - 1 in order of
  // acquisition.
  void fill_list(uint32_t g, uint32_t n, uint16_t first) {
    for (uint32_t k = 0; k < n; ++k) {
      set_item(first + k, 4, 0xFFFF, 0);
      set_entry(g, k, static_cast<uint16_t>(first + k), 0);
      game::items::entry(base, g, k).order = static_cast<uint8_t>(k);
    }
  }
  int32_t put_item(uint32_t g, uint32_t item) {
    ctx.r3 = g;
    ctx.r4 = item;
    sub_826BBE70(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

TEST_F(VacSlotUpdateTest, DeliveriesAreHandedOverAndTalkBit5ClearsForEverybody) {
  set_item(400, 4, 0xFFFF, 0);
  struct Case {
    uint32_t girl;
    uint16_t pending, after;
  };
  // The current girl's delivery waits; ids above 793 are none.
  const Case cases[] = {{3, 400, 0xFFFF}, {5, 794, 794}, {6, 0xFFFF, 0xFFFF}, {1, 400, 400}};
  for (const Case& c : cases) girl(c.girl).word244 = c.pending, girl(c.girl).word246 = 0xFFFF;
  for (uint32_t g = 0; g < 9; ++g) girl(g).flags = 0xF0;
  seed(7);
  sub_826BB6E8(ctx, base);
  for (const Case& c : cases) EXPECT_EQ(girl(c.girl).word244.get(), c.after) << c.girl;
  for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(girl(g).flags, 0xD0) << g;
  EXPECT_EQ(u32(0x8398411C), 1u);
}

TEST_F(VacSlotUpdateTest, MoodCountersRunOutIntoAMarkThatLastsOneSlot) {
  struct Case {
    int8_t counter;
    uint8_t mark;
    int8_t counter_after;
    uint8_t mark_after;
  };
  const Case cases[] = {{2, 0, 1, 0},   {1, 0, 0, 1}, {0, 1, 0, 0}, {-1, 0, 0, 2},
                        {-3, 2, -2, 0}, {0, 3, 0, 3}, {1, 2, 0, 1}, {-128, 0, -127, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.counter} << " " << int{c.mark});
    mood(3) = c.counter;
    girl(3).byte273 = c.mark;
    sub_826BB6E8(ctx, base);
    EXPECT_EQ(mood(3), c.counter_after);
    EXPECT_EQ(girl(3).byte273, c.mark_after);
  }
}

TEST_F(VacSlotUpdateTest, TheNightSetsGirls2And4BackToMinus4AndClearsTheNightBytes) {
  set_current(2);
  for (uint32_t g = 0; g < 9; ++g) mood(g) = 3, girl(g).alt_outfit = 1;
  set_slot(7);
  sub_826BB6E8(ctx, base);
  for (uint32_t g = 0; g < 9; ++g) {
    EXPECT_EQ(mood(g), g == 4 ? -4 : 2) << g;
    EXPECT_EQ(girl(g).alt_outfit, 0) << g;
  }
  // By day the night bytes stay.
  set_slot(4);
  girl(5).alt_outfit = 1;
  sub_826BB6E8(ctx, base);
  EXPECT_EQ(girl(5).alt_outfit, 1);
  EXPECT_EQ(mood(4), -3);
}

TEST_F(VacSlotUpdateTest, TheCasinoStateIsResetWhenTheSlotsLowBitsAre2) {
  // The new seating is drawn over the reset record; the copy of its game
  // and seat words into the game state follows.
  struct Case {
    int8_t slot;
    bool reset;
  };
  for (const Case& c : {Case{6, true}, Case{-2, true}, Case{5, false}, Case{7, false}}) {
    SCOPED_TRACE(int{c.slot});
    calls.clear();
    guest::fill_guest(base, kKeptResult, 0xEE, 18);
    set_slot(c.slot);
    sub_826BB6E8(ctx, base);
    for (uint32_t n = 0; n < 9; ++n) {
      EXPECT_EQ(u8(kKeptResult + n), c.reset ? u32(kCasino + 44 + 4 * n) & 0xFF : 0xEE) << n;
      EXPECT_EQ(u8(kKeptResult + 9 + n), c.reset ? u32(kCasino + 80 + 4 * n) & 0xFF : 0xEE) << n;
    }
  }
}

TEST_F(VacSlotUpdateTest, PendingItemActionsByClass) {
  struct Case {
    uint32_t girl;
    int16_t type;
    uint16_t mask;
    uint8_t action;
    uint8_t action_after;
    int8_t mood;
    bool removed;
  };
  const Case cases[] = {
      {3, 7, 0xFFFF, 0, 0xFF, 2, true},     {4, 8, 0xFFFF, 0, 0xFF, -2, true},
      {0, 7, 0x0000, 0, 0xFF, 0, false},     // the action does not apply
      {6, 4, 0xFFFF, 0, 0, 0, false},        // class 4: the decision stays
      {7, 7, 0xFFFF, 0x80, 0x80, 0, false},  // below -1: no action
      {8, 7, 0xFFFF, 1, 1, 0, false},        // beyond her used entries
      {1, 7, 0xFFFF, 0, 0, 0, false},        // the current girl
  };
  for (const Case& c : cases) {
    set_item(static_cast<uint16_t>(300 + c.girl), static_cast<uint16_t>(c.type), c.mask, 0);
    set_entry(c.girl, 0, static_cast<uint16_t>(300 + c.girl), 0);
    girl(c.girl).item_slot = c.action;
  }
  set_item(305, 13, 0xFFFF, 0);
  put_u16(kItemRecords + 32 * 305 + 2, 0x1234);
  set_entry(5, 0, 305, 0);
  girl(5).item_slot = 0;
  sub_826BAF28(ctx, base);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.girl);
    EXPECT_EQ(girl(c.girl).item_slot, c.action_after);
    EXPECT_EQ(mood(c.girl), c.mood);
    EXPECT_EQ(game::items::entry(base, c.girl, 0).id.get() == 0xFFFF, c.removed);
  }
  EXPECT_EQ(girl(5).byte274, 0x34);
  EXPECT_EQ(girl(5).item_slot, 0xFF);
}

TEST_F(VacSlotUpdateTest, PlacePointsGoToTheActiveItemAndTheTotal) {
  set_slot(5);  // part 1
  auto place_points = [&](uint32_t place, int8_t part1) {
    put_u8(0x82194A50 + 4 * place + 1, static_cast<uint8_t>(part1));
    put_u8(0x82194A50 + 4 * place + 2, 50);  // another part of the day
  };
  place_points(2, 5);
  place_points(8, 5);
  place_points(11, 3);
  place_points(6, -2);
  girl(1).partner = 2;
  for (uint32_t g = 0; g < 9; ++g) girl(g).byte254 = 0, points(g, 0).item = 0xFFFF;
  // Active type-2 items: girl g wears item 20 + g.
  for (uint32_t g = 0; g < 9; ++g) {
    set_item(20 + g, 2, 0xFFFF, 0);
    set_entry(g, 0, static_cast<uint16_t>(20 + g), 2);
  }
  const uint32_t at[9] = {6, 11, 11, 2, 2, 2, 8, 11, 14};
  for (uint32_t g = 0; g < 9; ++g) girl(g).location = static_cast<uint8_t>(at[g]);
  mood(4) = 1;
  mood(5) = -1;
  set_points(3, 0, 23, 250);
  girl(3).byte254 = 100;
  set_points(4, 0, 20, 7);
  set_points(4, 1, 30, 8);
  set_points(4, 2, 40, 9);
  sub_826BB0E8(ctx, base);
  const uint8_t totals[9] = {0, 3, 3, 105, 10, 0, 0, 0, 0};
  for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(girl(g).byte254, totals[g]) << g;
  EXPECT_EQ(points(3, 0).item.get(), 23);
  EXPECT_EQ(points(3, 0).points, 255);
  // A new active item pushes the entries down; the oldest is forgotten.
  EXPECT_EQ(points(4, 0).item.get(), 24);
  EXPECT_EQ(points(4, 0).points, 10);
  EXPECT_EQ(points(4, 1).item.get(), 20);
  EXPECT_EQ(points(4, 1).points, 7);
  EXPECT_EQ(points(4, 2).item.get(), 30);
  EXPECT_EQ(points(1, 0).item.get(), 21);
  EXPECT_EQ(points(1, 0).points, 3);
}

TEST_F(VacSlotUpdateTest, AFullListGivesUpItsOldestHeldItemNotOwnedYet) {
  fill_list(3, 48, 100);
  // Oldest first: in use, of the colour class, owned; the fourth can go.
  game::items::entry(base, 3, 0).state = 1;
  set_item(101, 16, 0xFFFF, 0);
  set_state(102, 3, 2);
  EXPECT_EQ(put_item(3, 500), 3);
  EXPECT_EQ(game::items::entry(base, 3, 3).id.get(), 500);
  // The item given up becomes hers to own: her owned bit of it, nobody else's.
  EXPECT_EQ(u32(0x83600000 + 4 * 103), 2u << 6);
  EXPECT_EQ(u32(0x83600000 + 4 * 102), 2u << 6);
  EXPECT_EQ(u32(0x83600000 + 4 * 104), 0u);

  // As the current girl's list the colour-class item may go.
  set_current(3);
  EXPECT_EQ(put_item(3, 501), 1);
  EXPECT_EQ(game::items::entry(base, 3, 1).id.get(), 501);

  // Nothing to give up: -1 and the list unchanged.
  set_current(1);
  fill_list(5, 48, 200);
  for (uint32_t k = 0; k < 48; ++k) set_state(200 + k, 5, 2);
  EXPECT_EQ(put_item(5, 502), -1);
  for (uint32_t k = 0; k < 48; ++k) EXPECT_EQ(game::items::entry(base, 5, k).id.get(), 200 + k);
  // Room left: the plain placement; bad arguments: -1.
  EXPECT_EQ(put_item(6, 503), 0);
  EXPECT_EQ(put_item(9, 503), -1);
  EXPECT_EQ(put_item(6, 794), -1);
}

TEST_F(VacSlotUpdateTest, NightColoursFollowTheRulesWeights) {
  const uint32_t weights = 0x83F10000;
  put_u8(weights, 0);
  put_u8(weights + 1, 5);
  put_u8(0x823E6DBC + 1, 9);
  auto rule = [&](uint32_t k, uint16_t item, uint8_t g) {
    put_u16(0x82194AAC + 8 * k, item);
    put_u8(0x82194AAC + 8 * k + 2, g);
    put_u8(0x82194AAC + 8 * k + 3, 2);
    put_u32(0x82194AAC + 8 * k + 4, weights);
  };
  rule(0, 50, 3);
  rule(1, 51, 1);  // the current girl
  rule(2, 52, 4);  // not of the colour class
  rule(3, 53, 12);
  set_item(50, 16, 0xFFFF, 0);
  set_item(51, 16, 0xFFFF, 0);
  set_item(52, 4, 0xFFFF, 0);
  set_entry(3, 2, 50, 0);
  set_entry(1, 0, 51, 0);
  set_entry(4, 0, 52, 0);
  seed(2);
  sub_826BBD80(ctx, base);
  EXPECT_EQ(game::items::entry(base, 3, 2).state, 9);
  EXPECT_EQ(game::items::entry(base, 1, 0).state, 0);
  EXPECT_EQ(game::items::entry(base, 4, 0).state, 0);
}

}  // namespace
}  // namespace velra::test
