// Shadowed glyph layout: shadow then glyph, pen advance, hidden items,
// spaces, lowered accented characters and tracking.
#include "item_quad_probe.h"
#include "text_layer_fixture.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;

// Lays out one character at a time and compares the quads drawn with the item's state afterwards.
// lay_out resets the item, stores a one-character run, calls the layout routine and drains the
// probe, which turns the written quads back into items collected in submitted. A visible glyph
// leaves two entries, shadow first, so index 1 is the glyph itself.
struct Submitted {
  float x, y;
  uint32_t colour;
};

class GlyphLayoutTest : public Text2DLayerTest {
 protected:
  static constexpr uint32_t kItem = 0x83E23000;

  void SetUp() override {
    Text2DLayerTest::SetUp();
    put_f32(d2::kLetterSpacing, 1.0f);
    put_f32(0x821CB16C, 2.0f);  // shadow offset
    put_f32(0x8220081C, 4.0f);  // accent offset of font 0
    // The table is indexed from 0xA0, so this marks U+00A5 as lowered; its neighbour U+00A6 is the
    // unmarked counterpart in the accent test.
    put_u8(0x82BFC7E0 + (0xA5 - 0xA0), 1);
    set_up_item_quad_probe_list(base);
  }
  void lay_out(char16_t c, uint8_t flags = 0, uint32_t font = 0, uint8_t kerning = 0) {
    submitted.clear();
    // The layout routine advances this pen position, so it is set again on each call to keep the
    // results independent.
    put_f32(kItem + 12, 100);
    put_f32(kItem + 16, 50);
    put_u8(kItem + 23, flags);
    put_f32(kItem + 24, 2);
    put_f32(kItem + 28, 3);
    put_u32(kItem + 36, 0x80FFEEDD);
    put_run(font, std::u16string(1, c), 0, kerning);
    ctx.r3 = kText;
    ctx.r4 = kRun;
    ctx.r5 = kItem;
    sub_824DF9D0(ctx, base);
    // The item quads written, read back as the items submitted.
    probe.drain(base, [this](uint32_t, PPCContext& c) {
      const uint32_t item = guest::r32(c.r3);
      submitted.push_back({f32(item + 12), f32(item + 16), u32(item + 36)});
    });
  }
  std::vector<Submitted> submitted;
  ItemSubmitProbe probe;
};

TEST_F(GlyphLayoutTest, ShadowFirstThenTheGlyphAndThePenAdvances) {
  lay_out('a');
  ASSERT_EQ(submitted.size(), 2u);
  // The shadow offset of 2 is added unscaled: with the item's scales of 2 and 3 it would have
  // given 104 and 56.
  EXPECT_EQ(submitted[0].x, 102.0f);
  EXPECT_EQ(submitted[0].y, 52.0f);
  EXPECT_EQ(submitted[0].colour, 0x80303030u);  // dark grey, the glyph's alpha
  EXPECT_EQ(submitted[1].x, 100.0f);
  EXPECT_EQ(submitted[1].y, 50.0f);
  EXPECT_EQ(submitted[1].colour, 0x80FFEEDDu);
  EXPECT_EQ(f32(kItem + 12), 100.0f + 8 * 2 + 1);
  EXPECT_EQ(u32(kItem + 36), 0x80FFEEDDu);
  EXPECT_EQ(u32(kItem + 4), uint32_t{'a'});

  lay_out('a', 0x10);  // hidden: nothing submitted, same advance
  EXPECT_TRUE(submitted.empty());
  EXPECT_EQ(f32(kItem + 12), 117.0f);
}

TEST_F(GlyphLayoutTest, SpaceOnlyMovesThePenWithoutKerning) {
  put_f32(d2::kTrackingDefault, 0.25f);
  // Emptied so that the check after the space sees that character's calls alone.
  glyph_calls.clear();
  lay_out(' ', 0, 2, 1);
  EXPECT_TRUE(submitted.empty());
  EXPECT_TRUE(glyph_calls.empty());
  EXPECT_EQ(f32(kItem + 12), 100.0f + 6 * 2 + 1);
  // With kerning on, the glyph adds 0.25 x 2 to its usual 17-unit advance; the space above got no
  // such addition.
  lay_out('a', 0, 2, 1);  // other fonts: the default tracking times the scale
  EXPECT_EQ(f32(kItem + 12), 117.0f + 0.5f);
}

TEST_F(GlyphLayoutTest, AccentedCharactersAreLoweredWhileDrawn) {
  struct Case {
    char16_t c;
    bool lowered;
  } cases[] = {{u'a', false},     {u'\u00C0', true}, {u'\u4E00', true}, {u'\uE049', false},
               {u'\u201E', true}, {u'\u00A5', true}, {u'\u00A6', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.c));
    lay_out(c.c);
    ASSERT_EQ(submitted.size(), 2u);
    // The accent offset follows the vertical scale: 50 + 4 x 3 = 62.
    EXPECT_EQ(submitted[1].y, c.lowered ? 62.0f : 50.0f);
    // The shift must not stay in the item, or the next character would start from a lowered line.
    EXPECT_EQ(f32(kItem + 16), 50.0f);
  }
}

}  // namespace
}  // namespace velra::test
