// The option value carousels (cells, repetition, edge fade, grey levels and
// blends, empty texts) and the panel quad's item.
#include <vector>

#include "drawn_2d_reader.h"
#include "option_test_support.h"

namespace velra::test {
namespace {

constexpr uint32_t kList = 0x83E00000, kPositions = 0x83E01000, kTexts = 0x83E02000;

class OptionCarouselTest : public OptionFixtureBase {
 protected:
  void SetUp() override {
    OptionFixtureBase::SetUp();
    set_up_drawn_2d_world(base);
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
  }
  void draw(void (*carousel)(PPCContext&, uint8_t*)) {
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
};

TEST_F(OptionCarouselTest, TextCarouselRepeatsValuesAndFadesTowardsTheEdges) {
  put_u32(kTexts + 0, 10);
  put_u32(kTexts + 4, 11);
  put_u32(kTexts + 8, 0xFFFFFFFF);  // the empty text
  put_message_text(10, 0x83E05000);
  put_message_text(11, 0x83E05100);
  put_u16(0x83E05000, 'A');
  put_u16(0x83E05100, 'B');
  draw(sub_824D07B8);
  // Cells at 100 .. 700; those from the row end (600) on are not drawn. The
  // middle cell is at 400; the cells a width or more left of the row are
  // faded out and show nothing, and the empty text at 300 draws no glyph.
  // The texts are centred on their cells by the half factor, which this
  // fixture sets to 0.25: a quarter of their size before the cell point.
  const auto texts = drawn_texts(base);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, u"A");
  EXPECT_EQ(texts[0].x, 400.0f - 8 * 2.0f / 4);
  EXPECT_EQ(texts[0].y, 200.0f - 16 * 2.0f / 4);
  EXPECT_EQ(texts[0].scale, 2.0f);
  EXPECT_EQ(texts[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(texts[1].text, u"B");
  EXPECT_EQ(texts[1].x, 500.0f - 8 * 0.5f / 4);
  EXPECT_EQ(texts[1].y, 200.0f - 16 * 0.5f / 4);
  EXPECT_EQ(texts[1].scale, 0.5f);
  EXPECT_EQ(texts[1].colour, 0xFF3F3F3Fu);
  for (const DrawnText& t : texts) EXPECT_EQ(t.layer, 2u);
}

TEST_F(OptionCarouselTest, ColourCarouselBlendsTowardsTheMiddleCell) {
  for (uint32_t v = 0; v < 3; ++v) {
    put_u32(kTexts + 4 * v, 0x83E06000 + 0x100 * v);
    put_u16(0x83E06000 + 0x100 * v, static_cast<uint16_t>('C' + v));
  }
  draw(sub_824D03D0);
  // Every cell shows the table's text at its address; the middle one at
  // full scale, the others at the scale floor 0.5 x 2.
  const auto texts = drawn_texts(base);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].text + texts[1].text + texts[2].text + texts[3].text + texts[4].text,
            u"CDECD");
  EXPECT_EQ(texts[3].scale, 2.0f);
  EXPECT_EQ(texts[4].scale, 1.0f);
  EXPECT_EQ(texts[2].x, 300.0f - 8 * 1.0f / 4);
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
  EXPECT_EQ(texts[3].colour, guest::r32(ctx.r3));
  EXPECT_EQ(texts[4].colour, 0xFF888888u);  // the grey itself away from the middle
}

TEST_F(OptionCarouselTest, NoCellsOrNoValuesDrawNothing) {
  for (uint32_t v = 0; v < 3; ++v) {
    put_u32(kTexts + 4 * v, 0x83E06000);
    put_u16(0x83E06000, 'C');
  }
  put_u8(kList + 21, 0);
  draw(sub_824D03D0);
  EXPECT_TRUE(drawn_2d(base).empty());
  put_u8(kList + 21, 7);
  put_u16(kList + 52, 0);
  draw(sub_824D03D0);
  EXPECT_TRUE(drawn_2d(base).empty());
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
