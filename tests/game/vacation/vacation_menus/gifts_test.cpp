// Gifts of the current girl: refused arguments, the acceptance by score and
// draw, the retention of the item, the received-items list, the wish order
// and the newest pending gift.
#include "vacation_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kStateWords = 0x83600000;
constexpr uint32_t kGiver = 1, kTaker = 4;
constexpr uint32_t kItem = 400, kSecond = 401;

class VacGiftsTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    set_current(kGiver);
    set_slot(1);
    put_u8(0x82194A18, static_cast<uint8_t>(-3));  // T[0], last slot
    put_u8(0x82194A19, 2);                         // T[1]
    set_item(kItem, 4, 0xFFFF, 0);
    set_item(kSecond, 4, 0xFFFF, 0);
  }
  uint32_t give(uint32_t x, uint32_t item, uint32_t second = 0xFFFF) {
    ctx.r3 = x;
    ctx.r4 = item;
    ctx.r5 = second;
    sub_826BA950(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The first seed from `from` whose first two words satisfy `fits`.
  static uint32_t find_seed(const std::function<bool(uint32_t, uint32_t)>& fits,
                            uint32_t from = 1) {
    for (uint32_t s = from;; ++s) {
      std::mt19937 g(s);
      const uint32_t first = g(), second = g();
      if (fits(first, second)) return s;
    }
  }
  // The taker's list holds `used` other items, so a kept gift lands at
  // entry `used`; her delivery queue is empty.
  void reset_taker(uint32_t used = 0) {
    for (uint32_t k = 0; k < 51; ++k) put_u16(game::items::entry_address(kTaker, k), 0xFFFF);
    for (uint32_t k = 0; k < used; ++k) set_entry(kTaker, k, static_cast<uint16_t>(10 + k), 0);
    girl(kTaker).pending_count = 0;
  }
  bool placed(uint32_t item = kItem) {
    for (uint32_t k = 0; k < 48; ++k)
      if (game::items::entry(base, kTaker, k).id.get() == item) return true;
    return false;
  }
  bool pending(uint32_t item = kItem) {
    const auto& r = girl(kTaker);
    return r.pending_count == 1 && r.pending[0].item.get() == item;
  }
};

TEST_F(VacGiftsTest, RefusedGiftsAnswer6AndChangeNothing) {
  seed(5);
  const uint32_t engine_next = u32(kEngine + 2496);
  set_relation(kGiver, kTaker, 90);
  for (auto [x, item] : {std::pair{kTaker, 794u}, std::pair{9u, kItem}, std::pair{kGiver, kItem}}) {
    SCOPED_TRACE(testing::Message() << x << " " << item);
    EXPECT_EQ(give(x, item), 6u);
  }
  for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(girl(g).flags, 0) << g;
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(u32(kEngine + 2496), engine_next);  // no draw taken
}

TEST_F(VacGiftsTest, AScoreOf60IsAlwaysTakenAScoreOf0OnlyWithADrawAbove60) {
  // Draws of 0..100 inclusive: 0 or 1 (refused by a score of 59) with an even
  // or an odd raw value after it, and 61.
  const uint32_t even =
      find_seed([](uint32_t y, uint32_t r) { return below(y, 101) <= 1 && (r & 1) == 0; });
  const uint32_t odd =
      find_seed([](uint32_t y, uint32_t r) { return below(y, 101) <= 1 && (r & 1) == 1; });
  const uint32_t high = find_seed([](uint32_t y, uint32_t) { return below(y, 101) == 61; });
  struct Case {
    uint8_t relation;
    uint32_t seed;
    uint32_t reaction;
    bool placed, pending;
  };
  const Case cases[] = {
      {60, even, 5, true, false}, {60, odd, 5, true, false}, {59, even, 5, false, true},
      {59, odd, 6, false, false}, {0, high, 5, true, false}, {0, even, 5, false, true},
      {0, odd, 6, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.relation} << " seed " << c.seed);
    reset_taker();
    girl(kTaker).flags = 0;
    set_relation(kGiver, kTaker, c.relation);
    seed(c.seed);
    EXPECT_EQ(give(kTaker, kItem), c.reaction);
    EXPECT_EQ(placed(), c.placed);
    EXPECT_EQ(pending(), c.pending);
    EXPECT_EQ(girl(kTaker).flags, 0x20);
  }
}

