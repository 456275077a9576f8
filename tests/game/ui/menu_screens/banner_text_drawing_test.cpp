// Drawing of a banner text block: the sprite letters as items of the 2D
// layer, the font text line over the shared buffer, inactive blocks and the
// virtual screen around each draw.
#include "banner_text_fixture.h"

namespace velra::test {
namespace {

using namespace banner_world;

class BannerTextDrawingTest : public BannerWorldTest {
 protected:
  void set_up_sprites(std::u16string_view text) {
    ctx.r3 = kBlock;
    ctx.r4 = wide(0, text);
    sub_824F2AD0(ctx, base);
  }
  void draw() {
    ctx.r3 = kBlock;
    sub_824F3548(ctx, base);
  }
};

TEST_F(BannerTextDrawingTest, SpriteLettersAreSubmittedWithStyleScaleAndColour) {
  set_up_sprites(u"B C");  // B at 0, blank at 17, C at 17 + 12 + 1 = 30
  auto& t = block();
  t.glyphs[0].offset_x = -4.0f;
  t.glyphs[2].offset_y = 8.0f;
  t.scale_x = 2.0f;
  t.anim_x = 1.5f;  // horizontal scale 3
  t.scale_y = 0.5f;
  t.anim_y = 2.0f;  // vertical scale 1
  t.x = 100.0f;
  t.y = 50.0f;
  t.opacity = 0.5f;          // 127.5 -> 127
  t.brightness = 0.25f;      // 63.75 -> 63
  put_u32(0x82BF6D78, 640);  // whatever the screen was before
  for (int32_t style : {0, 1, 2}) {
    SCOPED_TRACE(style);
    clear_drawn();
    t.style = style;
    draw();
    const auto letters = drawn_letters();
    ASSERT_EQ(letters.size(), 2u);                              // the blank is skipped
    EXPECT_EQ(letters[0].frame, uint32_t(0x000B0020 + style));  // B + variant
    EXPECT_EQ(letters[1].frame, uint32_t(0x000B0023 + style));  // C + variant
    EXPECT_EQ(letters[0].x, (0.0f - 4.0f) * 3.0f + 100.0f);
    EXPECT_EQ(letters[1].x, 30.0f * 3.0f + 100.0f);
    EXPECT_EQ(letters[0].y, 50.0f);
    EXPECT_EQ(letters[1].y, 8.0f + 50.0f);
    EXPECT_EQ(letters[0].width, kLetterWidth * 3.0f);
    EXPECT_EQ(letters[0].height, kLetterHeight * 1.0f);
    EXPECT_EQ(letters[0].colour, 0x7F3F3F3Fu);
    // The item in the block is the last letter's, flag bytes by style.
    EXPECT_EQ(u8(kBlock + 52 + 22), style == 0 ? 0x20 : 0x00);
    EXPECT_EQ(u8(kBlock + 52 + 23), style == 0 ? 0x0F : 0x0C);
    EXPECT_EQ(u32(0x82BF6D78), 1280u);  // the display size again
    EXPECT_EQ(u32(0x82BF6D7C), 720u);
  }
}

TEST_F(BannerTextDrawingTest, InactiveBlockDrawsNothingButRefillsItsSpriteItem) {
  set_up_sprites(u"BC");
  block().active = 0;
  put_u32(kBlock + 52 + 4, 0);
  draw();
  EXPECT_TRUE(drawn_letters().empty());
  EXPECT_EQ(u32(kBlock + 52 + 4), 0x000B0023u);  // C, filled last

  block().style = 3;
  put_u32(kBlock + 12 + 4, 0);
  draw();
  EXPECT_EQ(u32(kBlock + 12 + 4), 0u);  // the font item is not filled
  EXPECT_TRUE(drawn_2d(base).empty());
}

TEST_F(BannerTextDrawingTest, TransparentLettersAreStillSubmitted) {
  set_up_sprites(u"B");
  block().opacity = 0.0f;
  ItemSubmitProbe probe;
  draw();
  std::vector<uint32_t> colours;  // what reached the 2D layer, visible or not
  probe.drain(base, [&](uint32_t, PPCContext& v) {
    colours.push_back(guest::load_u32(base, static_cast<uint32_t>(v.r3) + 36));
  });
  EXPECT_EQ(colours, std::vector<uint32_t>{0x00FFFFFFu});
}

TEST_F(BannerTextDrawingTest, FontLineIsDrawnFromTheSharedBuffer) {
  constexpr uint32_t kLine = 0x83DC9078;
  ctx.r3 = kBlock;
  ctx.r4 = wide(0, u"HI");
  sub_824F2BF8(ctx, base);
  ctx.r3 = kBlock;
  sub_824F3450(ctx, base);  // placement byte 80
  block().x = 200.0f;
  block().y = 300.0f;
  block().opacity = 0.5f;
  for (uint32_t i = 0; i < 40; ++i) put_u16(kLine + 2 * i, 0x7777);
  draw();
  EXPECT_EQ(guest::read_wstring(base, kLine), u"HI");
  EXPECT_EQ(u16(kLine + 6), 0x7777);  // the copied 0 ends the copy
  const uint32_t item = kBlock + 12;
  EXPECT_EQ(u16(item), 36);
  EXPECT_EQ(u16(item + 2), 265);
  EXPECT_EQ(u32(item + 4), kLine);
  EXPECT_EQ(f32(item + 8), 200.0f);
  EXPECT_EQ(f32(item + 12), 300.0f);
  EXPECT_EQ(u32(item + 16), 0x7FFFFFFFu);
  EXPECT_EQ(u8(item + 20), 80);
  EXPECT_EQ(u8(item + 21), 5);
  EXPECT_EQ(u8(item + 22), 0x21);
  EXPECT_EQ(u8(item + 23), 0xB0);
  EXPECT_EQ(drawn_strings(base), std::vector<std::u16string>{u"HI"});
  EXPECT_EQ(u32(0x82BF6D78), 1280u);

  // 32 letters: the buffer is ended after the 32nd.
  std::u16string full(40, u'W');
  ctx.r3 = kBlock;
  ctx.r4 = wide(1, full);
  sub_824F2BF8(ctx, base);
  draw();
  EXPECT_EQ(guest::read_wstring(base, kLine, 64), std::u16string(32, u'W'));
  EXPECT_EQ(u16(kLine + 64), 0);
}

}  // namespace
}  // namespace velra::test
