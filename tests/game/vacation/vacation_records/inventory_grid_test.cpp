// The inventory grid: the cells of the current page (count, position, scroll
// fade, scale, layer, alpha), the cursor on the selected cell, the marks,
// count labels and preview placement, and the pages that show no cell.
#include "inventory_fixture.h"

namespace velra::test {
namespace {

using game::vacation::ItemCell;

class VacInventoryGridTest : public VacInventoryFixture {
 protected:
  void SetUp() override {
    VacInventoryFixture::SetUp();
    screen().list_index = 4;
    screen().cell_alpha = 200;
    put_f32(0x83974064, 5.0f);  // the tab panel's y offset, the cursor's too
    put_u8(0x8340F342, 1);
  }
  // The grid's rows slide out: they fade to `fade` once their position
  // passes (steps - 1) x the layout's step time.
  void leaving_rows(uint8_t steps, float fade) {
    put_u8(kScreen + 208 + 0x1F, 0xFF);
    put_u8(kLayout + 0x16, steps);
    put_f32(0x82BF6DE8, fade);
    put_f32(0x82BF6DEC, fade);
  }
  // The texts drawn so far.
  std::vector<DrawnText> texts() const { return drawn_texts(base); }
};

// Page 1 of list 4 outside the special modes: N = count (signed) - byte 156
// + 48 = -30 - 3 + 48 = 15 entries, so the page shows entries 12 to 14 in two
// columns.
TEST_F(VacInventoryGridTest, PageCellsArePlacedFadedAndDrawn) {
  set_current(0);
  set_item(5, 0, 0xFFFF, 0);
  set_item(6, 9, 0xFFFF, 0);
  set_item(7, 11, 0xFFFF, 0);
  set_entry(0, 3, 7, 0);
  game::items::entry(base, 0, 3).count = 3;
  entries = {{{4, 12}, {2, 5}}, {{4, 13}, {1, 6}}, {{4, 14}, {0, 7}}};
  // Row positions v = row step 7 x row + offset: 8, -4 and 19. The rows
  // slide out past (3 - 1) x 7 = 14: only v = 19 fades, to one half.
  leaving_rows(3, 0.5f);
  screen().page = 1;
  screen().counts[4] = -30;
  screen().byte156 = 3;
  screen().selected = 13;
  screen().cell_offsets[0] = 8;
  screen().cell_offsets[1] = -4;
  screen().cell_offsets[2] = 12;
  cell(2).extra_y = 6.0f;
  for (uint32_t k = 1; k <= 3; ++k) put_u16(game::vacation::preview_request_address(k) + 2, 0x42);
  set_up_cell(3);
  put_f32(cell_at(3) + 76, 999.0f);

  EXPECT_EQ(run_grid(), 1);

  EXPECT_EQ(u32(kRunning), 15u) << "first + the cells drawn";
  EXPECT_EQ(u32(kIndexElement + 8), kRunning);
  EXPECT_EQ(u8(0x8340F342), 0);
  struct Expect {
    float x, y, scale, alpha;
    uint8_t layer, frame_alpha;
  } expect[] = {
      {40.0f, 32.0f, 0.75f, 200.0f, 6, 100},  // not faded, frame x 0.5
      {140.0f, 29.0f, 1.0f, 200.0f, 5, 150},  // selected: frame x 0.75
      {40.0f, 93.0f, 0.75f, 100.0f, 6, 50},   // row 1 at 7 + 12 fades: 200 x 0.5
  };
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const ItemCell& c = cell(i);
    EXPECT_EQ(c.x.get(), expect[i].x);
    EXPECT_EQ(c.y.get(), expect[i].y);
    EXPECT_EQ(c.scale_x.get(), expect[i].scale);
    EXPECT_EQ(c.scale_y.get(), expect[i].scale);
    EXPECT_EQ(c.alpha.get(), expect[i].alpha);
    EXPECT_EQ(u8(cell_at(i) + 20), expect[i].layer);
    EXPECT_EQ(f32(cell_at(i) + 12), expect[i].x);
    EXPECT_EQ(f32(cell_at(i) + 16), expect[i].y + (i == 2 ? 6.0f : 0.0f));
    EXPECT_EQ(u8(cell_at(i) + 36), expect[i].frame_alpha);
    // The preview of entry 12 + i is handed the cell's layer.
    EXPECT_EQ(u8(game::vacation::preview_request_address(1 + i) + 7), expect[i].layer);
  }
  EXPECT_EQ(f32(cell_at(3) + 76), 999.0f) << "a cell past the page is left alone";