TEST_F(VacGiftsTest, LikingZeroKeepsTheItemUnlessTheBonusIsNegative) {
  // A high second draw of 0..999 (910) keeps only a threshold above it.
  const uint32_t s = find_seed([](uint32_t, uint32_t w) { return below(w, 1000) == 910; });
  struct Case {
    uint8_t second_liking;
    uint32_t second;
    bool placed;
    uint32_t reaction;
  };
  // Bonuses +10, +10, 0, -10, -20 by the second item's liking; 5 and up: none.
  // Score 80 + bonus: from 85 on the reaction is the liking, 0.
  const Case cases[] = {{0, kSecond, true, 0},  {2, kSecond, true, 5},  {5, kSecond, true, 5},
                        {3, kSecond, false, 5}, {4, kSecond, false, 5}, {0, 0xFFFF, true, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.second_liking});
    reset_taker();
    set_relation(kGiver, kTaker, 80);
    set_liking(kSecond, kTaker, c.second_liking);
    seed(s);
    EXPECT_EQ(give(kTaker, kItem, c.second), c.reaction);
    EXPECT_EQ(placed(), c.placed);
    // Not kept with reaction 5: it waits on the pending list.
    EXPECT_EQ(pending(), !c.placed);
  }
}

TEST_F(VacGiftsTest, KeptItemsFillTheReceivedListUpTo55) {
  reset_taker(3);
  set_relation(kGiver, kTaker, 70);
  auto& r = girl(kTaker);
  r.received_count = 2;
  r.received[0].item = 77;
  r.received[1].item = kItem;
  seed(1);
  EXPECT_EQ(give(kTaker, kItem), 5u);
  EXPECT_EQ(r.received_count, 2);
  EXPECT_EQ(r.received[1].marker, 0xFF);
  EXPECT_EQ(r.received[0].marker, 0);
  EXPECT_EQ(u32(kStateWords + 4 * kItem), 1u << (2 * kTaker)) << "marked seen by the taker";

  set_item(402, 4, 0xFFFF, 0);
  EXPECT_EQ(give(kTaker, 402), 5u);
  EXPECT_EQ(r.received_count, 3);
  EXPECT_EQ(r.received[2].item.get(), 402);
  EXPECT_EQ(r.received[2].marker, 0xFF);

  r.received_count = 55;
  r.received[54].item = 9;
  set_item(403, 4, 0xFFFF, 0);
  EXPECT_EQ(give(kTaker, 403), 5u);
  EXPECT_EQ(r.received_count, 55);
  for (uint32_t k = 0; k < 55; ++k) EXPECT_NE(r.received[k].item.get(), 403) << k;
  EXPECT_EQ(r.item_slot, 0);  // type 4 takes no item slot
}

TEST_F(VacGiftsTest, AWellLikedOutfitKeptInDaytimeGivesThe30Bonus) {
  reset_taker(6);
  set_item(kItem, 2, 0xFFFF, 0);
  set_relation(kGiver, kTaker, 90);               // score 90: the reaction is the liking, 0
  put_u8(0x82194A34, static_cast<uint8_t>(-50));  // relation deltas of liking 0: type 2,
  put_u8(0x82194A39, 7);                          // types 1, 14 and 15,
  put_u8(0x82194A3E, 9);                          // other types
  seed(1);
  EXPECT_EQ(give(kTaker, kItem), 8u);
  // The type-2 delta of liking 0, then the bonus: 90 - 50 + 30.
  EXPECT_EQ(girl(kGiver).relation[kTaker], 70);
  EXPECT_EQ(girl(kTaker).item_slot, 6);
}

TEST_F(VacGiftsTest, OtherGirlsOnlyItemsWaitForTheEvening) {
  set_item(kItem, 4, 0x0010, 0);
  set_relation(kGiver, kTaker, 90);
  EXPECT_EQ(give(kTaker, kItem), 6u);
  EXPECT_EQ(girl(kTaker).pending_count, 0);
  set_slot(3);
  EXPECT_EQ(give(kTaker, kItem), 5u);
  EXPECT_TRUE(pending());
  EXPECT_FALSE(placed());
}

