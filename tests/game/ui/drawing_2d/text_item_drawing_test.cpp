// The text draw end to end into the UI list: markup colours, shifts and
// icons, lines aligned on their own widths, the drop shadow, the character
// limit and the width fit, the presentation block, and a full list that ends
// page-font text but not sprite-font text.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ui/drawing_2d/draw_list.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;

constexpr uint32_t kTextItem = 0x83E00000;
constexpr uint32_t kTextString = 0x83E00100;
constexpr uint32_t kMapper = 0x82500180;  // a recording character mapper
// The alpha of 0x80 shows up in the icon, shadow and presentation checks, which replace or scale
// parts of this colour.
constexpr uint32_t kWhite = 0x80123456;   // the item's colour

class TextItemDrawTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    auto& block = layout_frame(base);
    block.colour_factor = 1.0f;
    block.alpha_factor = 1.0f;
    block.scale_x = 1.0f;
    block.scale_y = 1.0f;
    put_f32(kTextItem + 8, 100.0f);
    put_f32(kTextItem + 12, 50.0f);
    put_u32(kTextItem + 4, kTextString);
    put_u32(kTextItem + 16, kWhite);
    put_u8(kTextItem + 21, 2);     // layer
    put_u8(kTextItem + 23, 0x18);  // drawn, markup
    put_f32(kTextItem + 28, 1.0f);
    put_f32(kTextItem + 32, 1.0f);
  }
  // The item's text pointer is not touched here, so a test can set it to null beforehand. The
  // terminator is written each time because a shorter string may follow a longer one.
  void draw(std::u16string_view text, uint8_t alignment = 0, uint32_t presented = 0) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(kTextString + 2 * i, text[i]);
    put_u16(kTextString + 2 * text.size(), 0);
    put_u8(kTextItem + 20, alignment);
    ctx.r3 = kTextItem;
    ctx.r4 = presented;
    sub_824DF368(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
  }
};

TEST_F(TextItemDrawTest, MarkupColoursShiftsAndIcons) {
  struct Glyph {
    uint32_t frame;
    float x;
    uint32_t colour;
    bool operator==(const Glyph&) const = default;
  };
  constexpr uint32_t kRed = 0xFFFF0000;
  // A shift moves the pen once and later glyphs carry it on: with -3, b lands at 108 - 3 = 105 and
  // c at 113. An icon takes white with the item's alpha, while the unmapped letter Z yields frame
  // 0 in the item's colour and still advances by 8.
  const struct {
    std::u16string_view text;
    std::vector<Glyph> glyphs;
  } cases[] = {
      {u"a@cRbc]d", {{'a', 100, kWhite}, {'b', 108, kRed}, {'c', 116, kRed}, {'d', 124, kWhite}}},
      {u"]a@cQb", {{'a', 100, kWhite}, {'b', 108, kWhite}}},  // no group; no such letter
      {u"a@s-3bc", {{'a', 100, kWhite}, {'b', 105, kWhite}, {'c', 113, kWhite}}},
      {u"@s+2a", {{'a', 102, kWhite}}},
      {u"a@Ab", {{'a', 100, kWhite}, {231, 108, 0x80FFFFFF}, {'b', 116, kWhite}}},
      {u"@|a@Zb", {{'a', 100, kWhite}, {0, 108, kWhite}, {'b', 116, kWhite}}},
  };
  for (const auto& c : cases) {
    // Starts each case from a fresh world, so the list holds only this case's commands.
    SetUp();
    draw(c.text);
    std::vector<Glyph> got;
    for (const Drawn2D& d : drawn_2d(base)) {
      EXPECT_EQ(d.kind, 17u);
      EXPECT_EQ(d.layer, 2u);
      EXPECT_EQ(d.y, 50.0f);
      got.push_back({d.frame, d.x, d.colour});
    }
    EXPECT_EQ(got, c.glyphs) << std::string(c.text.begin(), c.text.end());
  }
}

