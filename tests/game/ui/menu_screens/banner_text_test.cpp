// The banner text object's set-ups: the letter lookup, the letter copy with
// its limits, the layout with kerning, the centring and the two set-up
// methods.
#include "banner_text_fixture.h"

namespace velra::test {
namespace {

using namespace banner_world;

class BannerTextSetupTest : public BannerWorldTest {
 protected:
  int32_t letter(uint16_t c, int32_t style) {
    put_u32(kBlock, static_cast<uint32_t>(style));
    ctx.r3 = kBlock;
    ctx.r4 = 0xABCD0000u | c;  // only the low 16 bits are the character
    sub_824F2DB8(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
  void sprite_setup(uint32_t text) {
    ctx.r3 = kBlock;
    ctx.r4 = text;
    sub_824F2AD0(ctx, base);
  }
  void font_setup(uint32_t text) {
    ctx.r3 = kBlock;
    ctx.r4 = text;
    sub_824F2BF8(ctx, base);
  }
};

TEST_F(BannerTextSetupTest, LetterLookupMapsCharactersToSheetElevenVariants) {
  struct Case {
    char16_t c;
    int32_t base_id;
  } cases[] = {
      {u'A', 0x000B001D},
      {u'a', 0x000B001D},
      {u'Z', 0x000B001D + 75},
      {u'z', 0x000B001D + 75},
      {u'0', 0x000B006B},
      {u'9', 0x000B006B + 27},
      {u'!', 0x000B0089},
      {u'?', 0x000B008C},
      {u'.', 0x000B008F},
      {u'-', 0x000B0095},
      {u'\u00A1', 0x000B0098},
      {u'\u00BF', 0x000B0092},
      {u'\u00E0', 0x000B009B},
      {u'\u00C0', 0x000B009B},
      {u'\u00E1', 0x000B009E},
      {u'\u00C1', 0x000B009E},
      {u'\u00E9', 0x000B00A1},
      {u'\u00C9', 0x000B00A1},
      // Not on the sheet: the inverted question mark.
      {u'\u00F1', 0x000B0092},
      {u'\u00E8', 0x000B0092},
      {u',', 0x000B0092},
      {u'@', 0x000B0092},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.c));
    EXPECT_EQ(letter(c.c, 0), c.base_id);
    EXPECT_EQ(letter(c.c, 1), c.base_id + 1);
    EXPECT_EQ(letter(c.c, 2), c.base_id + 2);
    EXPECT_EQ(letter(c.c, 3), c.base_id);  // the font style uses variant 0
    EXPECT_EQ(letter(c.c, -1), c.base_id);
  }
  for (int32_t style : {0, 1, 2, 3}) EXPECT_EQ(letter(u' ', style), -1);
}

TEST_F(BannerTextSetupTest, LetterCopyCutsAtThirtyTwoAndShowsThePlaceholderForNoText) {
  // 40 characters: the first 32 are taken.
  std::u16string long_text;
  for (int i = 0; i < 40; ++i) long_text += static_cast<char16_t>(u'A' + i % 26);
  font_setup(wide(0, long_text));
  EXPECT_EQ(block().count, 32);
  EXPECT_EQ(block().glyphs[31].character, long_text[31]);
  EXPECT_EQ(block().glyphs[31].sprite, 0x000B001D + 3 * (31 % 26));

  // A text pointer of 0: the placeholder letter alone, without a character.
  sprite_setup(0);
  EXPECT_EQ(block().count, 1);
  EXPECT_EQ(block().glyphs[0].sprite, 0x000B001A);
  EXPECT_EQ(block().glyphs[0].character, 0);
  EXPECT_EQ(block().glyphs[1].sprite, -1);  // the others are reset

  // A text that starts with its 0 character: no letters at all.
  font_setup(wide(1, u""));
  EXPECT_EQ(block().count, 0);
  EXPECT_EQ(block().glyphs[0].sprite, -1);
}

TEST_F(BannerTextSetupTest, FontSetupKeepsLayoutZeroAndUnitScales) {
  for (uint32_t off = 92; off < 128; off += 4) put_f32(kBlock + off, 7.0f);
  font_setup(wide(0, u"AB"));
  EXPECT_EQ(block().style, 3);
  EXPECT_EQ(block().active, 1);
  EXPECT_EQ(block().count, 2);
  EXPECT_EQ(float(block().glyphs[1].layout_x), 0.0f);
  for (uint32_t off : {96u, 100u, 104u, 108u, 120u, 124u}) EXPECT_EQ(f32(kBlock + off), 1.0f);
  EXPECT_EQ(f32(kBlock + 92), 7.0f);  // no layout
}

TEST_F(BannerTextSetupTest, LayoutAdvancesByFrameWidthsBlanksAndKerning) {
  // Kerning: "AV" is listed twice (the first entry counts), "V " is listed;
  // " A" is not (the default adjustment).
  const struct {
    uint16_t first, second;
    float adjustment;
  } kerning[] = {{u'A', u'V', -3}, {u'A', u'V', -9}, {u'V', u' ', -1}};
  for (uint32_t e = 0; e < 3; ++e) {
    put_u16(kKerning + 8 * e, kerning[e].first);
    put_u16(kKerning + 8 * e + 2, kerning[e].second);
    put_f32(kKerning + 8 * e + 4, kerning[e].adjustment);
  }
  sprite_setup(wide(0, u"AV A\u00C9"));
  const auto& t = block();
  ASSERT_EQ(t.count, 5);
  // A: 0; V: 20 - 3; blank: 17 + 16 - 1; A: 32 + 12 + 1; É: 45 + 20 + 1.
  const float x[] = {0, 17, 32, 45, 66};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(float(t.glyphs[i].layout_x), x[i]) << i;
  EXPECT_EQ(float(t.glyphs[4].layout_y), -kAccentRaise);  // the accented capital is raised
  EXPECT_EQ(float(t.glyphs[3].layout_y), 0.0f);
  EXPECT_EQ(float(t.width), 66 + kLetterWidth);  // no kerning after the last letter
  // 82 is below the fitted width: unit scale.
  EXPECT_EQ(float(t.scale_x), 1.0f);
  EXPECT_EQ(float(t.scale_y), 1.0f);
}

TEST_F(BannerTextSetupTest, SpriteSetupFitsALongLineIntoTheFittedWidth) {
  // 25 letters of 16 with the default kerning 1: 24 * 17 + 16 = 424.
  sprite_setup(wide(0, u"BBBBBBBBBBBBBBBBBBBBBBBBB"));
  EXPECT_EQ(float(block().width), 424.0f);
  EXPECT_EQ(float(block().scale_x), kFittedWidth / 424.0f);
  EXPECT_EQ(float(block().scale_y), kFittedWidth / 424.0f);
  for (uint32_t off : {104u, 108u, 120u, 124u}) EXPECT_EQ(f32(kBlock + off), 1.0f);
}

TEST_F(BannerTextSetupTest, CentringOffsetsEveryLetterByHalfTheWidthAndTheLetterHeight) {
  sprite_setup(wide(0, u"BC"));  // width 16 + 1 + 16 = 33
  ctx.r3 = kBlock;
  sub_824F3450(ctx, base);
  EXPECT_EQ(block().centred, 1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(float(block().glyphs[i].offset_x), -16.5f);
    EXPECT_EQ(float(block().glyphs[i].offset_y), kLineDrop - kAHeight * 0.5f);  // the A's height
  }
  EXPECT_EQ(float(block().glyphs[2].offset_x), 0.0f);  // beyond the letters

  sprite_setup(0);  // the placeholder: its own height
  ctx.r3 = kBlock;
  sub_824F3450(ctx, base);
  EXPECT_EQ(float(block().glyphs[0].offset_x), -kPlaceholderWidth * 0.5f);
  EXPECT_EQ(float(block().glyphs[0].offset_y), kPlaceholderHeight * kPlaceholderDrop);

  // Font text: only the item's placement byte.
  font_setup(wide(0, u"BC"));
  put_u32(kBlock + 4, 0);
  ctx.r3 = kBlock;
  sub_824F3450(ctx, base);
  EXPECT_EQ(u8(kBlock + 48), 80);
  EXPECT_EQ(block().centred, 0);
  EXPECT_EQ(float(block().glyphs[0].offset_x), 0.0f);
}

TEST_F(BannerTextSetupTest, SetupMethodChoosesModeFramesAndFittedScale) {
  struct Case {
    bool font;
    bool text;
    int32_t frames;
    float scale;
    int32_t elapsed, remaining;
    float want_scale;
    int32_t count;
  } cases[] = {
      {true, true, 40, 2.0f, 0, 40, 2.0f, 25},
      {true, true, -3, 2.0f, -1, 1, 2.0f, 25},  // untimed
      // 424 wide at scale 2: k = 400 / 848, scale 2 k.
      {false, true, 0, 2.0f, 0, 0, 2.0f * (kFittedWidth / 848.0f), 25},
      // The placeholder is 8 wide: k = 400 / 4 is above 1, scale kept.
      {false, false, 12, 0.5f, 0, 12, 0.5f, 1},
  };
  const uint32_t text = wide(0, u"BBBBBBBBBBBBBBBBBBBBBBBBB");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    object().closing = 77;
    ctx.r3 = kObject;
    ctx.r4 = c.text ? text : 0;
    ctx.r5 = guest::sign_extend(c.frames);
    ctx.r9 = c.font ? 0x100 | 1 : 0x100;  // only the low byte is the mode
    ctx.f1 = c.scale;
    ctx.f2 = 100.0;
    ctx.f3 = 200.0;
    sub_824F3628(ctx, base);
    EXPECT_EQ(object().mode, c.font ? 1 : 0);
    EXPECT_EQ(block().style, c.font ? 3 : 0);
    EXPECT_EQ(block().count, c.count);
    EXPECT_EQ(object().elapsed, c.elapsed);
    EXPECT_EQ(object().remaining, c.remaining);
    EXPECT_EQ(float(block().scale_x), c.want_scale);
    EXPECT_EQ(float(block().scale_y), c.want_scale);
    EXPECT_EQ(float(block().x), 100.0f);
    EXPECT_EQ(float(block().y), 200.0f);
    EXPECT_EQ(object().closing, 77);  // left as it is
  }
}

TEST_F(BannerTextSetupTest, FixedFontSetupReadsOnlyTextAndHeight) {
  ctx.r3 = kObject;
  ctx.r4 = wide(0, u"GO");
  ctx.r5 = 5;
  ctx.r9 = 0;
  ctx.f1 = 3.0;
  ctx.f2 = 9.0;
  ctx.f3 = 321.0;
  sub_824F3810(ctx, base);
  EXPECT_EQ(object().mode, 1);
  EXPECT_EQ(block().style, 3);
  EXPECT_EQ(block().count, 2);
  EXPECT_EQ(object().elapsed, 0);
  EXPECT_EQ(object().remaining, 90);
  EXPECT_EQ(object().closing, 8);
  EXPECT_EQ(float(block().scale_x), 1.0f);
  EXPECT_EQ(float(block().x), kBannerX);
  EXPECT_EQ(float(block().y), 321.0f);
}

}  // namespace
}  // namespace velra::test
