// Menu row drawers: the selection bar quad, the value marker and the value
// bar with its number, drawn in a layout frame built from the row that is
// restored afterwards with the virtual screen size.
#include "drawn_2d_reader.h"
#include "menu_list_fixture.h"

namespace velra::test {
namespace {

class MenuRowDrawersTest : public MenuListFixture {
 protected:
  static constexpr uint32_t kRow = 0x83E30000;
  static constexpr uint32_t kElements = 0x83E50000;
  static uint32_t element(uint32_t k) { return 0x83E50100 + 0x40 * k; }

  void SetUp() override {
    MenuListFixture::SetUp();
    put_u32(0x82BF6D2C, 0xA1);
    put_u32(0x82BF6D48, 0xA2);
    put_u32(0x82BF6D30, 0xB1);
    put_u32(0x82BF6D4C, 0xB2);
    put_u32(tm::kLayoutGroups + 4 * 20, kElements);
    for (uint32_t k = 0; k < 10; ++k) {
      put_u32(kElements + 4 * k, element(k));
      put_f32(element(k) + 12, 100.0f + k);
      put_u8(element(k) + 23, 0x08);  // presented elements
    }
    put_f32(tm::kScreenScaleX, 2.0f);
    put_f32(0x823EBA70, 1.5f);   // row y to screen
    put_f32(0x821CE840, 10.0f);  // marker offset
    put_f32(0x822A77C4, 20.0f);  // bar offset
    put_f32(0x821CB16C, 3.0f);
    put_f32(0x821CB0B8, 4.0f);
    put_f32(0x823EC088, 2.0f);
    put_f32(0x82B497B8, 6.0f);
    put_f32(0x823EC084, 8.0f);
    put_u32(tm::kVirtualWidth, 640);
    put_u32(tm::kVirtualHeight, 480);
    put_f32(tm::kLayoutFrame + 0, 111.0f);
    put_f32(tm::kLayoutFrame + 20, 0.3f);
    put_u8(tm::kLayoutFrame + 33, 9);
    row().x = 10, row().y = 20, row().width = 100, row().height = 30;
    row().fade = 0.5f, row().alpha = 0.75f, row().layer = 4;
  }
  tm::MenuRowItem& row() { return guest::at<tm::MenuRowItem>(base, kRow); }
  void draw(void (*drawer)(PPCContext&, uint8_t*)) {
    frame_before = bytes(tm::kLayoutFrame, tm::kLayoutFrameSize);
    ctx.r3 = kRow;
    drawer(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(bytes(tm::kLayoutFrame, tm::kLayoutFrameSize), frame_before);
    EXPECT_EQ(u32(tm::kVirtualWidth), 640u);
    EXPECT_EQ(u32(tm::kVirtualHeight), 480u);
    EXPECT_EQ(u8(tm::kVertexAdjust), 0u);
  }
  // The drawn-command world with elements that can be seen: white, unit
  // scales, layer 1, frame 0 (8 x 16), and a 1280 x 720 display so that the
  // virtual screen the drawers select maps one to one.
  void set_up_drawable_elements() {
    set_up_drawn_2d_world(base);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    for (uint32_t k = 0; k < 10; ++k) {
      put_u32(element(k) + 36, 0xFFFFFFFF);
      put_f32(element(k) + 24, 1.0f);
      put_f32(element(k) + 28, 1.0f);
      put_u8(element(k) + 20, 1);
    }
  }
  std::vector<uint8_t> frame_before;
};

// The selected row's bar is drawn in box style 1, the others' in style 2:
// style 2 is given the pieces of the second frame row so the two can be told
// apart. The geometry is the same; the row's alpha (NaN as full) scales the
// overlay.
TEST_F(MenuRowDrawersTest, SelectionBarDiffersBetweenSelectedAndOtherRowsOnlyInItsImages) {
  put_f32(0x821CE4A4, 2.0f);
  put_f32(0x82003290, 1.0f / 255.0f);
  set_up_drawn_2d_world(base);
  set_up_drawn_box_styles(base);
  const uint32_t other_list = kDrawnBoxLists + 0x80;
  for (uint32_t i = 0; i < 27; ++i)
    put_u32(other_list + 4 * i, kDrawnBoxFrames + 12 + 4 * (i / 3) + i % 3);
  put_u32(0x82E25268 + 56 * 2 + 4, other_list);

  row().selected = 1;
  draw(sub_824D1638);
  const std::vector<Drawn2D> selected = drawn_2d(base);
  set_up_item_quad_probe_list(base);
  row().selected = 0;
  row().alpha = std::numeric_limits<float>::quiet_NaN();
  draw(sub_824D1638);
  const std::vector<Drawn2D> other = drawn_2d(base);

  // Shadow (part 0) and overlay (part 2) strips: left cap, middle, right cap.
  const uint32_t frames[6] = {0, 4, 8, 2, 6, 10};
  const float x[3] = {-15.0f, -7.5f, 27.5f}, width[3] = {7.5f, 35.0f, 7.5f};
  ASSERT_EQ(selected.size(), 6u);
  ASSERT_EQ(other.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(selected[i].frame, kDrawnBoxFrames + frames[i]);
    EXPECT_EQ(other[i].frame, kDrawnBoxFrames + 12 + frames[i]);
    for (const Drawn2D* d : {&selected[i], &other[i]}) {
      EXPECT_EQ(d->layer, 3u);
      EXPECT_EQ(d->x, x[i % 3]);
      EXPECT_EQ(d->y, 12.5f);
      EXPECT_EQ(d->width, width[i % 3]);
      EXPECT_EQ(d->height, 15.0f);
    }
    EXPECT_EQ(selected[i].colour, i < 3 ? 0x60000000u : 0x60BFBFBFu);
    EXPECT_EQ(other[i].colour, i < 3 ? 0x60000000u : 0x60FFFFFFu);
  }
}

// The elements are drawn in the frame built from the row: origin (25, -41),
// the row's alpha (0.75), its fade as the scale (an 8-wide frame draws 4
// wide) and its layer added to the element's.
TEST_F(MenuRowDrawersTest, ValueMarkerSubmitsItsFourElementsInTheRowsFrame) {
  set_up_drawable_elements();
  row().value = 0.5f;
  draw(sub_824D1B80);
  const float position = 3.0f + 0.5f * 4.0f * 2.0f;
  const float want_x[4] = {106.0f, 6.0f * 0.5f, 8.0f * 0.5f, 0.5f * position};
  const std::vector<Drawn2D> drawn = drawn_2d(base);
  ASSERT_EQ(drawn.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn[i].x, 25.0f + want_x[i]);
    EXPECT_EQ(drawn[i].y, -41.0f);
    EXPECT_EQ(drawn[i].width, 4.0f);
    EXPECT_EQ(drawn[i].colour, 0xBFFFFFFFu);
    EXPECT_EQ(drawn[i].layer, 5u);
  }
  set_up_item_quad_probe_list(base);
  row().variant = 1;
  draw(sub_824D1B80);
  EXPECT_TRUE(drawn_2d(base).empty()) << "a variant row draws nothing";
}

// The bar's five elements in the row's frame (origin (30, -41), scale 0.5),
// the filled part cut by the unfilled share of the 100-wide bar glyph, then
// the value printed right-aligned beside the row once the requested 640 x 480
// screen is back (display units twice the virtual ones across, 1.5 down).
TEST_F(MenuRowDrawersTest, ValueBarCutsTheUnfilledPartAndPrintsTheValue) {
  set_up_drawable_elements();
  put_u32(element(3) + 4, 0x00020003);
  put_u32(tm::kGlyphSheets + 8, 0x83E52000);
  put_u16(0x83E52000 + 36 + 0, 10);
  put_u16(0x83E52000 + 36 + 4, 110);  // glyph 100 wide
  put_f32(0x823E9438, 1.0f);
  put_f32(0x821CB0B8, 0.5f);
  put_f32(0x821CE7D4, 100.0f);
  put_f32(0x821CE610, 0.5f);
  put_f32(0x82064494, 1.0f);
  put_f32(0x821CE688, 4.0f);
  put_wide(0x822A362C, u"%d");
  row().value = 0.25f;
  draw(sub_824D17B0);

  const float cut = 100.0f * 0.75f * 0.5f;
  struct Want {
    float x, width;
  };
  const Want want[5] = {{100.0f, 4.0f},
                        {3.0f, 4.0f},
                        {4.0f, 4.0f},
                        {50.0f, 0.5f * (100.0f - cut)},
                        {(3.0f + (100.0f - cut)) * 0.5f, 4.0f}};
  std::vector<Drawn2D> bar;
  for (const Drawn2D& d : drawn_2d(base))
    if (d.layer == 5) bar.push_back(d);
  ASSERT_EQ(bar.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bar[i].x, 30.0f + want[i].x);
    EXPECT_EQ(bar[i].width, want[i].width);
    EXPECT_EQ(bar[i].colour, 0xBFFFFFFFu);
  }
  EXPECT_EQ(bar[3].frame, 0x00020003u);

  const std::vector<DrawnText> texts = drawn_texts(base);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, u"25");
  EXPECT_EQ(texts[0].x, 2.0f * (12.0f - 8.0f));
  EXPECT_EQ(texts[0].y, 1.5f * (20.0f - 4.0f));
  EXPECT_EQ(texts[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(texts[0].layer, 4u);

  set_up_item_quad_probe_list(base);
  row().value = std::numeric_limits<float>::quiet_NaN();
  draw(sub_824D17B0);
  EXPECT_EQ(drawn_strings(base), std::vector<std::u16string>{u"-2147483648"});
}

}  // namespace
}  // namespace velra::test