TEST_F(TextItemDrawTest, EveryLineIsAlignedOnItsOwnWidth) {
  struct Line {
    std::u16string text;
    float x, y;
    bool operator==(const Line&) const = default;
  };
  // The lines are 16 and 32 wide. 0x40 centres them, giving 100 - 8 = 92 and 100 - 16 = 84, and
  // 0x80 ends them at x. Vertically, 0x10 moves the 32-high block up by half, to 34, and 0x20 by
  // its full height, to 18.
  const struct {
    uint8_t alignment;
    std::vector<Line> lines;
  } cases[] = {
      {0x00, {{u"ab", 100, 50}, {u"abcd", 100, 66}}}, {0x40, {{u"ab", 92, 50}, {u"abcd", 84, 66}}},
      {0x80, {{u"ab", 84, 50}, {u"abcd", 68, 66}}},   {0x50, {{u"ab", 92, 34}, {u"abcd", 84, 50}}},
      {0x20, {{u"ab", 100, 18}, {u"abcd", 100, 34}}},
  };
  for (const auto& c : cases) {
    SetUp();
    draw(u"ab\nabcd", c.alignment);
    std::vector<Line> got;
    for (const DrawnText& t : drawn_texts(base)) got.push_back({t.text, t.x, t.y});
    EXPECT_EQ(got, c.lines) << int(c.alignment);
  }
}

TEST_F(TextItemDrawTest, TheShadowPassComesFirstInDarkGreyAndNothingIsDrawnWithoutText) {
  put_f32(0x821CE5A0, 2.0f);
  // 0x10 is the drawn flag and 0x80 asks for the shadow, which is offset by the 2.0 set above.
  put_u8(kTextItem + 23, 0x90);
  draw(u"ab");
  const auto texts = drawn_texts(base, true);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, u"ab");
  EXPECT_EQ(texts[0].colour, 0x80303030u);
  EXPECT_EQ(texts[0].x, 102.0f);
  EXPECT_EQ(texts[0].y, 52.0f);
  EXPECT_EQ(texts[1].colour, kWhite);
  EXPECT_EQ(texts[1].x, 100.0f);

  // Glyph commands instead of item quads draw no shadow.
  SetUp();
  put_u8(kTextItem + 23, 0x90);
  put_u8(kTextItem + 22, 0x08);
  put_f32(0x833DE314, 1.0f);  // the glyph command's position: shown
  put_f32(0x82200800, 2.0f);
  draw(u"a");
  for (const Drawn2D& d : drawn_2d(base)) EXPECT_EQ(d.kind, 9u);
  EXPECT_EQ(drawn_2d(base).size(), 1u);

  // A null text, a zero colour and a missing drawn flag each suppress the draw.
  const struct {
    uint32_t text;
    uint32_t colour;
    uint8_t flags;
  } nothing[] = {{0, kWhite, 0x10}, {kTextString, 0, 0x10}, {kTextString, kWhite, 0x80}};
  for (const auto& n : nothing) {
    SetUp();
    put_u32(kTextItem + 4, n.text);
    put_u32(kTextItem + 16, n.colour);
    put_u8(kTextItem + 23, n.flags);
    // A nonzero word is planted so that the zero read afterwards proves the reset ran even though
    // nothing was drawn.
    put_u32(0x8340F2AC, 0x12345678);
    draw(u"ab");
    EXPECT_TRUE(drawn_2d(base).empty());
    EXPECT_EQ(f32(0x8340F2AC), 0.0f);  // the inset extras are reset first
  }
  SetUp();
  draw(u"");
  EXPECT_TRUE(drawn_2d(base).empty());
}

