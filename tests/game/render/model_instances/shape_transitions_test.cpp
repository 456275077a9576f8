// The shape transition table: its default routes through node 0 and the
// routes that path descriptions add in both directions.
#include <array>
#include <optional>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Checks the 128 by 128 table that sub_824B1378 fills, where the four bytes of an entry name the
// nodes to pass on the way from i to j, the first in the top byte and 0xFF for no further node. A
// test gives its records to build, which lays them out in guest memory and runs the routine, and
// entry reads the result back. Every build runs against the same table, so the cases that follow
// one another depend on the routine setting the defaults again first.
class ShapeTransitionTest : public GameTest {
 protected:
  static constexpr uint32_t kTable = 0x833A3848;
  static constexpr uint32_t kList = 0x83E00000, kItems = 0x83E00100;  // 0x100 per record

  struct Record {
    uint32_t node;
    std::vector<std::array<uint8_t, 4>> items;  // the end marker is added
  };

  // When given, count replaces the real number of records, so a test can pass 0 or -2 with a
  // filled list. The spacing leaves room for 63 items and the end marker per record, and for 32
  // records before the list reaches the items.
  void build(const std::vector<Record>& records, std::optional<int32_t> count = {}) {
    for (uint32_t r = 0; r < records.size(); ++r) {
      const uint32_t items = kItems + 0x100 * r;
      put_u32(kList + 8 * r, records[r].node);
      put_u32(kList + 8 * r + 4, items);
      uint32_t at = items;
      for (const auto& item : records[r].items) put_bytes(at, item.data(), 4), at += 4;
      // The marker is a first byte of 0xFF, so an item that starts with 0xFF ends the list as
      // well.
      put_u32(at, 0xFF000000);
    }
    ctx.r3 = kTable;
    ctx.r4 = records.empty() ? 0 : kList;
    ctx.r5 = count ? static_cast<uint32_t>(*count) : static_cast<uint32_t>(records.size());
    sub_824B1378(ctx, base);
  }
  uint32_t entry(uint32_t i, uint32_t j) const { return u32(kTable + 512 * i + 4 * j); }
};

TEST_F(ShapeTransitionTest, DefaultsGoThroughNodeZero) {
  // The fill covers exactly 128 x 512 bytes, so a default that was not written reads back as
  // 0x5A5A5A5A.
  guest::fill_guest(base, kTable, 0x5A, 0x10000);
  build({});
  const struct {
    uint32_t i, j, e;
  } rows[] = {
      {5, 9, 0x00FFFFFF}, {0, 9, 0xFFFFFFFF},   {9, 0, 0xFFFFFFFF},     {7, 7, 0xFFFFFFFF},
      {0, 0, 0xFFFFFFFF}, {127, 1, 0x00FFFFFF}, {127, 127, 0xFFFFFFFF}, {1, 127, 0x00FFFFFF},
  };
  for (const auto& row : rows) EXPECT_EQ(entry(row.i, row.j), row.e) << row.i << "->" << row.j;
  EXPECT_EQ(u32(kTable + 0x10000), 0u) << "nothing past the table";
}