  // The cursor stands on the selected cell: x + 1, y + the tab panel's offset.
  EXPECT_EQ(f32(kCursor + 12), 141.0f);
  EXPECT_EQ(f32(kCursor + 16), 34.0f);
  EXPECT_EQ(layer_count(5), 4u) << "the cursor, the selected frame, its mark and its preview";

  // Marks on entries 12 (kind 2) and 13 (kind 1, type 9) at x + scale x 10,
  // y + scale y x 20, in the cell's layer with its alpha.
  EXPECT_EQ(u8(cell_at(0) + 61), 6);
  EXPECT_EQ(f32(cell_at(0) + 48), 47.5f);
  EXPECT_EQ(f32(cell_at(0) + 52), 47.0f);
  EXPECT_EQ(u8(cell_at(0) + 56), 200);
  EXPECT_EQ(u8(cell_at(1) + 61), 5);
  EXPECT_EQ(f32(cell_at(1) + 52), 49.0f);
  EXPECT_EQ(u8(cell_at(1) + 56), 200);
  EXPECT_EQ(u8(cell_at(2) + 61), 0xEE) << "kind 0: no mark";

  // Entry 14's count (type 11) as a label anchored right and centred at
  // (40 + 0.75 x 40, 93 + (0.75 x 8 + 6)) = (70, 105).
  std::vector<DrawnText> counts;
  for (const DrawnText& t : texts())
    if (t.text != u"*") counts.push_back(t);
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[0].text, u"3");
  EXPECT_EQ(counts[0].x, 70.0f - 6.0f);
  EXPECT_EQ(counts[0].y, 105.0f - 6.0f);
  EXPECT_EQ(counts[0].colour, 0x64FFFFFFu) << "the faded cell's alpha 100";
  EXPECT_EQ(counts[0].layer, 6u);
}

// Marks by kind and item type, and the dimming of kinds outside 7 to 19 in
// modes 1 and 2 only: one cell per case on one page of 12.
TEST_F(VacInventoryGridTest, MarksAndDimmingFollowKindAndType) {
  set_current(0);
  set_layout(4, 12, 0.0f);
  struct Case {
    uint32_t kind;
    int16_t type;
    bool mark, dimmed;
  } cases[] = {
      {1, 9, true, true},   {1, 10, true, true},   {0, 9, false, true},  {1, 8, false, true},
      {3, 0, true, true},   {16, 16, true, false}, {0, 16, false, true}, {6, 0, false, true},
      {7, 0, false, false}, {19, 0, false, false}, {20, 0, false, true}, {2, 0, true, true},
  };
  for (uint32_t i = 0; i < 12; ++i) {
    set_item(100 + i, static_cast<uint16_t>(cases[i].type), 0xFFFF, 0);
    entries[{4, i}] = {cases[i].kind, 100 + i};
  }
  screen().counts[4] = 12;
  screen().selected = 0xFFFF;
  for (uint8_t mode : {1, 2, 4, 5, 0}) {
    SCOPED_TRACE(int{mode});
    for (uint32_t i = 0; i < 12; ++i) set_up_cell(i);
    screen().mode = mode;
    screen().byte156 = 48;  // the other modes: N = 12 - 48 + 48
    run_grid();
    for (uint32_t i = 0; i < 12; ++i) {
      SCOPED_TRACE(i);
      const bool dim = (mode == 1 || mode == 2) && cases[i].dimmed;
      EXPECT_EQ(cell(i).alpha.get(), dim ? 100.0f : 200.0f);
      EXPECT_EQ(u8(cell_at(i) + 61), cases[i].mark ? 6 : 0xEE);
    }
  }
}

