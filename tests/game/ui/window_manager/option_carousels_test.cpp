// The option value carousels (cells, repetition, edge fade, grey levels and
// blends, empty texts) and the panel quad's item.
#include <vector>

#include "drawn_2d_reader.h"
#include "option_test_support.h"

namespace velra::test {
namespace {

constexpr uint32_t kList = 0x83E00000, kPositions = 0x83E01000, kTexts = 0x83E02000;

struct Cell {
  float x, y;
  uint32_t text, colour;
  float scale;
  uint8_t layer;
};

class OptionCarouselTest : public OptionFixtureBase {
 protected:
  void SetUp() override {
    OptionFixtureBase::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82289470, 255.0f);
    put_f32(0x820BD90C, 0.25f);  // grey floor of the text carousel
    put_f32(0x821CD814, 0.5f);   // scale floor of the colour carousel
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    // A three-cell box of 100-wide cells, seven cells drawn from 200 left of
    // the row, three values.
    put_u8(kList + 20, 3);
    put_u8(kList + 21, 7);
    put_f32(kList + 28, 100.0f);
    put_f32(kList + 32, -200.0f);
    put_u32(kList + 48, 0);
    put_u16(kList + 52, 3);
    for (uint8_t q = 0; q < 3; ++q) put_u8(kPositions + q, q);
    answers[0x824DF368] = [this](PPCContext& c, uint8_t* b) {
      const uint32_t e = guest::r32(c.r3);
      EXPECT_EQ(guest::load_u16(b, e), 36);
      EXPECT_EQ(guest::load_u16(b, e + 2), 0x109);
      EXPECT_EQ(guest::load_u8(b, e + 20), 0x50);
      EXPECT_EQ(guest::load_f32(b, e + 28), guest::load_f32(b, e + 32));
      cells.push_back({guest::load_f32(b, e + 8), guest::load_f32(b, e + 12),
                       guest::load_u32(b, e + 4), guest::load_u32(b, e + 16),
                       guest::load_f32(b, e + 28), guest::load_u8(b, e + 21)});
    };
  }
  void draw(void (*carousel)(PPCContext&, uint8_t*)) {
    cells.clear();
    ctx.r3 = kList;
    ctx.r4 = kTexts;
    ctx.r5 = kPositions;
    ctx.r8 = 0x102;
    ctx.f1 = 300.0;
    ctx.f2 = 200.6;
    ctx.f3 = 1.0;
    ctx.f4 = 2.0;
    carousel(ctx, base);
  }
  std::vector<Cell> cells;
};

TEST_F(OptionCarouselTest, TextCarouselRepeatsValuesAndFadesTowardsTheEdges) {
  put_u32(kTexts + 0, 10);
  put_u32(kTexts + 4, 11);
  put_u32(kTexts + 8, 0xFFFFFFFF);  // the empty text
  put_message_text(10, 0x83E05000);
  put_message_text(11, 0x83E05100);
  draw(sub_824D07B8);
  // Cells at 100 .. 700; those from the row end (600) on are not drawn. The
  // middle cell is at 400; a cell a whole width left of the row is faded out.
  const struct {
    float x;
    uint32_t text, colour;
    float scale;
  } want[] = {
      {100, 0x83E05000, 0x003F3F3F, 0.5f},
      {200, 0x83E05100, 0x003F3F3F, 0.5f},
      {300, game::ui_text::kEmptyText, 0xFF3F3F3F, 0.5f},
      {400, 0x83E05000, 0xFFFFFFFF, 2.0f},
      {500, 0x83E05100, 0xFF3F3F3F, 0.5f},
  };
  ASSERT_EQ(cells.size(), 5u);
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cells[i].x, want[i].x);
    EXPECT_EQ(cells[i].y, 200.0f);
    EXPECT_EQ(cells[i].text, want[i].text);
    EXPECT_EQ(cells[i].colour, want[i].colour);
    EXPECT_EQ(cells[i].scale, want[i].scale);
    EXPECT_EQ(cells[i].layer, 0x02);
  }
}

TEST_F(OptionCarouselTest, ColourCarouselBlendsTowardsTheMiddleCell) {
  for (uint32_t v = 0; v < 3; ++v) put_u32(kTexts + 4 * v, 0x83E06000 + 0x100 * v);
  draw(sub_824D03D0);
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[2].text, 0x83E06200u);  // the texts are the table's addresses
  EXPECT_EQ(cells[3].scale, 2.0f);
  EXPECT_EQ(cells[4].scale, 1.0f);  // the scale floor 0.5 x 2
  // The middle cell's ratio comes from the image's upper double.
  const uint32_t grey = 0x83E07000, white = 0x83E07004;
  put_u32(grey, 0xFF888888);
  put_u32(white, 0xFFFFFFFF);
  ctx.r3 = grey;
  ctx.r4 = white;
  ctx.f1 = 1.0;
  sub_824C7340(ctx, base);
  ctx.f1 = 1.0;
  ctx.f2 = 1.0;
  sub_824C48C8(ctx, base);
  EXPECT_EQ(cells[3].colour, guest::r32(ctx.r3));
}

TEST_F(OptionCarouselTest, NoCellsOrNoValuesDrawNothing) {
  put_u8(kList + 21, 0);
  draw(sub_824D07B8);
  EXPECT_TRUE(cells.empty());
  put_u8(kList + 21, 7);
  put_u16(kList + 52, 0);
  draw(sub_824D03D0);
  EXPECT_TRUE(cells.empty());
}

TEST_F(OptionCarouselTest, PanelQuadDrawsItsRectangleAsABox) {
  set_up_drawn_2d_world(base);
  set_up_drawn_box_styles(base);
  put_f32(0x82003290, 1.0f / 255);  // factor bytes 255: the colours as they are
  put_u32(0x82BF6D44, 0xABCD0001);
  const uint32_t rect = 0x83E08000;
  put_f32(rect, 10.0f);
  put_f32(rect + 4, 20.0f);
  put_f32(rect + 8, 30.0f);
  put_f32(rect + 12, 40.0f);
  arm_box_template(base);
  ctx.r4 = rect;
  ctx.r5 = 7;
  ctx.r6 = 0x80112233;
  ctx.f1 = 0.5;
  ctx.f2 = 1.0;
  sub_824D0C58(ctx, base);
  EXPECT_TRUE(box_template_written(base));
  // Style 0 over the rectangle, placed through the presentation block on
  // layer 7.
  const auto boxes = drawn_boxes(base);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].x, 10.0f - 30.0f / 2);  // centred on the rectangle's point
  EXPECT_EQ(boxes[0].y, 20.0f - 40.0f / 2);
  EXPECT_EQ(boxes[0].layer, 7u);
}

}  // namespace
}  // namespace velra::test
