// The item screen's five lists built from the current girl's 48 listed
// slots with the filter of the screen mode, and their pages of 12 rows.
#include <iterator>
#include <vector>

#include "vacation/vacation_records/inventory_screen_record.h"
#include "vacation/vacation_records/records_fixture.h"

namespace velra::test {
namespace {

namespace v = game::vacation;
constexpr uint32_t kGirl = 6;

class ItemListBuilderTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    set_current(kGirl);
    set_item(20, 2, 0xFFFF, 0);   // wearable: list 0
    set_item(21, 5, 0xFFFF, 0);   // list 1
    set_item(22, 9, 0xFFFF, 0);   // list 2
    set_item(23, 12, 0xFFFF, 0);  // list 2, and list 4
  }
  v::InventoryScreenRecord& screen() { return v::inventory_screen(base); }
  void build(uint8_t mode) {
    screen().mode = mode;
    call(sub_826E83B8);
  }
  std::vector<uint32_t> list(uint32_t l) {
    std::vector<uint32_t> out;
    const auto& r = screen();
    for (int32_t i = 0; i < r.counts[l]; ++i) out.push_back(r.ring[r.starts[l] + i]);
    return out;
  }
};

TEST_F(ItemListBuilderTest, EachListHoldsItsSlotsInOrderAfterTheListsBeforeIt) {
  set_entry(kGirl, 0, 22, 0);
  set_entry(kGirl, 2, 20, 1);
  set_entry(kGirl, 3, 23, 0);
  set_entry(kGirl, 5, 21, 0);
  set_entry(kGirl, 8, 20, 9);  // unopened: list 3 whatever its type
  set_entry(kGirl, 9, 20, 0);
  set_entry(kGirl, 47, 21, 0);
  set_entry(kGirl, 48, 20, 0);  // not a listed slot
  build(0);
  EXPECT_EQ(list(0), (std::vector<uint32_t>{2, 9}));
  EXPECT_EQ(list(1), (std::vector<uint32_t>{5, 47}));
  EXPECT_EQ(list(2), (std::vector<uint32_t>{0, 3}));
  EXPECT_EQ(list(3), (std::vector<uint32_t>{8}));
  EXPECT_EQ(list(4), (std::vector<uint32_t>{3})) << "the type-12 item again, never shown here";
  const auto& r = screen();
  EXPECT_EQ(
      (std::vector<uint32_t>{r.starts[0], r.starts[1], r.starts[2], r.starts[3], r.starts[4]}),
      (std::vector<uint32_t>{0, 2, 4, 6, 7}));
  EXPECT_EQ(r.byte156, 7) << "used entries of the 48";
  // 48 - 7 free slots show as rows: list 0 has 2 + 41 = 43 rows, 4 pages.
  EXPECT_EQ(r.page_counts[0], 4);
  // Mode 4 lists only type-12 items of an opened kind, in list 4.
  set_entry(kGirl, 10, 23, 12);
  build(4);
  for (uint32_t l = 0; l < 4; ++l) EXPECT_TRUE(list(l).empty()) << l;
  EXPECT_EQ(list(4), (std::vector<uint32_t>{3}));
  EXPECT_EQ(r.starts[4], 0);
}

TEST_F(ItemListBuilderTest, TwelveRowsMakeOnePageThirteenTwo) {
  struct Case {
    uint8_t mode;
    uint32_t items;  // type-12 items in slots 0...
    uint8_t pages;
  } const cases[] = {
      {4, 0, 1},
      {4, 12, 1},
      {4, 13, 2},
      {4, 24, 2},
      {4, 25, 3},
      // Mode 0: rows = count + 48 - used; 12 items give 12 + 36 = 48 rows.
      {0, 0, 4},
      {0, 12, 4},
      {0, 48, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.mode} << " " << c.items);
    for (uint32_t k = 0; k < 48; ++k) set_entry(kGirl, k, k < c.items ? 23 : 0xFFFF, 0);
    build(c.mode);
    EXPECT_EQ(screen().page_counts[4], c.pages);
  }
  // Mode 0 with 13 wearables among 36 used slots: 13 + 12 rows, 3 pages.
  for (uint32_t k = 0; k < 48; ++k) set_entry(kGirl, k, k < 13 ? 20 : k < 36 ? 22 : 0xFFFF, 0);
  build(0);
  EXPECT_EQ(screen().page_counts[0], 3);
  EXPECT_EQ(screen().page_counts[2], 3) << "23 + 12 rows";
}