TEST_F(TextItemDrawTest, CharacterLimitOrFittedWidth) {
  // Font byte 0x02 makes the word at 24 a character count. With 5, the space counts but the break
  // does not, so a, b, space, c and d are drawn. Otherwise it is a width: 0x41800000 is 16.0, half
  // of the 32 that abcd needs, hence scale 0.5. Flag 0x20 shrinks the height as well.
  const struct {
    uint8_t font_byte, flags;
    uint32_t word24;  // limit, or a width as float bits
    std::u16string_view text;
    std::vector<std::u16string> strings;
    float scale, height;
  } cases[] = {
      {0x02, 0x10, 5, u"ab c\nde", {u"ab c", u"d"}, 1.0f, 16.0f},  // the break does not count
      {0x02, 0x10, 0, u"ab", {u"ab"}, 1.0f, 16.0f},                // 0: no limit
      {0x00, 0x10, 0x41800000, u"abcd", {u"abcd"}, 0.5f, 16.0f},   // width 16
      {0x00, 0x30, 0x41800000, u"abcd", {u"abcd"}, 0.5f, 8.0f},    // uniform
      {0x00, 0x10, 0x42800000, u"abcd", {u"abcd"}, 1.0f, 16.0f},   // fits: unchanged
  };
  for (const auto& c : cases) {
    SetUp();
    put_u8(kTextItem + 22, c.font_byte);
    put_u8(kTextItem + 23, c.flags);
    put_u32(kTextItem + 24, c.word24);
    draw(c.text);
    EXPECT_EQ(drawn_strings(base), c.strings) << std::string(c.text.begin(), c.text.end());
    const auto all = drawn_2d(base);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].width, 8.0f * c.scale);
    EXPECT_EQ(all[0].height, c.height);
  }
}

TEST_F(TextItemDrawTest, PresentedTextTakesTheBlocksOffsetScaleLayerAndFactors) {
  auto& block = layout_frame(base);
  block.scale_x = 2.0f;
  block.scale_y = 2.0f;
  block.layer = 3;
  block.alpha_factor = 0.5f;
  draw(u"ab", 0, 1);
  const auto texts = drawn_texts(base);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, u"ab");
  EXPECT_EQ(texts[0].scale, 2.0f);
  // The block's layer is added to the item's, 3 + 2, and its alpha factor halves 0x80 to 0x40.
  EXPECT_EQ(texts[0].layer, 5u);
  EXPECT_EQ(texts[0].colour >> 24, 0x40u);
  EXPECT_EQ(texts[0].x, 100.0f);
}

TEST_F(TextItemDrawTest, AFullListEndsPageFontTextButNotSpriteFontText) {
  std::vector<uint32_t> mapped;
  enum List { kRoom, kNotSetUp, kFull };
  // The mapper is asked only about sprite-font characters, so its record shows how far the text
  // got. U+4E00 is never recorded: with room the text goes on to b, but without room it ends
  // there, even after a has been mapped.
  const struct {
    std::u16string_view text;
    List list;
    std::vector<uint32_t> mapped;
  } cases[] = {
      {u"ab", kNotSetUp, {'a', 'b'}}, {u"ab", kFull, {'a', 'b'}}, {u"\u4E00b", kNotSetUp, {}},
      {u"a\u4E00b", kFull, {'a'}},    {u"\u4E00b", kRoom, {'b'}},
  };
  for (const auto& c : cases) {
    SetUp();
    // Records the character and returns it unchanged as the frame. It captures the outer vector,
    // which is cleared just before each draw.
    fake(kMapper, [&](PPCContext& r, uint8_t*) {
      mapped.push_back(static_cast<uint32_t>(r.r3 & 0xFFFF));
      r.r3 = r.r3 & 0xFFFF;
    });
    put_u32(0x82BF6D9C, kMapper);
    if (c.list == kNotSetUp) put_u32(0x82BFC858 + 32, 0);
    // Leaves 20 bytes before the end of the list's space, too few for another glyph.
    if (c.list == kFull) put_u32(0x82BFC858 + 32, 0x83EF4000 + 0xC000 - 20);
    mapped.clear();
    draw(c.text);
    EXPECT_EQ(mapped, c.mapped) << std::string(c.text.begin(), c.text.end()) << c.list;
  }
}

}  // namespace
}  // namespace velra::test