// The scroll fade gets the row position as a signed 16-bit value: the
// truncated row step x row + offset, saturated at the 32-bit limit first.
TEST_F(VacInventoryGridTest, ScrollPositionIsSaturatedThenCutTo16Bits) {
  set_layout(1, 12, 0.0f);
  screen().mode = 4;
  screen().counts[4] = 3;
  screen().cell_offsets[0] = -5;
  screen().cell_offsets[1] = 3;
  // The rows slide out past (2 - 1) x 70000.5: a position of 70003 would
  // fade, 70003 - 65536 does not.
  leaving_rows(2, 0.5f);
  put_f32(kLayout + 16, 70000.5f);
  run_grid();
  EXPECT_EQ(cell(0).alpha.get(), 200.0f) << "-5";
  EXPECT_EQ(cell(1).alpha.get(), 200.0f) << "70003.5 truncated, low 16 bits";
  EXPECT_EQ(cell(2).alpha.get(), 200.0f) << "140001 cut to 8929";
  // From the second row on 1e10 saturates to 0x7FFFFFFF, cut to -1: not past
  // the slide's start; a position of 0x7FFFFFFF would fade.
  leaving_rows(1, 0.5f);
  put_f32(kLayout + 16, 1e10f);
  run_grid();
  EXPECT_EQ(cell(0).alpha.get(), 200.0f) << "-5";
  EXPECT_EQ(cell(1).alpha.get(), 200.0f) << "0x7FFFFFFF cut to 16 bits";
  EXPECT_EQ(cell(2).alpha.get(), 200.0f);
}

// An empty entry: no mark, no count, but its frame and preview placement.
TEST_F(VacInventoryGridTest, EmptyEntryShowsOnlyItsFrame) {
  set_current(0);
  screen().counts[4] = 1;
  screen().mode = 1;
  screen().selected = 0xFFFF;
  entries[{4, 0}] = {2, 0xFFFF};
  put_u16(game::vacation::preview_request_address(1) + 2, 0x42);
  run_grid();
  EXPECT_EQ(u8(cell_at(0) + 61), 0xEE);
  EXPECT_EQ(u8(cell_at(0) + 36), 50) << "0.5 x 200 x 0.5";
  EXPECT_EQ(u8(game::vacation::preview_request_address(1) + 7), 6);
  EXPECT_TRUE(texts().empty());
}

// States 5, 6, 7, 14 and 15 hide the cursor: the selected cell is drawn as
// any other.
TEST_F(VacInventoryGridTest, CursorHiddenInItsStates) {
  screen().counts[4] = 2;
  screen().mode = 4;
  screen().selected = 1;
  for (uint32_t state : {5u, 6u, 7u, 14u, 15u, 4u, 16u}) {
    SCOPED_TRACE(state);
    clear_drawn();
    screen().state = state;
    put_f32(kCursor + 12, -1.0f);
    run_grid();
    const bool shown = state == 4 || state == 16;
    EXPECT_EQ(cell(1).scale_x.get(), shown ? 1.0f : 0.75f);
    EXPECT_EQ(u8(cell_at(1) + 20), shown ? 5 : 6);
    EXPECT_EQ(f32(kCursor + 12), shown ? 141.0f : -1.0f);
    EXPECT_EQ(layer_count(5), shown ? 2u : 0u) << "the cursor and the selected frame";
  }
}

// Pages that show no cell, and the bounds of the page: the layout's cells
// per page, the twelve records, a layout without columns and a list index
// outside the count bytes.
TEST_F(VacInventoryGridTest, PageBounds) {
  struct Case {
    const char* what;
    int8_t page, count, list;
    uint8_t columns, per_page;
    uint32_t drawn;
  } cases[] = {
      {"entries end before the page", 1, 12, 4, 2, 12, 0},
      {"last page", 1, 17, 4, 2, 12, 5},
      {"layout's cells per page", 0, 30, 4, 2, 5, 5},
      {"no more than the twelve cells", 0, 30, 4, 2, 20, 12},
      {"no columns", 0, 30, 4, 0, 12, 0},
      {"list index past the count bytes", 0, 30, 15, 2, 12, 0},
      {"negative list index", 0, 30, -1, 2, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    // Cell 12 would be the cursor's record.
    for (uint32_t i = 0; i < 13; ++i) put_f32(cell_at(i) + 92, -1.0f);
    put_u8(0x8340F342, 1);
    screen().mode = 4;
    screen().page = c.page;
    screen().counts[4] = c.count;
    screen().list_index = c.list;
    set_layout(c.columns, c.per_page, 7.0f);
    EXPECT_EQ(run_grid(), 1);
    for (uint32_t i = 0; i < 13; ++i)
      EXPECT_EQ(f32(cell_at(i) + 92), i < c.drawn ? 200.0f : -1.0f) << i;
    EXPECT_EQ(u32(kRunning), static_cast<uint32_t>(12 * c.page) + c.drawn);
    EXPECT_EQ(u8(0x8340F342), 0);
  }
}

}  // namespace
}  // namespace velra::test
