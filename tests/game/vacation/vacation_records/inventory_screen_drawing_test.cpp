// The inventory screen's draw callback and its name plate: the states that
// draw nothing, the name shown for the selected entry, the fade of every
// element with the window's open level, the two layouts, the page
// indicators and the plate with its preview rectangle.
#include "inventory_fixture.h"
#include "ui/drawing_2d/layout_walk_probe.h"
#include "vacation/vacation_records/vacation_visit_state.h"

namespace velra::test {
namespace {

constexpr uint32_t kWindow = 0x83E50000;
constexpr uint32_t kPlate = 0x83973FE8;
constexpr uint32_t kTabPanel = 0x8397403C, kNumberPanel = 0x839740C0;
constexpr uint32_t kPrevious = 0x83974070, kNext = 0x839740F0;
constexpr uint32_t kPresenting = 0x833BB6AE;
constexpr uint32_t kRotation = 0x8340F2A4;  // one of the presentation words the reset clears
constexpr uint32_t kOtherGirlText = 0x823E74B0;
constexpr uint32_t kName = 0x83E60000;

class VacInventoryScreenTest : public VacInventoryFixture {
 protected:
  void SetUp() override {
    VacInventoryFixture::SetUp();
    put_f32(0x82194838, 0.875f);  // name scale
    put_f32(0x8219484C, 300.0f);  // plate x, single list
    put_f32(0x82194850, 200.0f);  // plate y, single list
    put_f32(0x83DA3B64, 44.0f);   // single-list y
    put_f32(0x821947EC, 12.0f);
    put_f32(0x821947F0, 2.5f);
    put_f32(0x821947F4, 90.0f);
    put_f32(0x821947F8, 70.0f);
    put_f32(0x82E53FA4, 16.0f);
    put_f32(0x82E53FA8, 4.0f);
    put_wide(kOtherGirlText, u"?");
    put_wide(kName, u"Hat");
    set_item(9, 3, 0xFFFF, 0);
    put_u32(kItemRecords + 32 * 9 + 28, 2);  // name text 2
    put_u32(0x82E55B08 + 4 * (9 * 2), kName);
    ctx.r3 = kPlate + 36;
    ctx.r4 = 0x822A761C;
    ctx.r5 = ctx.r6 = ctx.r7 = ctx.r8 = ctx.r10 = 0;
    sub_82432818(ctx, base);
    put_u8(kPlate + 56, 0x50);
    put_u8(kPlate + 58, 0x5A);
    put_u8(kPlate + 59, 0xA3);
    screen().list_index = 1;
    screen().selected = 7;
    put_f32(kWindow + 16, 1.0f);
  }
  int32_t draw() {
    place_entries();
    ctx.r3 = kWindow;
    ctx.r4 = kScreen;
    sub_826C7300(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

TEST_F(VacInventoryScreenTest, StatesWithoutDrawing) {
  for (uint32_t state : {19u, 29u}) {
    SCOPED_TRACE(state);
    calls.clear();
    screen().state = state;
    put_u32(kRotation, 0x1234);
    put_u8(kPresenting, 0);
    EXPECT_EQ(draw(), 1);
    EXPECT_EQ(u32(kRotation), 0u) << "the presentation is reset";
    EXPECT_EQ(u8(kPresenting), 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(drawn_2d(base).empty());
  }
}

// The plate's text and scale for the selected entry (list 1, entry 7).
TEST_F(VacInventoryScreenTest, NameOfTheSelectedItem) {
  struct Case {
    const char* what;
    uint32_t id, kind, state, girl;
    uint32_t text;
    float scale;
  } cases[] = {
      {"an item of her own list", 9, 2, 0, 3, kName, 0.875f},
      {"no entry", 0xFFFF, 2, 0, 3, 0x822A761C, 0.875f},
      {"state 11", 9, 2, 11, 3, 0x822A761C, 0.875f},
      {"state 16", 9, 2, 16, 3, 0x822A761C, 0.875f},
      {"state 17", 9, 2, 17, 3, kName, 0.875f},
      {"kind 13: girl 3's", 9, 13, 0, 3, kName, 0.875f},
      {"kind 12: another girl's", 9, 12, 0, 3, kOtherGirlText, 1.0f},
      {"no girl current: no row, no entry", 9, 10, 0, 255, 0x822A761C, 0.875f},
      {"kind 19: always another's", 9, 19, 0, 8, kOtherGirlText, 1.0f},
      {"kind 20", 9, 20, 0, 3, kName, 0.875f},
      {"id past the items", 794, 2, 0, 3, 0x822A761C, 0.875f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_current(c.girl);
    entries = {{{1, 7}, {c.kind, c.id}}};
    placed.clear();
    screen().state = c.state;
    put_f32(kPlate + 64, -1.0f);
    put_f32(kPlate + 68, -1.0f);
    EXPECT_EQ(draw(), 1);
    EXPECT_EQ(u32(kPlate + 40), c.text);
    EXPECT_EQ(f32(kPlate + 64), c.scale);
    EXPECT_EQ(f32(kPlate + 68), c.scale);
    EXPECT_EQ(u8(kPlate + 58), 0x0A) << "alignment nibble cleared";
    EXPECT_EQ(u8(kPlate + 59), 0xB3);
    EXPECT_EQ(u8(kPresenting), 0);
  }
}

// The window's open level through a byte: W +16 x 255 truncated to its low
// 8 bits, times the byte-to-level factor 0.5, reaches every record's fade.
TEST_F(VacInventoryScreenTest, EverythingFadesWithTheOpenLevel) {
  struct Case {
    float level;
    float fade;
  } cases[] = {
      {1.0f, 127.5f},  // 255 x 0.5
      {0.5f, 63.5f},   // 127.5 truncated to 127
      {1.5f, 63.0f},   // 382 -> its low byte 126, not a clamp at 255
      {0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    put_f32(kWindow + 16, c.level);
    draw();
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(f32(cell_at(i) + 104), c.fade) << i;
    EXPECT_EQ(f32(kPlate + 80), c.fade);
    EXPECT_EQ(f32(kTabPanel + 44), c.fade);
    EXPECT_EQ(f32(kNumberPanel + 44), c.fade);
    EXPECT_EQ(f32(kPrevious + 76), c.fade);
    EXPECT_EQ(f32(kNext + 76), c.fade);
    // The alpha bytes: the low byte of the truncated fade x 255.
    const auto byte = static_cast<uint8_t>(static_cast<int32_t>(c.fade * 255.0f));
    EXPECT_EQ(u8(kCursor + 36), byte);
    EXPECT_EQ(u8(kPlate + 16), byte);
    EXPECT_EQ(u8(kPlate + 20), byte);
    EXPECT_EQ(u8(kPlate + 36 + 16), byte);
  }
}

// Mode 1 moves the cells, plate, indicators and tab panel to the single-list
// layout, draws the tab panel alone and no number panel and keeps S +250;
// the other modes draw the tabs and the number panel and clear S +250.
TEST_F(VacInventoryScreenTest, SingleListLayoutAgainstTheTabbedOne) {
  // The tab row's title (drawn with the tabs only) and list 1's tab.
  constexpr uint32_t kTabsTitle = 0x00190083, kTab1 = 0x83E7F000;
  watch_layout(base, kTabsTitle, 0);
  put_u32(kSheet + 4 * 0x89, kTab1);
  for (uint8_t mode : {1, 0, 2}) {
    SCOPED_TRACE(int{mode});
    calls.clear();
    put_u8(kTab1 + 27, 0);
    put_f32(kTabPanel, -1.0f);
    for (uint32_t i = 0; i < 12; ++i) put_f32(cell_at(i) + 100, -1.0f);
    put_f32(kNumberPanel, -1.0f);
    screen().mode = mode;
    screen().indicator_y = 9;
    draw();
    const bool single = mode == 1;
    const auto title = calls_to(kLayoutWalk);
    ASSERT_EQ(title.size(), single ? 0u : 1u) << "the tabs are drawn";
    if (!single) {
      EXPECT_EQ(static_cast<uint32_t>(title[0].r3), kTabsTitle);
    }
    EXPECT_EQ(u8(kTab1 + 27), single ? 0 : 0x20) << "the tab of the list shown";
    EXPECT_NE(f32(kTabPanel), -1.0f) << "the tab panel is placed";
    EXPECT_EQ(screen().indicator_y.get(), single ? 9 : 0);
    EXPECT_EQ(f32(kNumberPanel) != -1.0f, !single) << "the number panel is drawn";
    EXPECT_EQ(f32(cell_at(11) + 100), single ? 44.0f : -1.0f);
    if (single) {
      EXPECT_EQ(f32(kPlate + 72), 300.0f);
      EXPECT_EQ(f32(kPlate + 76), 200.0f);
      for (uint32_t image : {kPrevious, kNext}) {
        EXPECT_EQ(f32(image + 68), 300.0f);
        EXPECT_EQ(f32(image + 72), 44.0f);
      }
      EXPECT_EQ(f32(kTabPanel + 40), 44.0f);
    }
  }
}

// The previous-page indicator on pages after the first, the next-page one
// before the last (the page count read unsigned).
TEST_F(VacInventoryScreenTest, PageIndicators) {
  struct Case {
    int8_t page;
    uint8_t pages;
    bool previous, next;
  } cases[] = {{0, 3, false, true},  {2, 3, true, false},  {1, 3, true, true},
               {0, 1, false, false}, {0, 0, false, false}, {5, 200, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.page} << "/" << int{c.pages});
    put_f32(kPrevious + 12, -1.0f);
    put_f32(kNext + 12, -1.0f);
    screen().page = c.page;
    screen().pages = c.pages;
    draw();
    EXPECT_EQ(f32(kPrevious + 12) != -1.0f, c.previous);
    EXPECT_EQ(f32(kNext + 12) != -1.0f, c.next);
  }
}

// The plate at its base plus the image offsets, and the preview rectangle
// with its y truncated to a whole number; the preview routine is queued in
// layer 5 only when asked for.
TEST_F(VacInventoryScreenTest, NamePlateAndPreviewRectangle) {
  for (uint32_t queue : {1u, 0u}) {
    SCOPED_TRACE(queue);
    clear_drawn();
    put_f32(kPlate + 72, 100.0f);
    put_f32(kPlate + 76, 10.75f);
    put_f32(kPlate + 80, 0.5f);
    put_u32(kPlate + 40, kName);
    put_u8(kPlate + 58, 0x00);
    put_u8(kPlate + 59, 0xB0);  // drawn as a plain text
    ctx.r3 = kPlate;
    ctx.r4 = queue;
    sub_826C7FA8(ctx, base);
    EXPECT_EQ(f32(kPlate + 0), 112.0f);
    EXPECT_EQ(f32(kPlate + 4), 13.25f);
    EXPECT_EQ(f32(kPlate + 44), 116.0f);
    EXPECT_EQ(f32(kPlate + 48), 14.75f);
    EXPECT_EQ(u8(kPlate + 16), 127);
    EXPECT_EQ(u8(kPlate + 20), 127);
    EXPECT_EQ(u32(kPlate + 52), 0x7FFFFFFFu) << "only the name's alpha byte changes";
    const auto& rect = game::vacation::visit_state(base).preview_rect;
    EXPECT_EQ(rect[0].get(), 12.0f);
    EXPECT_EQ(rect[1].get(), 13.0f);
    EXPECT_EQ(rect[2].get(), 90.0f);
    EXPECT_EQ(rect[3].get(), 70.0f);
    std::vector<Drawn2D> hooks;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.kind == 3) hooks.push_back(d);
    ASSERT_EQ(hooks.size(), queue);
    if (queue != 0) {
      EXPECT_EQ(u32(hooks[0].at + 4), 0x826B88E8u);
      EXPECT_EQ(u32(hooks[0].at + 8), 0u);
      EXPECT_EQ(hooks[0].layer, 5u);
    }
    bool named = false;
    for (const DrawnText& t : drawn_texts(base)) named = named || t.text == u"Hat";
    EXPECT_TRUE(named);
  }
}

}  // namespace
}  // namespace velra::test
