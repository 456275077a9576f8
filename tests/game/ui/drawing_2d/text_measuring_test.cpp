// Text measuring: line width of the first line, character advances by kind,
// trailing spacing, kerning, the fit scale, alignment and the glyph functions.
#include "text_layer_fixture.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;

class TextMeasuringTest : public Text2DLayerTest {
 protected:
  float width(float scale) {
    ctx.r3 = kRun;
    ctx.f1 = scale;
    sub_824E2410(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(TextMeasuringTest, LineWidthByCharacterKind) {
  struct Case {
    const char* name;
    uint32_t font;
    std::u16string text;
    uint8_t digit_set;
    float want;  // at scale 1, no letter spacing
  } cases[] = {
      {"glyphs", 0, u"aW", 0, 24},
      {"only the first line", 0, u"ab\ncdef", 0, 16},
      {"empty", 0, u"", 0, 0},
      {"starts with a new line", 0, u"\nab", 0, 0},
      {"space of a glyph font", 0, u"a b", 0, 8 + 6 + 8},
      {"digit-set space width", 0, u" ", 1, 4},
      {"font-1 space gets the fixed advance", 1, u" a", 0, 20},
      {"half-width katakana", 0, u"\uFF61\uFF9F\uFFA0", 0, 5 + 5 + 10},
      {"0x17F and up without a glyph", 0, u"\u017F\u0180", 0, 20},
      {"0x201E and 0xE049 have glyphs", 0, u"\u201E\uE049", 0, 16},
  };
  // 0x201E and 0xE049 index the glyph sheet past the fixture's records.
  put_u16(kSheet + 12 * 0x201E + 4, 10);
  put_u16(kSheet + 12 * 0x201E, 2);
  put_u16(kSheet + 12 * 0xE049 + 4, 10);
  put_u16(kSheet + 12 * 0xE049, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_run(c.font, c.text, c.digit_set);
    EXPECT_FLOAT_EQ(width(1.0f), c.want);
  }
}

TEST_F(TextMeasuringTest, ScaleAppliesToAdvancesAndLetterSpacingOncePerCharacter) {
  put_f32(d2::kLetterSpacing, 1.5f);
  d2::virtual_screen(base).factor_x = 2.0f;
  put_run(0, u"ab\nc");
  // (8 + 8) x advance factor 2 x scale 0.5 + 2 characters x 1.5.
  EXPECT_FLOAT_EQ(width(0.5f), 16.0f + 3.0f);
}

TEST_F(TextMeasuringTest, SpacingSequencesWidenTheCharacterBeforeThem) {
  // Leading spacing counts once; a sequence after the last character still
  // widens it.
  put_run(0, u"@s+2a@s+3", 0, 0, 0);
  EXPECT_FLOAT_EQ(width(1.0f), 2.0f + 8.0f + 3.0f);
  put_run(0, u"a", 0, 0, 1);
  put_text(kText, u"@3a");  // raw text: no reader, '@' and '3' are glyphs
  EXPECT_FLOAT_EQ(width(1.0f), 24.0f);
}

TEST_F(TextMeasuringTest, KerningUsesPairsForFontZeroAndTheDefaultElsewhere) {
  put_f32(d2::kTrackingDefault, 0.25f);
  put_run(2, u"ab ", 0, 1);
  EXPECT_FLOAT_EQ(width(1.0f), 8.25f + 8.25f + 6.0f);  // never after a space
  EXPECT_EQ(count(0x824DFFC8), 0u);
  // Font 0 looks the pairs up: "ab" has its own spacing, 'b' before the end
  // is no letter pair and takes the default.
  for (uint32_t i = 0; i < 736; ++i) {
    put_u16(0x82E23B68 + 8 * i, 'a');
    put_u16(0x82E23B68 + 8 * i + 2, 'b');
    put_f32(0x82E23B68 + 8 * i + 4, 0.5f);
  }
  put_run(0, u"ab", 0, 1);
  EXPECT_FLOAT_EQ(width(1.0f), 8.5f + 8.25f);
}

TEST_F(TextMeasuringTest, DigitSetPicksTheDigitFunctionOnlyForDigits) {
  constexpr uint32_t kDigits = 0x82500200;
  std::vector<uint32_t> digit_calls;
  fake(kDigits, [&](PPCContext& c, uint8_t*) {
    digit_calls.push_back(static_cast<uint32_t>(c.r3 & 0xFFFF));
    c.r3 = 'W';
  });
  put_u32(d2::kGlyphMapDigits, kDigits);
  put_run(0, u"1a", 1);
  EXPECT_FLOAT_EQ(width(1.0f), 16.0f + 8.0f);
  EXPECT_EQ(digit_calls, std::vector<uint32_t>{'1'});
  // Font 2 has no digit set: its digits use the primary function.
  put_run(2, u"1", 1);
  EXPECT_FLOAT_EQ(width(1.0f), 8.0f);
}

TEST_F(TextMeasuringTest, FitScaleNeverEnlarges) {
  put_run(0, u"\u4E00\u4E00\u4E00\u4E00\u4E00\u4E00\u4E00\u4E00\u4E00\u4E00");  // 100 wide
  struct Case {
    float wanted, available, want;
  } cases[] = {{0.5f, 60, 0.5f}, {1.0f, 60, 0.6f}, {1.0f, 200, 1.0f}, {2.0f, 100, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.available);
    ctx.r3 = kRun;
    ctx.f1 = c.wanted;
    ctx.f2 = c.available;
    sub_824E00A8(ctx, base);
    EXPECT_FLOAT_EQ(static_cast<float>(ctx.f1), c.want);
  }
  put_run(0, u"");  // an unmeasurable run keeps the wanted scale
  ctx.r3 = kRun;
  ctx.f1 = 3.0;
  ctx.f2 = -1.0;
  sub_824E00A8(ctx, base);
  EXPECT_EQ(ctx.f1, 3.0);
}

TEST_F(TextMeasuringTest, AlignmentMovesOnlyTheCoordinatesItsBitsName) {
  constexpr uint32_t kX = 0x83E22000, kY = 0x83E22004;
  struct Case {
    uint8_t align;
    float x, y;
  } cases[] = {{0x00, 100, 50}, {0x40, 80, 50},  {0x80, 60, 50},  {0xC0, 100, 50},
               {0x10, 100, 45}, {0x20, 100, 40}, {0x30, 100, 50}, {0x50, 80, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    put_f32(kX, 100);
    put_f32(kY, 50);
    ctx.r3 = kX;
    ctx.r4 = kY;
    ctx.r5 = c.align;
    ctx.f1 = 40;
    ctx.f2 = 10;
    sub_824E2CB8(ctx, base);
    EXPECT_EQ(f32(kX), c.x);
    EXPECT_EQ(f32(kY), c.y);
  }
}

TEST_F(TextMeasuringTest, GlyphFunctionsMapDigitsSignsAndLatinCodes) {
  for (uint32_t d = 0; d < 10; ++d) put_u32(d2::kDigitGlyphTable + 4 * d, 0x00050000 + d);
  const std::pair<uint32_t, uint32_t> digit_font[] = {
      {'0', 0x00050000}, {'9', 0x00050009}, {'\'', 0x000B000A},   {'"', 0x000B000B},
      {'%', 0x000B000C}, {'.', 0x000B000D}, {'-', 0x000B000E},    {'+', 0x000B000F},
      {'/', 0x000B0010}, {'a', 0x30},       {0x10030, 0x00050000}};
  for (auto [c, want] : digit_font) {
    ctx.r3 = c;
    sub_824E3050(ctx, base);
    EXPECT_EQ(ctx.r3, want) << c;
  }
  put_u32(d2::kLatinGlyphTable, 0x11);
  put_u32(d2::kLatinGlyphTable + 4 * 0x17F, 0x22);
  const std::pair<uint32_t, uint32_t> latin[] = {{0, 0x11}, {0x17F, 0x22}, {0x180, 0x11}};
  for (auto [c, want] : latin) {
    ctx.r3 = c;
    sub_824E3110(ctx, base);
    EXPECT_EQ(ctx.r3, want) << c;
  }
  put_u16(0x83E22000, 3);
  put_u16(0x83E22002, 0xFFFF);
  ctx.r3 = 0x83E22000;
  ctx.r4 = 0x83E22002;
  sub_824E31A8(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), 3 - 0xFFFF);
}

}  // namespace
}  // namespace velra::test
