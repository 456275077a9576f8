// The girl position lookup and the ordering of a girl's item slots by the
// game's item order list.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Runs two guest routines, the position lookup and the slot ordering, on tables written by hand
// into guest memory. set_list and set_keys fill the order list and the 312-slot table, order()
// rewrites that table in place, and slot() and expect_empty_from() read it back. Both tables must
// be written before order() runs.
constexpr uint32_t kPositions = 0x82AAA178;
constexpr uint32_t kOrderList = 0x82AA7CF8;
constexpr uint32_t kOrderCount = 0x82E54AE4;
constexpr uint32_t kTable = 0x83E40000;
constexpr uint32_t kSlots = 312;

class GirlItemOrderTest : public GameTest {
 protected:
  struct Slot {
    uint32_t item, category;
    int32_t index;
    bool operator==(const Slot&) const = default;
  };
  // The order list: {key, category, index}, counters 0.
  void set_list(std::initializer_list<Slot> records) {
    // The count is a word apart from the records, so a test can overwrite it after set_list.
    put_u32(kOrderCount, static_cast<uint32_t>(records.size()));
    uint32_t i = 0;
    for (const Slot& r : records) {
      put_u32(kOrderList + 16 * i, r.item);
      put_u32(kOrderList + 16 * i + 4, r.category);
      put_u32(kOrderList + 16 * i + 8, static_cast<uint32_t>(r.index));
      put_u32(kOrderList + 16 * i + 12, 0);
      ++i;
    }
  }
  // Slot keys from slot 0; the rest of the table key 0; word +12 of slot k
  // holds 0x7000 + k.
  void set_keys(std::initializer_list<uint32_t> keys) {
    for (uint32_t k = 0; k < kSlots; ++k) {
      put_u32(kTable + 16 * k, k < keys.size() ? keys.begin()[k] : 0);
      put_u32(kTable + 16 * k + 4, 4);
      put_u32(kTable + 16 * k + 8, k);
      put_u32(kTable + 16 * k + 12, 0x7000 + k);
    }
  }
  void order() {
    // A junk r3 shows that the result does not depend on it; the table comes in r4.
    ctx.r3 = 0xDEAD0000;
    ctx.r4 = kTable;
    sub_826F3B30(ctx, base);
  }
  Slot slot(uint32_t k) {
    return {u32(kTable + 16 * k), u32(kTable + 16 * k + 4),
            static_cast<int32_t>(u32(kTable + 16 * k + 8))};
  }
  void expect_empty_from(uint32_t first) {
    for (uint32_t k = first; k < kSlots; ++k) EXPECT_EQ(slot(k), (Slot{0, 9, -1})) << k;
  }
};

TEST_F(GirlItemOrderTest, PositionOfAGirlIsItsFirstRow) {
  // Value 2 stands in rows 1 and 3, so the answer 1 proves the first match wins. Value 8 is in no
  // row and gives 9, the number of rows.
  const uint32_t values[9] = {4, 2, 7, 2, 0, 1, 3, 5, 6};
  for (uint32_t p = 0; p < 9; ++p) put_u32(kPositions + 12 * p, values[p]);
  for (const auto& [value, position] :
       std::initializer_list<std::pair<uint32_t, uint32_t>>{{2, 1}, {6, 8}, {4, 0}, {8, 9}}) {
    ctx.r3 = value;
    sub_826F2920(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), position) << value;
  }
}

TEST_F(GirlItemOrderTest, SlotsTakeTheListOrderAndRepeatsStayTogether) {
  set_list({{5, 1, 50}, {3, 2, 30}, {9, 3, 90}, {7, 6, 70}, {3, 8, 31}});
  set_keys({7, 3, 11, 7});  // 11 and the empty key 0 are not in the list
  order();
  EXPECT_EQ(slot(0), (Slot{3, 2, 30})) << "the first record of key 3";
  EXPECT_EQ(slot(1), (Slot{7, 6, 70}));
  EXPECT_EQ(slot(2), (Slot{7, 6, 70}));
  expect_empty_from(3);
  // Word +12 stays with the slot's place and does not travel with the key.
  for (uint32_t k = 0; k < kSlots; ++k) EXPECT_EQ(u32(kTable + 16 * k + 12), 0x7000 + k);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(u32(kOrderList + 16 * i + 12), 0u) << i;
}

TEST_F(GirlItemOrderTest, KeysMissingFromTheListOrNoListEmptyEverySlot) {
  // With count 2 the keys are missing from the list. For the other counts keys 5 and 6 are listed,
  // so only the count, zero or negative as a signed word, can empty the slots.
  for (const uint32_t count : {2u, 0u, 0x80000000u}) {
    SCOPED_TRACE(count);
    set_list({{5, 1, 50}, {6, 2, 60}});
    put_u32(kOrderCount, count);
    set_keys(count == 2 ? std::initializer_list<uint32_t>{7, 8, 9}
                        : std::initializer_list<uint32_t>{5, 6});
    order();
    expect_empty_from(0);
  }
}

TEST_F(GirlItemOrderTest, ALeftOverCounterFillsNoMoreThanTheTable) {
  set_list({{5, 1, 50}, {6, 2, 60}});
  // No slot holds key 5, so its 400 copies come from the counter alone. They are cut at 312 and
  // leave no room for key 6.
  put_u32(kOrderList + 12, 400);  // a counter that did not start at 0
  put_u32(kTable + 16 * kSlots, 0x5A5A5A5A);
  set_keys({6});
  order();
  for (uint32_t k = 0; k < kSlots; ++k) ASSERT_EQ(slot(k), (Slot{5, 1, 50})) << k;
  EXPECT_EQ(u32(kTable + 16 * kSlots), 0x5A5A5A5Au) << "nothing past the table";
  EXPECT_EQ(u32(kOrderList + 12), 0u);
  EXPECT_EQ(u32(kOrderList + 16 + 12), 0u);
}

}  // namespace
}  // namespace velra::test
