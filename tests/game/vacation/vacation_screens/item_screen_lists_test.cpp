// The item screen's list accessors: a list position names a slot of the
// current girl's row (past the list: slot 48), the removal of the item under
// a position and the choice the screen ended with. Without a current girl
// there is no row: entries read empty and nothing is removed.
#include "core/items/items.h"
#include "vacation/vacation_records/inventory_screen_record.h"
#include "vacation/vacation_records/records_fixture.h"

namespace velra::test {
namespace {

namespace v = game::vacation;
constexpr uint32_t kGirl = 3;
constexpr uint32_t kScratch = 0x83DC8FE4;
constexpr uint32_t kRowFor254 = 0x83421A58 + 16 * 254 * 51;
constexpr uint32_t kRowFor255 = 0x83421A58 + 16 * 255 * 51;

class ItemScreenListsTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    set_current(kGirl);
    // List 1 holds positions 0..2 at storage 46, 47 and (wrapped) 0.
    auto& r = screen();
    r.counts[1] = 3;
    r.starts[1] = 46;
    r.ring[46] = 5;
    r.ring[47] = 9;
    r.ring[0] = 20;
    r.ring[48] = 30;  // a storage index from 48 on is read as index 0
    for (uint32_t slot : {5u, 9u, 20u, 30u, 48u})
      set_entry(kGirl, slot, 100 + slot, 7 + slot % 13);  // kinds not in use
  }
  v::InventoryScreenRecord& screen() { return v::inventory_screen(base); }
  uint32_t kind(int32_t list, uint32_t position) {
    return static_cast<uint32_t>(call(sub_826E5B48, guest::sign_extend(list), position));
  }
  uint32_t id(int32_t list, uint32_t position) {
    return static_cast<uint32_t>(call(sub_826E5C00, guest::sign_extend(list), position));
  }
};

TEST_F(ItemScreenListsTest, APositionNamesItsSlotAndAPositionPastTheListSlot48) {
  struct Case {
    const char* what;
    int32_t list;
    uint32_t position, slot;
  } const cases[] = {
      {"first position", 1, 0, 5},
      {"second position", 1, 1, 9},
      {"storage index 48 reads index 0", 1, 2, 20},
      {"position equal to the count: slot 48", 1, 3, 48},
      {"only the position's low byte counts", 1, 0x101, 9},
      {"an empty list: slot 48", 0, 0, 48},
      {"no list 5: slot 48", 5, 0, 48},
      {"no list -1: slot 48", -1, 0, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(id(c.list, c.position), 100 + c.slot);
    EXPECT_EQ(kind(c.list, c.position), 7 + c.slot % 13);
  }
}

TEST_F(ItemScreenListsTest, WithoutACurrentGirlEveryEntryReadsEmpty) {
  // The rows past the nine lists that codes 254 and 255 would point to hold
  // something; they are not read.
  for (uint32_t row : {kRowFor254, kRowFor255}) {
    for (uint32_t e = 0; e < 51; ++e) {
      put_u16(row + 16 * e, 77);
      put_u8(row + 16 * e + 4, 3);
    }
  }
  for (uint32_t code : {254u, 255u}) {
    SCOPED_TRACE(code);
    set_current(code);
    EXPECT_EQ(id(1, 0), 0xFFFFu);
    EXPECT_EQ(kind(1, 0), 0u);
    EXPECT_EQ(id(1, 3), 0xFFFFu);
  }
}

TEST_F(ItemScreenListsTest, RemovalTakesTheItemUnderTheCursorListsPosition) {
  set_item(109, 0, 0xFFFF, 0);
  set_item(148, 0, 0xFFFF, 0);
  screen().list_index = 1;
  call(sub_826E5CB0, 1);
  EXPECT_EQ(game::items::entry(base, kGirl, 9).id.get(), 0xFFFF) << "slot 9 removed";
  EXPECT_EQ(game::items::entry(base, kGirl, 5).id.get(), 105);
  // A position past the list names no item: entry 48 stays.
  call(sub_826E5CB0, 3);
  EXPECT_EQ(game::items::entry(base, kGirl, 48).id.get(), 148);
}

TEST_F(ItemScreenListsTest, RemovalWithoutACurrentGirlWritesNothing) {
  // Row 12,954 (code 254) starts with an entry that the removal must not
  // touch; the girls' rows keep theirs too.
  put_u16(kRowFor254 + 16 * 5, 42);
  put_u8(kRowFor254 + 16 * 5 + 4, 1);
  screen().list_index = 1;
  for (uint32_t code : {254u, 255u}) {
    set_current(code);
    call(sub_826E5CB0, 0);
  }
  EXPECT_EQ(u16(kRowFor254 + 16 * 5), 42);
  EXPECT_EQ(u8(kRowFor254 + 16 * 5 + 4), 1);
  EXPECT_EQ(game::items::entry(base, kGirl, 5).id.get(), 105);
}

TEST_F(ItemScreenListsTest, TheChoiceGivesTheChosenIdAndTheSlotOfTheCursor) {
  struct Case {
    const char* what;
    uint16_t chosen;
    uint32_t grid;
    uint16_t cursor;
    int8_t list;
    uint32_t word;  // 0: the scratch word
    uint32_t slot, result;
  } const cases[] = {
      {"chosen: the cursor's slot", 140, 0x83E00000, 1, 1, 0x83E10000, 9, 140},
      {"nothing chosen: position 0", 0xFFFF, 0x83E00000, 1, 1, 0x83E10000, 5, 0xFFFF},
      {"no grid: position 0", 140, 0, 1, 1, 0x83E10000, 5, 140},
      {"an empty list: 48", 0xFFFF, 0x83E00000, 1, 0, 0x83E10000, 48, 0xFFFF},
      {"no word given: the scratch word", 140, 0x83E00000, 0, 1, 0, 5, 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& r = screen();
    r.chosen_id = c.chosen;
    r.grid_element = c.grid;
    r.selected = c.cursor;
    r.list_index = c.list;
    const uint32_t word = c.word != 0 ? c.word : kScratch;
    put_u32(word, 0xEEEE);
    EXPECT_EQ(static_cast<uint32_t>(call(sub_826E5AA8, c.word)), c.result);
    EXPECT_EQ(u32(word), c.slot);
  }
}

}  // namespace
}  // namespace velra::test