TEST_F(ItemListBuilderTest, TheCurrentPageIsPulledBackToTheLastPage) {
  for (uint32_t k = 0; k < 48; ++k) set_entry(kGirl, k, k < 13 ? 23 : 0xFFFF, 0);
  screen().list_pages[4] = 1;
  screen().list_pages[3] = 0;
  build(4);
  EXPECT_EQ(screen().list_pages[4], 1) << "page 1 of 2 stays";
  set_entry(kGirl, 12, 0xFFFF, 0);
  build(4);
  EXPECT_EQ(screen().list_pages[4], 0);
  EXPECT_EQ(screen().list_pages[3], 0);
}

TEST_F(ItemListBuilderTest, ModeFiveListsWhatHalfItsPriceBuysWithTheGirlsMoney) {
  // Items of kind 0 the shop buys back (ids up to 311 for every girl); the
  // price is halved by a signed shift: 2001 -> 1000, -3 -> -2.
  struct Case {
    uint16_t id;
    int32_t price;
    uint8_t kind;
    bool listed;
  } const cases[] = {
      {40, 2001, 0, true},  {41, 2000, 0, true}, {42, 2003, 0, false},
      {43, 2001, 1, false}, {44, -3, 0, true},
  };
  put_u32(kMoney + 4 * kGirl, 1000);
  std::vector<uint32_t> expected;
  for (uint32_t k = 0; k < std::size(cases); ++k) {
    set_item(cases[k].id, 9, 0xFFFF, 0);
    put_u32(kItemRecords + 32 * cases[k].id + 8, static_cast<uint32_t>(cases[k].price));
    set_entry(kGirl, k, cases[k].id, cases[k].kind);
    if (cases[k].listed) expected.push_back(k);
  }
  set_item(45, 9, 0x0001, 0);  // not for every girl: not bought back
  set_entry(kGirl, 7, 45, 0);
  build(5);
  EXPECT_EQ(list(2), expected);
  // Money below half the price of 2001 takes it out.
  put_u32(kMoney + 4 * kGirl, 999);
  build(5);
  EXPECT_EQ(list(2), std::vector<uint32_t>{4});
}

TEST_F(ItemListBuilderTest, PresentModesKeepOnlyPresentsAmongTheUnopenedItems) {
  set_entry(kGirl, 0, 610, 7);
  set_entry(kGirl, 1, 611, 7);
  set_entry(kGirl, 2, 619, 12);
  set_entry(kGirl, 3, 624, 19);
  set_entry(kGirl, 4, 612, 19);
  set_item(612, 12, 0xFFFF, 0);  // kind 19 of type 12: no present
  set_entry(kGirl, 5, 22, 0);
  for (uint8_t mode : {1, 2}) {
    SCOPED_TRACE(int{mode});
    build(mode);
    EXPECT_EQ(list(3), std::vector<uint32_t>{0});
    EXPECT_EQ(list(2), std::vector<uint32_t>{5});
  }
  build(0);
  EXPECT_EQ(list(3), (std::vector<uint32_t>{0, 1, 2, 3, 4})) << "other modes list them all";
}

TEST_F(ItemListBuilderTest, WithoutACurrentGirlEveryListIsEmpty) {
  // The rows codes 254 and 255 would point to (12,954 and 13,005) hold items.
  for (uint32_t row : {12954u, 13005u}) {
    for (uint32_t e = 0; e < 48; ++e) {
      put_u16(0x83421A58 + 16 * (row + e), 20);
      put_u8(0x83421A58 + 16 * (row + e) + 4, 0);
    }
  }
  for (uint32_t code : {254u, 255u}) {
    SCOPED_TRACE(code);
    set_current(code);
    build(0);
    for (uint32_t l = 0; l < 5; ++l) EXPECT_TRUE(list(l).empty()) << l;
    EXPECT_EQ(screen().byte156, 0);
    EXPECT_EQ(screen().page_counts[0], 4) << "48 empty rows";
  }
}

}  // namespace
}  // namespace velra::test