TEST_F(VacGiftsTest, WishesFollowTheFixedOrderThenATenPercentDraw) {
  const uint32_t g = kTaker;
  auto wish = [&] {
    ctx.r3 = g;
    sub_826BA250(ctx, base);
    return guest::r32(ctx.r3);
  };
  put_u32(0x823BD118 + 4 * g, 0x00AB02BC);  // own wish 700
  EXPECT_EQ(wish(), 627u);
  set_state(627, g, 2);
  girl(g).own_wish = 1;
  EXPECT_EQ(wish(), 700u);
  set_entry(g, 47, 700, 0);  // owned through her list
  girl(kGiver).flags289 = 0x80;
  EXPECT_EQ(wish(), 695u);
  girl(kGiver).flags289 = 0x7F;
  for (auto [n, id] : {std::pair{50, 624u}, std::pair{49, 611u}, std::pair{30, 611u},
                       std::pair{29, 619u}, std::pair{10, 619u}}) {
    girl(g).activity = static_cast<uint8_t>(n);
    EXPECT_EQ(wish(), id) << n;
  }
  // An owned candidate falls through to the draw; a draw above 9 wishes nothing.
  set_state(619, g, 2);
  const uint32_t miss = [] {
    for (uint32_t s = 1;; ++s)
      if (below(std::mt19937(s)(), 100) == 10) return s;
  }();
  const uint32_t hit = [] {
    for (uint32_t s = 1;; ++s)
      if (below(std::mt19937(s)(), 100) == 9) return s;
  }();
  auto& range = game::items::range(base, g, 0);
  range.first = 300;
  range.count = 3;
  set_entry(g, 50, 300, 0);  // in her list
  set_state(301, g, 1);      // met already
  seed(miss);
  EXPECT_EQ(wish(), 0xFFFFu);
  seed(hit);
  EXPECT_EQ(wish(), 302u);
  girl(g).activity = 9;
  seed(miss);
  EXPECT_EQ(wish(), 0xFFFFu);
}

// Each gift handed out leaves its list: the current girl's own list comes
// first, then the others' in girl order, newest entry first, until only
// entries that are not items are left.
TEST_F(VacGiftsTest, PendingGiftsAreHandedOutOnceNewestFirstTheCurrentGirlsFirst) {
  const uint32_t out = 0x83700000;
  auto newest = [&](uint32_t address) {
    ctx.r3 = address;
    sub_826BA6D0(ctx, base);
    return guest::r32(ctx.r3);
  };
  EXPECT_EQ(newest(out), 0u);
  girl(6).pending_count = 2;
  girl(6).pending[0].item = 122;
  girl(6).pending[1].item = 123;
  girl(6).pending_second = 3;
  girl(3).pending_count = 1;
  girl(3).pending[0].item = 800;  // not an item
  girl(kGiver).pending_count = 1;
  girl(kGiver).pending[0].item = 55;
  struct Round {
    uint16_t item;
    uint8_t holder;
  };
  for (const Round& want : {Round{55, 9}, Round{123, 6}, Round{122, 6}}) {
    SCOPED_TRACE(want.item);
    ASSERT_EQ(newest(out), out);
    EXPECT_EQ(u16(out), want.item);
    EXPECT_EQ(u8(out + 4), want.holder);
  }
  EXPECT_EQ(newest(out), 0u) << "every gift was handed out once";
  EXPECT_EQ(girl(kGiver).pending_count, 0);
  EXPECT_EQ(girl(6).pending_count, 0);
  EXPECT_EQ(girl(6).pending_second, 3) << "the deliveries still to take are not touched";
  EXPECT_EQ(girl(3).pending_count, 1) << "an entry that is not an item stays";
  // Without a current girl the own list is skipped: girl 1's gift is taken
  // as another girl's.
  girl(kGiver).pending_count = 1;
  set_current(255);
  EXPECT_EQ(newest(out), out);
  EXPECT_EQ(u16(out), 55);
  EXPECT_EQ(u8(out + 4), kGiver);
  EXPECT_EQ(newest(0), 0u);
}

}  // namespace
}  // namespace velra::test
