// Inline markup, pair spacing and the sprite-font character mapper.
#include <string>

#include "draw_list_fixture.h"
#include "ui/drawing_2d/text_layout.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;

constexpr uint32_t kMarkupText = 0x83E00000;
constexpr uint32_t kMarkupIndex = 0x83E00400;
constexpr uint32_t kMarkupStyle = 0x83E00410;

class TextMarkupTest : public Draw2DListFixture {
 protected:
  void SetUp() override {
    Draw2DListFixture::SetUp();
    style().colour = 0xFF111111;
    style().saved_colour = 0;
    style().scale = 1.0f;
  }
  TextStyleState& style() { return guest::at<TextStyleState>(base, kMarkupStyle); }
  void text(std::u16string_view value) {
    for (size_t i = 0; i < value.size(); ++i) put_u16(kMarkupText + 2 * i, value[i]);
    put_u16(kMarkupText + 2 * value.size(), 0);
  }
  // Runs the reader at `index`; answers the index of the character it stops at.
  uint32_t read(uint32_t index, uint32_t style_address = kMarkupStyle) {
    put_u32(kMarkupIndex, index);
    ctx.r3 = kMarkupText;
    ctx.r4 = kMarkupIndex;
    ctx.r5 = style_address;
    sub_824E28B8(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kMarkupText + 2 * u32(kMarkupIndex));
    return u32(kMarkupIndex);
  }
};

TEST_F(TextMarkupTest, ColourGroupColoursItsLettersAndRestores) {
  text(u"@cRabc]d");
  EXPECT_EQ(read(0), 3u);
  EXPECT_EQ(style().colour.get(), 0xFFFF0000u);
  EXPECT_EQ(style().saved_colour.get(), 0xFF111111u);
  EXPECT_EQ(read(4), 4u);  // a plain letter: nothing consumed
  EXPECT_EQ(read(6), 7u);  // `]` consumed, the colour restored
  EXPECT_EQ(style().colour.get(), 0xFF111111u);
  EXPECT_EQ(style().bracket, 0u);

  // A closing bracket without a group changes nothing and is not printed.
  EXPECT_EQ(read(6), 7u);
  EXPECT_EQ(style().colour.get(), 0xFF111111u);

  struct Case {
    char16_t letter;
    uint32_t colour;
  } cases[] = {{'G', 0xFF00FF80}, {'a', 0xFF00FF80}, {'O', 0xFFFFD940}, {'b', 0xFFFF0000},
               {'W', 0xFFFFFFFF}, {'y', 0xFFFFFF80}, {'x', 0xFF2020FF}, {'Q', 0xFF111111}};
  for (const Case& k : cases) {
    style().colour = 0xFF111111;
    text(std::u16string(u"@c") + k.letter + u"z");
    EXPECT_EQ(read(0), 3u);
    EXPECT_EQ(style().colour.get(), k.colour) << char(k.letter);
    EXPECT_EQ(style().bracket, 1u);
  }
}

TEST_F(TextMarkupTest, ShiftsSpacingIconsAndTheGlobalStyle) {
  // `@s-3` shifts by -3; an unknown sign by 0; shifts add up.
  text(u"@s-3@s+2@s*9a");
  EXPECT_EQ(read(0), 12u);
  EXPECT_EQ(style().spacing, -1);

  // `@|` is consumed; `@A` stops at the icon letter with the icon flag.
  text(u"@|@A");
  EXPECT_EQ(read(0), 3u);
  EXPECT_EQ(style().variant, 1u);
  text(u"A");
  EXPECT_EQ(read(0), 0u);
  EXPECT_EQ(style().variant, 0u);  // cleared on every call

  // `@w12 x`: spacing += 12, skipped through the space; `@w-` sets 255; no
  // space within ten characters stops the reader there.
  style().wait = 1;
  text(u"@w12 x");
  EXPECT_EQ(read(0), 5u);
  EXPECT_EQ(style().wait, 13u);
  text(u"@w- x");
  EXPECT_EQ(read(0), 4u);
  EXPECT_EQ(style().wait, 255u);
  text(u"@w3abcdefghijkl");
  EXPECT_EQ(read(0), 12u);

  // No style given: the global one changes.
  text(u"@s+4a");
  EXPECT_EQ(read(0, 0), 4u);
  EXPECT_EQ(static_cast<int8_t>(u8(0x83DC9010)), 4);
}

TEST_F(TextMarkupTest, PairSpacingLooksUpLetterPairsOnly) {
  put_f32(kTrackingDefault, 0.25f);
  // Three sorted pairs: "AV", "To", U+00C9 'T'.
  const struct {
    uint16_t a, b;
    float value;
  } pairs[] = {{'A', 'V'}, {'T', 'o'}, {0xC9, 'T'}};
  for (uint32_t i = 0; i < 736; ++i) {
    const uint32_t r = 0x82E23B68 + 8 * i;
    const auto& p = pairs[i < 3 ? i : 2];
    put_u16(r, i < 3 ? p.a : 0xFF);
    put_u16(r + 2, i < 3 ? p.b : 0xFF);
    put_f32(r + 4, i < 3 ? -1.0f - i : 9.0f);
  }
  struct Case {
    std::u16string pair;
    float want;
  } cases[] = {{u"AV", -1.0f}, {u"To", -2.0f}, {u"\u00C9T", -3.0f},
               {u"VA", 0.25f}, {u"A1", 0.25f}, {u"\u4E00A", 0.25f}};
  for (const Case& k : cases) {
    text(k.pair);
    ctx.r3 = kMarkupText;
    sub_824DFFC8(ctx, base);
    EXPECT_EQ(static_cast<float>(ctx.f1), k.want);
  }
}

TEST_F(TextMarkupTest, CharacterMapperNamesIconsAndSymbols) {
  for (uint32_t c = 0; c < 384; ++c) put_u32(0x82BF6F98 + 4 * c, 1000 + c);
  auto map = [&](uint32_t c, uint32_t icon) {
    ctx.r3 = c;
    ctx.r4 = icon;
    sub_824E2D88(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  };
  EXPECT_EQ(map('A', 1), 231u);
  EXPECT_EQ(map('R', 1), 238u);
  EXPECT_EQ(map('k', 1), 248u);
  EXPECT_EQ(map('z', 1), 1000u);  // no mapping: the table's first word
  EXPECT_EQ(map('A', 0), 1000u + 'A');
  EXPECT_EQ(map(0x2122, 0), 211u);
  EXPECT_EQ(map(383, 0), 1383u);
  EXPECT_EQ(map(384, 0), 1000u);
}

}  // namespace
}  // namespace velra::test