TEST_F(ShapeTransitionTest, ItemsWriteRoutesBothWays) {
  // For item {10, op, 20, 30} on node 3, ops 0 to 3 give the number of nodes passed: 1 uses 20, 2
  // uses 20 and 30, 3 adds 30 + 1 = 31. Op 2 stores 3->10 as 14 1E and 10->3 as 1E 14, and the
  // parts of the route get entries too, such as 3->30 through 20.
  const struct {
    uint8_t op;
    std::vector<std::array<uint32_t, 3>> expected;  // {i, j, entry}
  } rows[] = {
      {0, {{3, 10, 0xFFFFFFFF}, {10, 3, 0xFFFFFFFF}, {3, 20, 0x00FFFFFF}}},
      {1, {{3, 10, 0x14FFFFFF}, {10, 3, 0x14FFFFFF}, {3, 20, 0xFFFFFFFF}, {20, 10, 0xFFFFFFFF}}},
      {2,
       {{3, 10, 0x141EFFFF},
        {10, 3, 0x1E14FFFF},
        {3, 30, 0x14FFFFFF},
        {30, 3, 0x14FFFFFF},
        {20, 10, 0x1EFFFFFF},
        {10, 20, 0x1EFFFFFF},
        {20, 30, 0xFFFFFFFF},
        {30, 10, 0xFFFFFFFF}}},
      {3,
       {{3, 10, 0x141E1FFF},
        {10, 3, 0x1F1E14FF},
        {3, 31, 0x141EFFFF},
        {31, 3, 0x1E14FFFF},
        {20, 10, 0x1E1FFFFF},
        {10, 20, 0x1F1EFFFF},
        {20, 31, 0x1EFFFFFF},
        {30, 10, 0x1FFFFFFF},
        {30, 31, 0xFFFFFFFF},
        {31, 10, 0xFFFFFFFF}}},
      {4, {{3, 10, 0x00FFFFFF}, {3, 20, 0x00FFFFFF}}},  // no such operation
  };
  for (const auto& row : rows) {
    build({{3, {{10, row.op, 20, 30}}}});
    for (const auto& [i, j, e] : row.expected) {
      EXPECT_EQ(entry(i, j), e) << "op " << int{row.op} << ": " << i << "->" << j;
    }
  }
}

TEST_F(ShapeTransitionTest, AShorterRouteKeepsTheLongerOnesLaterBytes) {
  // The second item replaces just the byte it needs: 3->10 goes from 14 1E 1F FF to 28 1E 1F FF,
  // and 10->3 from 1F 1E 14 FF to 28 1E 14 FF.
  build({{3, {{10, 3, 20, 30}, {10, 1, 40, 0}}}, {11, {{12, 0, 0, 0}}}});
  EXPECT_EQ(entry(3, 10), 0x281E1FFFu);
  EXPECT_EQ(entry(10, 3), 0x281E14FFu);
  EXPECT_EQ(entry(11, 12), 0xFFFFFFFFu) << "the second record";
}

TEST_F(ShapeTransitionTest, NothingIsAddedWithoutItemsOrRecords) {
  build({{3, {{0xFF, 0, 10, 0}, {10, 0, 0, 0}}}});
  EXPECT_EQ(entry(3, 10), 0x00FFFFFFu) << "a list that starts with the end marker";
  build({{3, {{10, 0, 0, 0}}}}, 0);
  EXPECT_EQ(entry(3, 10), 0x00FFFFFFu) << "a count of 0";
  build({{3, {{10, 0, 0, 0}}}}, -2);
  EXPECT_EQ(entry(3, 10), 0x00FFFFFFu) << "a negative count";
}

TEST_F(ShapeTransitionTest, ItemsNamingNodesPastTheTableAreSkipped) {
  const uint32_t past = kTable + 0x10000;
  guest::fill_guest(base, past, 0x5A, 0x10000);
  // The first three items each reach a node past 127: 200 as the target, 128 as the middle node,
  // 127 + 1 as the third. The fourth is in range and must still apply, so a skipped item may not
  // end the list.
  build({{3, {{200, 0, 0, 0}, {10, 1, 128, 0}, {11, 3, 20, 127}, {12, 2, 20, 30}}},
         {130, {{5, 0, 0, 0}}}});
  for (uint32_t a = past; a < past + 0x10000; a += 4) ASSERT_EQ(u32(a), 0x5A5A5A5Au) << a;
  EXPECT_EQ(entry(3, 10), 0x00FFFFFFu);
  // Row 3, column 128 lies at 3 x 512 + 4 x 128 = 2048 bytes, which is also row 4, column 0. Such
  // a write would stay inside the table, where the fill behind it cannot show it.
  EXPECT_EQ(entry(4, 0), 0xFFFFFFFFu) << "where the step from 3 to 128 would land";
  EXPECT_EQ(entry(3, 11), 0x00FFFFFFu) << "c + 1 = 128";
  EXPECT_EQ(entry(5, 2), 0x00FFFFFFu) << "a record of node 130 adds nothing";
  EXPECT_EQ(entry(3, 12), 0x141EFFFFu) << "the items after them still apply";
}

}  // namespace
}  // namespace velra::test
