// The option popup: its build (geometry, item list by the frame's previous
// style, the focused item's descriptor), its scroll-up step and row fade.
#include "option_test_support.h"
#include "ui/window_manager/ui_menu.h"

namespace velra::test {
namespace {

using namespace game::ui;

// Runs guest routines on a popup at a fixed guest address and reads the results back from memory.
// SetUp writes the frame's content rectangle and the float constants, and build() adds the
// previous style before running the build. The scroll and fade tests skip the build, write the
// popup fields they need themselves and pass the row or y in r4.
constexpr uint32_t kPopup = 0x833BB368;
constexpr uint32_t kPopupItems = 0x833B9E78;
constexpr uint32_t kOptions = 0x82C0A298;
constexpr uint32_t kFocusCallback = 0x82500000;

// Descriptors lie 112 bytes apart, so option(2) is 0x82C0A298 + 224 = 0x82C0A378.
uint32_t option(uint32_t n) { return kOptions + 112 * n; }

class OptionPopupTest : public OptionFixtureBase {
 protected:
  void SetUp() override {
    OptionFixtureBase::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x823EB984, 0.25f);  // K
    put_f32(0x82200B4C, 40.0f);  // c1
    put_f32(0x820BD90C, 0.5f);   // c2
    put_f32(0x8228B9D8, 5.0f);   // c3
    auto& frame = guest::at<UiMenuFrame>(base, kMenuFrame);
    // The popup drops the fraction: 100.7 gives left 100.
    frame.content_x = 100.7f;
    frame.content_y = 50.0f;
    frame.content_width = 400.0f;
    frame.content_height = 300.0f;
  }
  uint32_t item(uint32_t slot) const { return kPopupItems + 152 * slot; }
  void build(int32_t previous_style) {
    guest::at<UiMenuFrame>(base, kMenuFrame).previous_style = previous_style;
    sub_824CBA30(ctx, base);
  }
  // The routine's result in r3 picks the descriptor, counted from 7, so the expected value follows
  // that routine instead of being fixed here.
  uint32_t language_option() {
    sub_824C8898(ctx, base);
    return option(7 + guest::r32(ctx.r3));
  }
};

TEST_F(OptionPopupTest, BuildFillsGeometryAndTheItemsOfTheStyle) {
  // These start non-zero so that the zeros expected below can only come from the build.
  put_u16(kMenuCounter, 9);
  put_u16(kMenuCounterStep, 3);
  put_u32(kPopup + 136, 0x1234);  // cleared by the build
  build(6);
  const auto& p = guest::at<UiMenu>(base, kPopup);
  EXPECT_EQ(p.row_count, 16);
  EXPECT_EQ(p.rows_built, 8);
  EXPECT_EQ(p.left, 100);
  EXPECT_EQ(p.row_width, 180);  // (400 - 40) x 0.5
  EXPECT_EQ(p.row_height, 70);  // 300 x 0.25 - 5
  EXPECT_EQ(p.panel_width, 200);
  // The pitch is the row height before the gap comes off: 300 x 0.25 = 75, which leaves 70 for the
  // row.
  EXPECT_EQ(p.row_pitch, 75);
  EXPECT_EQ(p.band_first, 0);
  EXPECT_EQ(p.scroll_row, 4);
  EXPECT_EQ(p.scroll_pos, 50);
  EXPECT_EQ(p.scroll_target, 50);
  EXPECT_EQ(p.band_top, 50);
  EXPECT_EQ(p.band_bottom, 350);
  EXPECT_EQ(menu_highlight(base, kPopup).key, -1);
  EXPECT_EQ(u32(kPopup + 136), 0u);
  EXPECT_EQ(u16(kMenuCounter), 0);
  EXPECT_EQ(u16(kMenuCounterStep), 0);
  // All 16 slots get their item pointer, although only 8 rows are built.
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(u32(kPopup + 72 + 4 * i), item(i));

  struct Row {
    uint32_t text, code, desc, value_text;
  };
  // Only as many slots are compared as rows are listed, so the seven-row list below says nothing
  // about slot 7.
  const auto check = [&](const std::vector<Row>& rows) {
    for (uint32_t slot = 0; slot < rows.size(); ++slot) {
      SCOPED_TRACE(slot);
      const auto& it = guest::at<UiMenuItem>(base, item(slot));
      EXPECT_EQ(it.label_id, rows[slot].text);
      EXPECT_EQ(it.field, rows[slot].code);
      EXPECT_EQ(it.desc, rows[slot].desc);
      EXPECT_EQ(it.value_text, rows[slot].value_text);
      EXPECT_EQ(it.width, 180);
      EXPECT_EQ(it.height, slot == 0 ? 35 : 70);
    }
  };
  // Without a focused item the item with text 1324 takes descriptor 4.
  check({{1315, 0, 0, 0},
         {1330, 1, option(1), 0},
         {1316, 2, 0, 0},
         {1317, 3, option(2), 1},
         {1324, 4, option(4), 0},
         {1326, 5, option(6), 0},
         {1319, 6, language_option(), 0},
         {1325, 7, option(0), 1}});
  EXPECT_EQ(guest::at<UiMenuItem>(base, item(0)).flags, 1u);

  // After style 2 the item with text 1326 is absent; the codes stay.
  build(2);
  EXPECT_EQ(guest::at<UiMenu>(base, kPopup).rows_built, 7);
  // The slots close up but the codes do not: the language item moves from slot 6 to slot 5 and
  // keeps code 6.
  check({{1315, 0, 0, 0},
         {1330, 1, option(1), 0},
         {1316, 2, 0, 0},
         {1317, 3, option(2), 1},
         {1324, 4, option(4), 0},
         {1319, 6, language_option(), 0},
         {1325, 7, option(0), 1}});
}

TEST_F(OptionPopupTest, FocusSetWhileBuildingSelectsTheVariantAndIsBound) {
  // Option 1's creation focuses an item whose word +8 is 2.
  const uint32_t focused = 0x83E00000;
  put_u32(focused + 8, 2);
  put_u32(option(1), kFocusCallback);
  // The focus has to be stored from inside the build, because the build clears popup word +136 and
  // would wipe a value set beforehand.
  fake(kFocusCallback, [focused](PPCContext& c, uint8_t* b) {
    if (c.r3 == 0) guest::store_u32(b, kPopup + 136, focused);
  });
  build(6);
  // Without a focused item this slot takes option(4).
  EXPECT_EQ(guest::at<UiMenuItem>(base, item(4)).desc, option(6));
  EXPECT_EQ(u32(kPopup + 136), focused);  // bound through the popup's focus routine
  EXPECT_EQ(u16(kPopup + 140), 2);
}

TEST_F(OptionPopupTest, ScrollUpMovesTheWindowByRowPairs) {
  // The limit is the new first row plus 5, taken before the clamp: 10 - 2 + 5 = 13, while 3 - 4 =
  // -1 gives 4 although the first row becomes 0.
  struct Case {
    int16_t first, requested;
    int16_t want_first, want_limit, want_target;
    float want_distance;
  } cases[] = {
      {10, 9, 8, 13, 100 + 40, 10},  // d = 1: two rows, one pitch
      {10, 8, 8, 13, 100 + 40, 10},  // d = 2
      {10, 4, 2, 7, 100 + 160, 40},  // d = 6: h = 3, four pitches, eight rows
      {3, 0, 0, 4, 100 + 80, 20},    // d = 3: four rows, clamped at row 0
      {10, 10, 10, 77, 100, 99},     // not above the window: only recorded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    auto& p = guest::at<UiMenu>(base, kPopup);
    p.row_pitch = 40;
    p.band_first = c.first;
    // The last case expects 77 and 99 back, which shows that neither field is written there.
    p.scroll_row = 77;
    p.scroll_target = 100;
    p.scroll_speed = 99.0f;
    ctx.r4 = guest::sign_extend(c.requested);
    sub_824CC4F8(ctx, base);
    EXPECT_EQ(p.requested_row, c.requested);
    EXPECT_EQ(p.band_first, c.want_first);
    EXPECT_EQ(p.scroll_row, c.want_limit);
    EXPECT_EQ(p.scroll_target, c.want_target);
    EXPECT_EQ(p.scroll_speed, c.want_distance);  // 0.25 x the distance
  }
}

TEST_F(OptionPopupTest, RowFadeFallsOverHalfAPitchOutsideTheBand) {
  auto& p = guest::at<UiMenu>(base, kPopup);
  p.band_top = 100;
  p.band_bottom = 300;
  // With pitch 40 the fade runs over 20: y 305 is 5 past the bottom, so 1 - 5 / 20 = 0.75, and y
  // 90 is 10 above the top, giving 0.5. Both band edges still count as inside.
  struct Case {
    int16_t pitch, y;
    float want;
  } cases[] = {{40, 100, 1.0f}, {40, 300, 1.0f}, {40, 200, 1.0f}, {40, 305, 0.75f},
               {40, 90, 0.5f},  {40, 320, 0.0f}, {40, 80, 0.0f},  {1, 301, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    p.row_pitch = c.pitch;
    ctx.r4 = guest::sign_extend(c.y);
    sub_824CC828(ctx, base);
    EXPECT_EQ(static_cast<float>(ctx.f1), c.want);
  }
}

}  // namespace
}  // namespace velra::test
