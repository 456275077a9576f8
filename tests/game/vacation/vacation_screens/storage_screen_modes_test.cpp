// The item storage screen's mode switch: the action menu by the item's class
// and the state it came from, the close of its window, the group change and
// the highlight reset.
#include "storage_screen_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kActionWindow = 0x833B955C;
constexpr uint32_t kLayerCallbacks = 0x833B9774;
constexpr uint32_t kCloseCallback = 0x82A71000;
constexpr uint32_t kItem = 112;  // group 1, position 2

class StorageModeTest : public StorageScreenTest {
 protected:
  void SetUp() override {
    StorageScreenTest::SetUp();
    screen().group = 1;
    screen().position = 2;
    put_u32(kLayerCallbacks + 8, kCloseCallback);
    fake(kCloseCallback, [this](PPCContext&, uint8_t*) { ++closes; });
    // The layout element the action menu scales: group 0's first element
    // names element 3 of group 2 through its +36 record.
    put_u32(0x82C08998, 0x50600000);
    put_u32(0x50600000, 0x50600100);
    put_u32(0x50600100 + 36, 0x50600200);
    put_u32(0x50600200 + 4, 0x00020003);
    put_u32(0x82C08998 + 8, 0x50600300);
    put_u32(0x50600300 + 12, 0x50600400);
    put_f32(0x82194820, 0.625f);
  }
  game::ui::UiLayer& menu() { return game::ui::layer(base, 1); }
  game::ui::UiWindow& window() { return guest::at<game::ui::UiWindow>(base, kActionWindow); }
  int closes = 0;
};

TEST_F(StorageModeTest, TheActionMenuHasTheDiscardLineOnlyForItemsOfTheClass) {
  put_text(1032, u"Take out");
  put_text(998, u"Discard");
  struct Case {
    uint16_t class_word;  // +16 of the item record: 0xFFFF puts an id below 312 in the class
    uint32_t from;
    uint8_t cursor_before, cursor;
    uint32_t lines;
  };
  const Case cases[] = {
      {0xFFFF, 0, 1, 0, 2},  // from the grid: the take-out line
      {0xFFFF, 2, 1, 1, 2},  // back from the pop-up: the discard line kept
      {0x0000, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.class_word + c.from);
    put_u16(kItemRecords + 32 * kItem + 16, c.class_word);
    menu().queued = 0;
    put_f32(0x50600400 + 24, 0.0f);
    screen().state = c.from;
    screen().action_cursor = c.cursor_before;
    switch_to(1);
    EXPECT_EQ(screen().action_cursor, c.cursor);
    ASSERT_EQ(menu().queued.get(), c.lines);
    EXPECT_EQ(wide(menu().items[0]), u"Take out");
    if (c.lines == 2) {
      EXPECT_EQ(wide(menu().items[1]), u"Discard");
    }
    EXPECT_EQ(menu().width.get(), 220);
    EXPECT_EQ(menu().line_height.get(), 70);
    EXPECT_EQ(menu().box_style.get(), 5);
    EXPECT_EQ(menu().list.row.get(), c.cursor);
    EXPECT_EQ(menu().list.position.get(), c.cursor);
    EXPECT_EQ(menu().list.first.get(), 0);
    EXPECT_EQ(f32(0x50600400 + 24), 0.625f);
    EXPECT_EQ(window().state.get(), game::ui::kWindowOpening);
    EXPECT_EQ(window().frames.get(), 8);
    EXPECT_EQ(u32(game::ui::kCurrentLayer), 1u);
  }
}

// Leaving the action menu starts the close of its window unless it is
// already closing or closed.
TEST_F(StorageModeTest, LeavingTheActionMenuClosesItsWindowOnce) {
  for (uint32_t window_state : {2u, 3u, 4u, 5u, 6u}) {
    for (uint32_t next : {0u, 2u}) {
      SCOPED_TRACE(window_state * 10 + next);
      closes = 0;
      screen().state = 1;
      window().state = window_state;
      switch_to(next);
      EXPECT_EQ(screen().state.get(), next);
      EXPECT_EQ(screen().pending_mode.get(), 7u);
      EXPECT_EQ(closes, window_state == 2 ? 1 : 0);
      EXPECT_EQ(window().state.get(), window_state == 2 ? game::ui::kWindowClosing : window_state);
    }
  }
}

// The group change's second half takes the requested group's saved page and
// page count and lets the grid layout keep the cursor below the item count.
TEST_F(StorageModeTest, AGroupChangeOpensTheRequestedGroupOnItsSavedPage) {
  screen().state = 5;
  screen().group = 0;
  screen().requested_group = 1;
  screen().saved_pages[1] = 2;
  screen().page_counts[1] = 3;
  screen().position = 5;
  screen().frames = 9;
  screen().slot_cells[0] = 5;
  screen().cell_slots[5] = 0;
  switch_to(6);
  EXPECT_EQ(screen().group, 1);
  EXPECT_EQ(screen().page, 2);
  EXPECT_EQ(screen().page_count, 3);
  EXPECT_EQ(screen().position.get(), 44u);  // 45 past the 45 items: left in its row
  EXPECT_EQ(screen().frames.get(), 0u);
  EXPECT_EQ(screen().slot_cells[0], 5);  // the highlight stays
}

TEST_F(StorageModeTest, TheHighlightResetLeavesSlotZeroOnThePositionsCell) {
  put_f32(0x83C0ED30 + 16 * 17 + 8, 0.5f);
  for (uint32_t k = 0; k < 20; ++k) screen().cell_slots[k] = 3;
  for (uint32_t k = 0; k < 10; ++k) screen().slot_cells[k] = 4;
  screen().newest_slot = 6;
  ctx.r3 = kRecord;
  ctx.r4 = 0x10000 + 47;  // only the low halfword is the position
  sub_826E1468(ctx, base);
  for (uint32_t k = 0; k < 20; ++k) EXPECT_EQ(screen().cell_slots[k], k == 7 ? 0 : 0xFF) << k;
  for (uint32_t k = 0; k < 10; ++k) EXPECT_EQ(screen().slot_cells[k], k == 0 ? 7 : 0xFF) << k;
  EXPECT_EQ(screen().newest_slot, 0);
  EXPECT_EQ(f32(0x83C0ED30 + 16 * 17 + 8), 1.0f);  // every spring at rest
}

}  // namespace
}  // namespace velra::test
