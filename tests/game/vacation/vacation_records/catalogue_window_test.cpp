// The catalogue window: the open callback's layout callbacks, the per-frame
// drawing (cells of the page with their markers, positions, spring scales and
// cursor highlight; the tabs; the cursor item's name; the fade; the page
// arrows) and the two layout callbacks (the preview command, the cell names
// split on their line-break markers).
#include <string>
#include <vector>

#include "core/items/items.h"
#include "loaded_2d_slots.h"
#include "ui/drawing_2d/draw_list_fixture.h"
#include "vacation/vacation_records/catalogue_window.h"

namespace velra::test {
namespace {

namespace v = game::vacation;
namespace d2 = game::drawing_2d;

constexpr uint32_t kWindow = 0x833B8F64;
// Each sheet is a table of 256 element pointers, and the elements it points to are 64 bytes apart.
constexpr uint32_t kSheet25 = 0x83E40000, kSheet50 = 0x83E41000;
constexpr uint32_t kElements25 = 0x83E60000, kElements50 = 0x83E50000;
constexpr uint32_t kLayoutRecord = 0x83E70000, kTabs = 0x83E71000, kGeometry = 0x83E72000;
constexpr uint32_t kFrames = 0x83E73000, kGrid = 0x83E74000;
constexpr uint32_t kItemRecords = 0x83500000;
constexpr uint32_t kCellDraw = 0x82500100, kPageDraw = 0x82500110, kFrameDraw = 0x82500120;
constexpr uint32_t kOne = 0x82063DE0, kBlink = 0x821CD814, kTabScale = 0x82064468;
constexpr uint32_t kLevelToByte = 0x82289470, kByteToLevel = 0x82003290;
constexpr uint32_t kGrowth = 0x821CD6DC;
constexpr uint32_t kFrameWord = 0x834A3250;
constexpr uint32_t kUnseen = 0x823E7490, kEmpty = 0x822A761C;
constexpr uint32_t kBuffer = 0x83973CD8;

// What a cell element saw when the layout drawer reached it.
struct Cell {
  int32_t position;
  float x, y, scale, alpha;
  bool owned, seen, highlight;
  // Read from element 5 for each cell, whether or not its owned marker shows, so it only means
  // something when `owned` is true.
  uint8_t owned_sheet;
};

// Builds two layout sheets, one page grid and small item tables in guest memory, then runs the
// window's drawing through `frame()`. Fake callbacks on three elements record what the layout
// drawer reaches, and the tests compare those records with the state and elements left behind.
class VacCatalogueTest : public Draw2DListFixture {
 protected:
  void SetUp() override {
    Draw2DListFixture::SetUp();
    put_u32(d2::kUiLayoutTable + 4 * 25, kSheet25);
    put_u32(d2::kUiLayoutTable + 4 * 50, kSheet50);
    for (uint32_t w = 0; w < 256; ++w) {
      put_u32(kSheet25 + 4 * w, kElements25 + 64 * w);
      put_u32(kSheet50 + 4 * w, kElements50 + 64 * w);
    }
    // Cells, the page counter and the frame are callback elements here, so
    // that the test sees when the frame draws them.
    callback_element(39, kCellDraw);
    callback_element(20, kPageDraw);
    callback_element(36, kFrameDraw);
    // The cells share one layout block and one set of marker elements, so their values have to be
    // copied during the callback. After the frame only the values left last could be read.
    fake(kCellDraw, [this](PPCContext&, uint8_t*) {
      const d2::UiLayoutFrame& block = d2::layout_frame(base);
      cells.push_back({state().drawn_position, block.x, block.y, block.scale_x, block.alpha_factor,
                       marker(element50(5)), marker(element50(6)), marker(element50(3)),
                       u8(element50(5) + 23)});
      EXPECT_EQ(block.scale_x, block.scale_y);
    });
    // The text is copied at draw time because the cell names are written to the same buffer.
    fake(kPageDraw, [this](PPCContext&, uint8_t*) { page_text = wide(kBuffer); });
    fake(kFrameDraw, [this](PPCContext&, uint8_t*) { ++frames; });
    // Seven codes with sheet 50 (0x32) in the high half and elements 0x30 to 0x36 in the low half.
    // The tab test checks the first and the last of them.
    for (uint32_t k = 0; k < 7; ++k) put_u32(0x82E71F30 + 4 * k, 0x00320030 + k);
    put_u32(0x82C08E90, kLayoutRecord);
    put_u32(kLayoutRecord, kTabs);
    put_u32(kLayoutRecord + 4, kGeometry);
    put_u32(kLayoutRecord + 8, kFrames);
    put_f32(kOne, 1.0f);
    put_f32(kBlink, 1.5f);
    put_f32(kTabScale, 0.5f);
    put_f32(kLevelToByte, 255.0f);
    // A power of two keeps the expected alpha values exact, so the tests can compare floats for
    // equality.
    put_f32(kByteToLevel, 1.0f / 256.0f);
    put_f32(kGrowth, 1.25f);
    put_f32(0x82C0AB54, 0.5f);   // spring stiffness
    put_f32(0x82C0AB50, 0.25f);  // damping
    put_wide(0x823E7498, u"%d/%d");
    put_wide(0x823E74A8, u"@|");
    put_wide(kUnseen, u"??");
    for (uint32_t id = 0; id < 794; ++id) put_u32(0x82BEB0F0 + 4 * id, kItemRecords + 32 * id);
    put_u32(0x82E53FE4, 0x83600000);
    // An identity map: code 4, stored in the next line, stays girl 4 in all the per-girl tables
    // below.
    for (uint32_t g = 0; g < 9; ++g) put_u8(game::items::kGirlCodeMap + g, static_cast<uint8_t>(g));
    put_u8(game::items::kGameStateBlock + 12561, 4);  // girl 4
    // Geometry of list 1: origin (100, 50), steps 10 and 30.
    const int16_t geometry[4] = {100, 50, 10, 30};
    // Each list has 8 bytes of geometry from +12 on, so list 1 starts at +20, in the order X
    // origin, Y origin, X step, Y step.
    for (uint32_t k = 0; k < 4; ++k) put_u16(kGeometry + 12 + 8 + 2 * k, geometry[k]);
    put_u8(kGrid + 21, 4);
    state().layout_block = kGrid;
    state().group = 1;
    state().transition = 128;
    // Slot 255 means the cell has no spring and keeps its plain scale. The factors run from 1 to
    // 20, so each cell gets its own x, and even cell 0 shows the X step.
    for (uint32_t c = 0; c < 20; ++c) {
      state().cell_slots[c] = 255;
      state().cell_factors[c] = static_cast<int16_t>(c + 1);
    }
    // 0.5 x 255 = 127.5, which is cut to 127.
    put_f32(kWindow + 16, 0.5f);  // opacity byte 127
    set_list(1, 0, 45);
  }

