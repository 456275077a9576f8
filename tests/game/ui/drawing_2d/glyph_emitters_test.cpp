// Glyph emitters: page cells and advances, a full list ending page-font text
// but not sprite-font text, and icons skipped in the shadow pass.
#include "draw_list_fixture.h"
#include "ui/drawing_2d/text_layout.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;

constexpr uint32_t kEmitGlyph = 0x83E00000;
constexpr uint32_t kEmitText = 0x83E00100;
constexpr uint32_t kEmitChar = 0x83E00200;
constexpr uint32_t kEmitAdvance = 0x83E00300;
constexpr uint32_t kEmitBank = 0x83E01000;

class GlyphEmitterTest : public Draw2DListFixture {
 protected:
  void SetUp() override {
    Draw2DListFixture::SetUp();
    put_f32(0x823BD028, 10.0f);  // page glyph width
    put_f32(kLetterSpacing, 1.0f);
    put_u32(kGlyphSheetTable, kEmitBank);
    // Bank 0 entry 5: a 6-unit frame; entry 231 (the first icon) 8 units.
    put_u16(kEmitBank + 12 * 5, 2);
    put_u16(kEmitBank + 12 * 5 + 4, 8);
    put_u16(kEmitBank + 12 * 231 + 4, 8);
    put_u16(kGlyphBox(0x4E00), 3 << 11 | 2 << 6 | 4);  // column 3, row 2, page 4
    put_f32(kEmitGlyph + 24, 2.0f);
    put_f32(kEmitGlyph + 28, 1.0f);
    put_u32(kEmitGlyph + 36, 0x80FFFFFF);
  }
  static uint32_t kGlyphBox(uint16_t c) { return 0x833EF048 + 2 * c; }
  uint32_t page(uint16_t c, uint8_t font = 0) {
    put_u16(kEmitChar, c);
    put_u8(kEmitText + 22, static_cast<uint8_t>(font << 4));
    ctx.r3 = kEmitGlyph;
    ctx.r4 = kEmitChar;
    ctx.r5 = kEmitText;
    ctx.r7 = kEmitAdvance;
    ctx.f1 = 40.0;
    sub_824E0630(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t sprite(uint32_t frame, uint32_t shadow) {
    put_u16(kEmitChar, 'a');
    put_u32(kEmitGlyph + 4, frame);
    ctx.r3 = kEmitChar;
    ctx.r4 = kEmitText;
    ctx.r5 = kEmitGlyph;
    ctx.r7 = kEmitAdvance;
    ctx.r8 = shadow;
    ctx.r9 = 0;
    sub_824E0110(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(GlyphEmitterTest, PageGlyphTakesItsCellAndAdvance) {
  EXPECT_EQ(page(0x4E00), 1u);
  EXPECT_EQ(u32(kEmitGlyph + 4), 4u);
  EXPECT_EQ(u16(kEmitGlyph + 8), 96u);
  EXPECT_EQ(u16(kEmitGlyph + 10), 64u);
  EXPECT_EQ(f32(kEmitGlyph + 12), 40.0f);
  EXPECT_EQ(f32(kEmitAdvance), 21.0f);  // 2 x 1 x 10 + 1
  EXPECT_EQ(u8(kArea), 18u);
  EXPECT_EQ(u32(kArea + 24), 4u);

  // Half-width forms advance by half the glyph width.
  page(0xFF71);
  EXPECT_EQ(f32(kEmitAdvance), 11.0f);
  // Font 1 draws characters below 128 from the cell of their full-width form.
  put_u16(0x82BF6E98 + 2 * 'A', 0x4E00);
  page('A', 1);
  EXPECT_EQ(u32(kEmitGlyph + 4), 4u);
}

TEST_F(GlyphEmitterTest, AFullListEndsPageTextButNotSpriteText) {
  set_up_list(16, 64, 35);  // short of the 36 bytes of a page glyph
  EXPECT_EQ(page(0x4E00), 0u);
  EXPECT_EQ(f32(kEmitAdvance), 21.0f);  // the advance is still written
  EXPECT_EQ(sprite(5, 0), 1u);          // its item quad is refused silently
  EXPECT_EQ(f32(kEmitAdvance), 13.0f);  // 6 x 2 + 1
  ui_list().next_command = 0;
  EXPECT_EQ(page(0x4E00), 0u);
}

TEST_F(GlyphEmitterTest, IconsAreSkippedInTheShadowPassAndRestored) {
  put_u8(kEmitText + 23, 0x02);  // icons go through the icon submit
  EXPECT_EQ(sprite(231, 1), 1u);
  EXPECT_EQ(ui_list().next_command.get(), kArea);
  EXPECT_EQ(f32(kEmitAdvance), 17.0f);
  // While icons are hidden by the byte at 0x833BB62E they are skipped too.
  put_u8(0x833BB62E, 1);
  EXPECT_EQ(sprite(231, 0), 1u);
  EXPECT_EQ(ui_list().next_command.get(), kArea);
  put_u8(0x833BB62E, 0);
  // In the main pass a hidden icon glyph is refused by the icon submit.
  put_u8(kEmitGlyph + 23, 0x10);
  EXPECT_EQ(sprite(231, 0), 0u);
  EXPECT_EQ(u32(kEmitGlyph + 36), 0x80FFFFFFu);  // the colour is restored
  EXPECT_EQ(u32(kEmitGlyph + 4), 231u);
}

}  // namespace
}  // namespace velra::test
