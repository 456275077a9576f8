// Icon and digit sprites: the item built from a compact description, the
// vertical scale setting, the visible switch and the faded fixed sprites.
#include "draw_list_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kDesc = 0x83E20000, kIconItem = 0x83DC9328;

class IconSpritesTest : public Draw2DListFixture {
 protected:
  struct Submitted {
    uint32_t address, item, frame;
    float x, y, sx, sy;
    uint8_t layer, anchor;
    uint32_t colour;
  };
  std::vector<Submitted> submitted;

  void SetUp() override {
    Draw2DListFixture::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address != 0x824DF090 && address != 0x824DF1C8) return;
      const uint32_t i = guest::r32(c.r3);
      submitted.push_back({address, i, u32(i + 4), f32(i + 12), f32(i + 16), f32(i + 24),
                           f32(i + 28), u8(i + 20), u8(i + 21), u32(i + 36)});
      if (address == 0x824DF090) EXPECT_EQ(c.r5, 16u);
    });
    put_u16(0x82BF6E94 + 2 * 3, 2);  // set 3 starts at group 2
    put_u32(0x82BFC800 + 4 * (9 * 2 + 4), 0x00050009);
    put_f32(0x821CD814, 0.5f);  // the vertical correction
    put_u16(kDesc, static_cast<uint16_t>(-30));
    put_u16(kDesc + 2, 40);
    put_u8(kDesc + 4, 4);  // cell
    put_u8(kDesc + 6, 0x80);
    put_u8(kDesc + 7, 6);  // layer
    put_u8(kDesc + 8, 3);  // set
    put_u8(kDesc + 9, 1);  // visible
    put_f32(kDesc + 12, 2.0f);
  }
};

TEST_F(IconSpritesTest, DescribedSpritesAreCentredAndCorrectedVertically) {
  ctx.r3 = kDesc;
  sub_824E55E0(ctx, base);
  ASSERT_EQ(submitted.size(), 1u);
  const auto& s = submitted[0];
  EXPECT_EQ(s.item, kIconItem);
  EXPECT_EQ(s.frame, 0x00050009u);
  EXPECT_EQ(s.x, -30.0f);
  EXPECT_EQ(s.y, 40.0f);
  EXPECT_EQ(s.sx, 2.0f);
  EXPECT_EQ(s.sy, 1.0f);
  EXPECT_EQ(s.layer, 6);
  EXPECT_EQ(s.anchor, 0x50);
  EXPECT_EQ(s.colour, 0x80FFFFFFu);
  EXPECT_EQ(u8(kIconItem + 23), 0x0C);
  EXPECT_EQ(u32(kIconItem + 32), 0xFFFFFFFFu);

  // With the setting bit both scales stay equal; through the transform the
  // item is on the stack.
  put_u32(0x834A3250, 1);
  ctx.r3 = kDesc;
  sub_824E5718(ctx, base);
  ASSERT_EQ(submitted.size(), 2u);
  EXPECT_EQ(submitted[1].address, 0x824DF1C8u);
  EXPECT_NE(submitted[1].item, kIconItem);
  EXPECT_EQ(submitted[1].sy, 2.0f);
  EXPECT_EQ(submitted[1].frame, 0x00050009u);
}

TEST_F(IconSpritesTest, AnInvisibleDescriptionPreparesTheItemButDrawsNothing) {
  put_u8(kDesc + 9, 0);
  ctx.r3 = kDesc;
  sub_824E55E0(ctx, base);
  sub_824E5718(ctx, base);
  EXPECT_TRUE(submitted.empty());
  EXPECT_EQ(u32(kIconItem + 4), 0x00020000u);
  EXPECT_EQ(f32(kIconItem + 12), -30.0f);
  EXPECT_EQ(u32(kIconItem + 36), 0x80FFFFFFu);
}

TEST_F(IconSpritesTest, FixedSpritesTakeTheirFrameAndAFadedAlpha) {
  put_u32(0x82BFC848 + 4 * 2, 0x000B0002);
  put_f32(0x82289470, 255.0f);
  struct Case {
    double fade;
    uint32_t colour;
  } cases[] = {{1.0, 0xFFFFFFFF}, {0.5, 0x7FFFFFFF}, {0.0, 0x00FFFFFF}};
  for (const auto& c : cases) {
    submitted.clear();
    ctx.r3 = 2, ctx.r4 = guest::sign_extend(-7), ctx.r5 = 9, ctx.r6 = 3, ctx.f1 = c.fade;
    sub_824E5840(ctx, base);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].address, 0x824DF1C8u);
    EXPECT_EQ(submitted[0].frame, 0x000B0002u);
    EXPECT_EQ(submitted[0].x, -7.0f);
    EXPECT_EQ(submitted[0].layer, 3);
    EXPECT_EQ(submitted[0].anchor, 0xFF);
    EXPECT_EQ(submitted[0].sy, 1.0f);
    EXPECT_EQ(submitted[0].colour, c.colour);
  }
}

}  // namespace
}  // namespace velra::test