  v::CatalogueWindowState& state() {
    return guest::at<v::CatalogueWindowState>(base, v::kCatalogueWindowState);
  }
  uint32_t element50(uint32_t e) const { return kElements50 + 64 * e; }
  uint32_t element25(uint32_t e) const { return kElements25 + 64 * e; }
  bool marker(uint32_t element) const { return (u8(element + 27) & 0x20) != 0; }
  // Turns an element of sheet 50 into one that calls `function` when drawn. The address must be
  // one registered with `fake`.
  void callback_element(uint32_t e, uint32_t function) {
    put_u16(element50(e), 12);
    put_u16(element50(e) + 2, 0x401);
    put_u32(element50(e) + 4, function);
  }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::u16string wide(uint32_t a) const { return guest::read_wstring(base, a); }
  // List `list` holds `count` items starting at id `first` + 0, 1, ...
  void set_list(uint32_t list, uint16_t first, int16_t count) {
    put_u16(v::kCatalogueHeads + 4 * list, 10);
    for (int16_t k = 0; k < count; ++k) put_u16(v::kCatalogueIds + 2 * (10 + k), first + k);
    state().item_counts[list] = count;
  }
  // The current girl's (girl 4's) two state bits of an item (1 seen, 3 owned).
  void set_known(uint32_t id, uint32_t bits) { put_u32(0x83600000 + 4 * id, bits << 8); }
  // The item's name text, through its definition's text id.
  void set_name(uint32_t id, uint32_t text, std::u16string_view name) {
    put_u32(kItemRecords + 32 * id + 28, id);
    put_u32(0x82E55B08 + 36 * id, text);
    put_wide(text, name);
  }
  // Draws one frame and gives the callback's result. The cells and the frame count start afresh,
  // but `page_text` keeps its old value if the counter is not drawn.
  int32_t frame() {
    cells.clear();
    frames = 0;
    ctx.r3 = kWindow;
    ctx.r4 = v::kCatalogueWindowState;
    sub_826C5FE0(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }

  std::vector<Cell> cells;
  std::u16string page_text;
  int frames = 0;
};

// Pages hold 20 cells, so page 2 starts at position 40 and 45 items leave 5 cells.
TEST_F(VacCatalogueTest, LastPageDrawsOnlyTheRemainingItems) {
  state().page = 2;
  state().page_count = 3;
  EXPECT_EQ(frame(), 1);
  ASSERT_EQ(cells.size(), 5u);
  for (uint32_t c = 0; c < 5; ++c) {
    EXPECT_EQ(cells[c].position, 40 + static_cast<int32_t>(c));
    // x = X0 + XS x factor; y = Y0 + the integer part of YS x row + column.
    EXPECT_EQ(cells[c].x, 100.0f + 10.0f * static_cast<float>(c + 1));
    // With four columns, cell 3 is row 0, column 3: 50 + 0 + 3 = 53. Cell 4 is row 1, column 0: 50
    // + 30 + 0 = 80.
    const float y = c < 4 ? 50.0f + static_cast<float>(c) : 80.0f;
    EXPECT_EQ(cells[c].y, y) << c;
    EXPECT_EQ(cells[c].scale, 1.0f);
    EXPECT_EQ(cells[c].alpha, 63.0f / 256.0f) << "fade 127 x grid 128";
  }
  // The position ends one past the last cell drawn, and the page number is shown counting from 1.
  EXPECT_EQ(state().drawn_position, 45);
  EXPECT_EQ(page_text, u"3/3");
  EXPECT_EQ(frames, 1);
  // The block is left with the window's fade alone, without the grid's 128 that dimmed the cells.
  EXPECT_EQ(d2::layout_frame(base).alpha_factor, 127.0f / 256.0f);
  EXPECT_EQ(d2::layout_frame(base).scale_x, 1.0f);

  state().page = 0;  // a full page stops at 20 cells
  frame();
  EXPECT_EQ(cells.size(), 20u);
  put_u8(kGrid + 21, 0);  // no columns: no cells
  frame();
  EXPECT_TRUE(cells.empty());
}

TEST_F(VacCatalogueTest, MarkersFollowWhatTheGirlKnows) {
  // Items 0 to 5 of list 1 (ids 300 to 305), one page.
  set_list(1, 300, 6);
  set_known(300, 3);  // owned, her flag for item 300 set: sheet 3
  // Each girl has 40 bytes of item flags. Item 300 is byte 37, bit 4 of girl 4's row.
  put_u8(0x83989F05 + 40 * 4 + 300 / 8, 1 << (300 % 8));
  set_known(301, 3);  // owned, liked: the list's sheet
  // The liked bytes start at +18 of the item record, one per girl, so girl 4's is at +22.
  put_u8(kItemRecords + 32 * 301 + 18 + 4, 1);
  set_known(302, 3);                 // owned, not liked: sheet 3
  set_known(303, 1);                 // seen
  // Value 1 lies in girl 0's pair, so for girl 4 the item is neither seen nor owned and no marker
  // shows.
  put_u32(0x83600000 + 4 * 304, 1);  // another girl's bit only
  state().position = 303;            // not a position of this page
  // 9 is none of the expected sheets, so a sheet byte that was not written stands out.
  for (uint32_t e : {5u, 6u}) put_u8(element50(e) + 23, 9);
  frame();
  ASSERT_EQ(cells.size(), 6u);
  struct Expect {
    bool owned, seen;
    uint8_t sheet;
  } expect[6] = {{true, false, 3}, {true, false, 1},  {true, false, 3},
                 {false, true, 3}, {false, false, 3}, {false, false, 3}};
  for (uint32_t c = 0; c < 6; ++c) {
    EXPECT_EQ(cells[c].owned, expect[c].owned) << c;
    EXPECT_EQ(cells[c].seen, expect[c].seen) << c;
    // The table's sheet for cells without the owned marker is only a filler and is not compared.
    if (expect[c].owned) {
      EXPECT_EQ(cells[c].owned_sheet, expect[c].sheet) << c;
    }
  }
  // List 0 leaves the owned marker's sheet alone.
  state().group = 0;
  // Item 301 is owned and liked, the case that got the list's sheet above, yet in list 0 the 9 has
  // to survive.
  set_list(0, 301, 1);
  put_u8(element50(5) + 23, 9);
  frame();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_TRUE(cells[0].owned);
  EXPECT_EQ(cells[0].owned_sheet, 9);
}

TEST_F(VacCatalogueTest, CursorCellAndNameUnlessBusy) {
  set_list(1, 400, 3);
  set_known(401, 1);
  set_name(401, 0x83E80000, u"Shell");
  state().position = 1;
  // Screens 2 and 7 show the cursor, while 3 and 6 count as busy: they blank the name and light no
  // cell. Cursor 2 is item 402, which is unknown, so its cell is lit but the name is the
  // placeholder.
  struct Case {
    uint32_t screen;
    uint16_t cursor;
    uint32_t text;
    bool highlight;
  } cases[] = {{2, 1, 0x83E80000, true},
               {7, 1, 0x83E80000, true},
               {2, 2, kUnseen, true},
               {3, 1, kEmpty, false},
               {6, 1, kEmpty, false}};
  for (const Case& c : cases) {
    state().state = c.screen;
    state().position = static_cast<uint16_t>(c.cursor);
    frame();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(u32(element50(38) + 4), c.text) << c.screen;
    for (uint32_t k = 0; k < 3; ++k) {
      const bool lit = c.highlight && k == c.cursor;
      EXPECT_EQ(cells[k].highlight, lit) << c.screen << " " << k;
      EXPECT_EQ(cells[k].scale, lit ? 1.25f : 1.0f);
    }
  }
}

TEST_F(VacCatalogueTest, SpringSlotsStepOncePerDrawnCell) {
  state().cell_slots[1] = 5;
  const uint32_t s = 0x83C0ED30 + 16 * 5;
  put_f32(s + 4, 2.0f);   // speed
  put_f32(s + 8, 1.0f);   // value
  put_f32(s + 12, 9.0f);  // target
  // This constant is also the spring's time step: 3.5 x 0.5 = 1.75 and 3.75 x 0.5 = 1.875. The
  // value moves by the new speed; the old speed of 2 would give only 2.0.
  put_f32(kByteToLevel, 0.5f);
  state().position = 30;  // no cell of this page
  frame();
  // a = 8 x 0.5 - 0.25 x 2 = 3.5; speed = 2 + 1.75; value = 1 + 1.875.
  EXPECT_EQ(f32(s), 3.5f);
  EXPECT_EQ(f32(s + 4), 3.75f);
  EXPECT_EQ(f32(s + 8), 2.875f);
  // The cell is drawn with the value after the step, so the spring moves before its cell is drawn.
  EXPECT_EQ(cells.at(1).scale, 2.875f);
  EXPECT_EQ(cells.at(0).scale, 1.0f);
}

TEST_F(VacCatalogueTest, TabsBlinkAndMarkTheSelectedList) {
  // Nine different pairs show which entries are read: with list 1 selected, the three tabs take
  // entries 3 to 5.
  for (uint32_t k = 0; k < 9; ++k) {
    put_u16(kTabs + 8 + 4 * k, static_cast<uint16_t>(10 * k));
    put_u16(kTabs + 10 + 4 * k, static_cast<uint16_t>(-static_cast<int32_t>(k)));
  }
  // The tab elements run downwards: 158 is list 0, 156 list 1 and 154 list 2.
  const uint32_t tabs[3] = {element25(158), element25(156), element25(154)};
  for (uint32_t frame_word : {0u, 1u}) {
    put_u32(kFrameWord, frame_word);
    frame();
    // Frame word 1 gives the plain 1.0 and 0 the blink factor 1.5. In word +28 an unselected tab
    // multiplies it by the tab scale: 1.5 x 0.5 = 0.75.
    const float blink = frame_word == 1 ? 1.0f : 1.5f;
    for (uint32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(f32(tabs[k] + 12), 10.0f * static_cast<float>(3 + k));
      EXPECT_EQ(f32(tabs[k] + 16), -static_cast<float>(3 + k));
      EXPECT_EQ(f32(tabs[k] + 24), k == 1 ? 1.0f : 0.5f);
      EXPECT_EQ(f32(tabs[k] + 28), k == 1 ? blink : blink * 0.5f);
    }
    EXPECT_EQ(f32(element50(7) + 28), blink);
    EXPECT_EQ(f32(element50(19) + 28), blink);
    EXPECT_EQ(u8(element50(0x30) + 23), 1) << "the list elements show list 1";
    EXPECT_EQ(u8(element50(0x36) + 23), 1);
  }
}

// The first page has only the arrow with sprite 332, the last only 331, and a middle page draws
// both with 332 last. A single page has none.
TEST_F(VacCatalogueTest, ArrowsByPage) {
  struct Case {
    int8_t page;
    uint8_t pages;
    size_t arrows;
    uint32_t last;  // sprite of the last one drawn
  } cases[] = {{0, 1, 0, 0}, {0, 2, 1, 332}, {1, 2, 1, 331}, {1, 3, 2, 332}};
  for (const Case& c : cases) {
    // A fresh list for each case, so that the arrows of earlier cases are not counted.
    set_up_list(16, 64, 0x1000);
    state().page = c.page;
    state().page_count = c.pages;
    const uint32_t sp = guest::r32(ctx.r1);
    frame();
    EXPECT_EQ(layer_commands(3).size(), c.arrows) << int{c.page} << " of " << int{c.pages};
    if (c.arrows == 0) continue;
    // The arrow record lies in the callback's own stack frame, 0x80 bytes below the stack pointer
    // taken before the call. It is read after the return, and both arrows share it, so only the
    // last one can be checked.
    const uint32_t arrow = sp - 0x80 + 0x50;  // the callback's frame for the arrows
    EXPECT_EQ(u32(arrow + 4), c.last);
    EXPECT_EQ(u32(arrow + 36), 0x7FFFFFFFu) << "fade byte 127";
  }
}

TEST_F(VacCatalogueTest, OpenInstallsTheLayoutCallbacks) {
  ctx.r3 = kWindow;
  ctx.r4 = v::kCatalogueWindowState;
  sub_826C6E00(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  // Word +4 takes the function and word +8 its argument. These are the two callbacks the tests
  // below call directly.
  EXPECT_EQ(u32(element50(37) + 4), 0x826C6E40u);
  EXPECT_EQ(u32(element50(37) + 8), v::kCatalogueWindowState);
  EXPECT_EQ(u32(element50(40) + 4), 0x826C6E98u);
  EXPECT_EQ(u32(element50(40) + 8), v::kCatalogueWindowState);
}

TEST_F(VacCatalogueTest, PreviewCallbackQueuesOnceTheSheetIsLoaded) {
  auto preview = [this] {
    // A fresh draw list for each call, so the result holds only what that call queued.
    set_up_list(16, 64, 0x1000);
    ctx.r3 = v::kCatalogueWindowState;
    sub_826C6E40(ctx, base);
    return layer_commands(3);
  };
  set_up_free_load_queue(base);
  put_u32(d2::kResource2DRefTables + 4 * 25, 0x83E32000);
  put_u32(0x83E32000, 0x1111);
  place_2d_slot(base, 25, 0x83E33000, 0x420, 0x40500000);
  EXPECT_TRUE(preview().empty()) << "placed but not loaded";
  put_loaded_resource(base, 0x420, 0x40500000, 0x1000);
  const std::vector<uint32_t> queued = preview();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(u8(queued[0]), 3) << "a callback command";
  EXPECT_EQ(u32(queued[0] + 4), 0x826B8970u);
  EXPECT_EQ(u32(queued[0] + 8), 0x83971378u);
  // A nonzero word here holds the command back even though the sheet is now loaded.
  put_u32(0x83DC8C9C, 1);
  EXPECT_TRUE(preview().empty());
}

TEST_F(VacCatalogueTest, CellNamesSplitOnTheirLineMarkers) {
  // The y of a one-line name. The cases expect 18 more for two lines and 9 more for three or four.
  put_u16(0x821948A0, 40);
  state().group = 0;
  set_list(0, 500, 1);
  set_known(500, 1);
  // A name without a marker goes to element 41, which points at the original text. One with
  // markers goes to element 42, which points at the buffer where each two-character "@|" has
  // become one newline.
  struct Case {
    std::u16string_view name;
    uint32_t element;
    std::u16string shown;
    float y;
  } cases[] = {{u"Sea glass", 41, u"", 40.0f},
               {u"Sea@|glass", 42, u"Sea\nglass", 58.0f},
               {u"A@|B@|C", 42, u"A\nB\nC", 49.0f},
               {u"A@|B@|C@|D", 42, u"A\nB\nC\nD", 49.0f}};
  for (const Case& c : cases) {
    set_name(500, 0x83E80000, c.name);
    // All cases use the same text address and buffer, so a pointer left by an earlier case would
    // pass unnoticed if it were not cleared.
    for (uint32_t e : {41u, 42u}) put_u32(element50(e) + 4, 0);
    state().drawn_position = 0;
    // Unusual values, so that a scale or layer the callback changed and did not put back would
    // show.
    d2::layout_frame(base).scale_x = 3.0f;
    d2::layout_frame(base).layer = 7;
    ctx.r3 = v::kCatalogueWindowState;
    sub_826C6E98(ctx, base);
    EXPECT_EQ(u32(element50(c.element) + 4), c.element == 41 ? 0x83E80000u : kBuffer);
    if (c.element == 42) {
      EXPECT_EQ(wide(kBuffer), c.shown);
    }
    EXPECT_EQ(f32(element50(c.element) + 12), c.y) << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(u8(element50(c.element) + 23) & 0x10, 0x10);
    EXPECT_EQ(d2::layout_frame(base).scale_x, 3.0f) << "scales restored";
    EXPECT_EQ(d2::layout_frame(base).layer, 7);
  }
  // An unseen item shows the placeholder; other lists and a busy screen
  // show no names.
  set_known(500, 0);
  sub_826C6E98(ctx, base);
  EXPECT_EQ(u32(element50(41) + 4), kUnseen);
  for (uint32_t e : {41u, 42u}) put_u32(element50(e) + 4, 0);
  // Each condition is tried alone: a busy screen with list 0, then an idle screen with list 1. The
  // cleared pointers must stay 0 through both.
  state().state = 4;
  ctx.r3 = v::kCatalogueWindowState;
  sub_826C6E98(ctx, base);
  state().state = 0;
  state().group = 1;
  ctx.r3 = v::kCatalogueWindowState;
  sub_826C6E98(ctx, base);
  EXPECT_EQ(u32(element50(41) + 4), 0u);
  EXPECT_EQ(u32(element50(42) + 4), 0u);
}

}  // namespace
}  // namespace velra::test
