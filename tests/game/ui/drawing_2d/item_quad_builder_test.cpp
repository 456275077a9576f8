// Building item quad commands from display items: visibility by alpha, the
// command size with corner colours and the inset block, mirror flags under
// the presentation toggles, the layer sum, the kind-6 texture patch and the
// bounds of kind-3 items.
#include "draw_list_fixture.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;

constexpr uint32_t kItem = 0x83E20000, kOut = 0x83E20100, kCmd = 0x83E20200;
constexpr uint32_t kBank = 0x83E21000, kRefs = 0x83E22000;
constexpr uint32_t kBounds = 0x833EE6C8;

class ItemQuadBuilderTest : public Draw2DListFixture {
 protected:
  void SetUp() override {
    Draw2DListFixture::SetUp();
    put_u32(d2::kSpriteBanks + 4 * 2, kBank);
    // Frame 5 of bank 2: 40 x 20 texels of slot 7 entry 3.
    const uint32_t frame = kBank + 12 * 5;
    put_u16(frame, 10), put_u16(frame + 2, 30), put_u16(frame + 4, 50), put_u16(frame + 6, 50);
    put_u32(frame + 8, 0x00070003);
    put_u32(d2::kResourceSlotTable + 4 * 7, kRefs);
    for (uint32_t a :
         {d2::kVirtualFactorX, d2::kVirtualFactorY, d2::kVirtualSizeX, d2::kVirtualSizeY})
      put_f32(a, 1.0f);
    put_u16(kItem, 40);
    put_u32(kItem + 4, 0x00020005);
    put_f32(kItem + 12, 100), put_f32(kItem + 16, 200);
    put_f32(kItem + 24, 1.0f), put_f32(kItem + 28, 2.0f);
    put_u32(kItem + 36, 0xFF123456);
  }
  uint32_t build(uint32_t placed = 0, uint32_t kind = 16, uint32_t offset = 0) {
    ctx.r3 = kCmd;
    ctx.r4 = kItem;
    ctx.r5 = placed;
    ctx.r6 = kind;
    ctx.r7 = offset;
    sub_824E3548(ctx, base);
    return guest::r32(ctx.r3);
  }
  const d2::Draw2DItemQuadCommand& cmd() {
    return guest::at<d2::Draw2DItemQuadCommand>(base, kCmd);
  }
};

TEST_F(ItemQuadBuilderTest, TheCommandCarriesFrameTextureFlagsAndScaledRectangle) {
  put_u8(kItem + 22, 0x51);  // kind 5, command flag 0x08
  put_u8(kItem + 23, 0x83);  // both render flags, horizontal mirror
  put_u16(d2::kItemRotation, 0x1234);
  put_u32(d2::kItemQuadExtra, 0xCAFE);
  put_f32(d2::kVirtualFactorX, 2.0f);
  put_f32(d2::kVirtualSizeY, 0.5f);
  put_u8(kCmd + 24, 0xA7);  // bits 0-2 stay; 0x80 and 0x20 go
  EXPECT_EQ(build(1, 17, 0x10), 1u);
  EXPECT_EQ(u32(kCmd), 0x1106002Cu);  // kind 17, flags 0x04 | 0x02, 44 bytes
  EXPECT_EQ(cmd().x.get(), 200.0f);
  EXPECT_EQ(cmd().y.get(), 200.0f);
  EXPECT_EQ(cmd().width.get(), 40.0f);
  EXPECT_EQ(cmd().height.get(), 20.0f);  // 20 texels x scale 2 x size factor 0.5
  EXPECT_EQ(cmd().item_kind.get(), 5u);
  EXPECT_EQ(u8(kCmd + 24), 0x40 | 0x08 | 0x07);
  EXPECT_EQ(u16(kCmd + 26), 0x1234);
  EXPECT_EQ(cmd().texture.get(), 0x00070013u);
  EXPECT_EQ(cmd().frame.get(), 0x00020005u);
  EXPECT_EQ(cmd().extra.get(), 0xCAFEu);
  EXPECT_EQ(u32(kCmd + 40), 0xFF123456u);
}

TEST_F(ItemQuadBuilderTest, VisibleWhenAnyCopiedAlphaIsSetAndNeverWhenHidden) {
  struct Case {
    uint8_t flags;
    uint32_t colours[4];
    uint32_t visible;
    uint16_t size;
  } cases[] = {
      {0x20, {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x01000000}, 1, 56},
      {0x20, {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF}, 0, 56},
      {0x00, {0x00FFFFFF, 0xFF000000, 0xFF000000, 0xFF000000}, 0, 44},  // one colour only
      {0x00, {0x80000000, 0, 0, 0}, 1, 44},
  };
  for (const auto& c : cases) {
    put_u8(kItem + 23, c.flags);
    for (uint32_t i = 0; i < 4; ++i) put_u32(kItem + 36 + 4 * i, c.colours[i]);
    put_u32(kCmd + 52, 0xEEEEEEEE);
    EXPECT_EQ(build(), c.visible) << int(c.flags) << " " << c.colours[0];
    EXPECT_EQ(u16(kCmd + 2), c.size);  // the bytes are written either way
    EXPECT_EQ(u32(kCmd + 52), c.flags ? c.colours[3] : 0xEEEEEEEEu);
  }
  put_u8(kItem + 23, 0x10);  // hidden: nothing written
  put_u32(kCmd, 0x55555555);
  EXPECT_EQ(build(), 0u);
  EXPECT_EQ(u32(kCmd), 0x55555555u);
}

TEST_F(ItemQuadBuilderTest, TheInsetSwitchAddsOneBlockAndShrinksTheRectangle) {
  put_f32(d2::kInsetLeft, 2), put_f32(d2::kInsetRight, 3);
  put_f32(d2::kInsetTop, 1), put_f32(d2::kInsetTopOffset, -4);  // clamped to 0
  put_f32(d2::kInsetBottom, 1), put_f32(d2::kInsetBottomOffset, 0.5f);
  put_u8(d2::kInsetSwitch, 2);  // 16 bytes per unit, one block
  put_u32(kCmd + 60, 0x99999999);
  EXPECT_EQ(build(1), 1u);
  EXPECT_EQ(u16(kCmd + 2), 44 + 32);
  EXPECT_EQ(f32(kCmd + 44), 2.0f);
  EXPECT_EQ(f32(kCmd + 48), 0.0f);
  EXPECT_EQ(f32(kCmd + 52), 3.0f);
  EXPECT_EQ(f32(kCmd + 56), 1.5f);
  EXPECT_EQ(u32(kCmd + 60), 0x99999999u);
  EXPECT_EQ(cmd().x.get(), 102.0f);
  EXPECT_EQ(cmd().y.get(), 200.0f);
  EXPECT_EQ(cmd().width.get(), 35.0f);
  EXPECT_EQ(cmd().height.get(), 37.0f);  // 40 - 1.5 x scale 2
}

TEST_F(ItemQuadBuilderTest, UnplacedItemsAnchorToTheLayoutThenPivot) {
  put_f32(0x8219441C, 10.0f);  // the fixed layout's horizontal centre
  put_u8(kItem + 21, 0x64);    // pivot x centre, pivot y bottom, anchor x centre
  EXPECT_EQ(build(0), 1u);
  EXPECT_EQ(cmd().x.get(), 110.0f - 20.0f);
  EXPECT_EQ(cmd().y.get(), 200.0f - 40.0f);
  EXPECT_EQ(build(1), 1u);  // placed: the pivot only
  EXPECT_EQ(cmd().x.get(), 100.0f - 20.0f);
}

TEST_F(ItemQuadBuilderTest, KindSixPatchesItsTextureAndKindThreeGrowsTheBounds) {
  put_u8(kItem + 22, 0x60);
  put_u32(kItem + 32, 0x00070001);
  put_u32(kRefs + 8, 0xABCD0000);
  build();
  EXPECT_EQ(u32(kRefs + 8 * 3 + 4), 0xABCD0000u);

  put_u8(kItem + 22, 0x30);
  build();  // empty bounds take the rectangle
  EXPECT_EQ(f32(kBounds), 100.0f);
  EXPECT_EQ(f32(kBounds + 8), 40.0f);
  put_f32(kItem + 12, 50), put_f32(kItem + 16, 210);
  build();  // union
  EXPECT_EQ(f32(kBounds), 50.0f);
  EXPECT_EQ(f32(kBounds + 4), 200.0f);
  EXPECT_EQ(f32(kBounds + 8), 90.0f);
  EXPECT_EQ(f32(kBounds + 12), 50.0f);
  put_f32(kItem + 24, 0.0f);  // zero width: unchanged
  put_f32(kItem + 12, 0);
  build();
  EXPECT_EQ(f32(kBounds), 50.0f);
}

TEST_F(ItemQuadBuilderTest, PresentationTogglesMirrorsAddsTheLayerAndModulatesColours) {
  auto& block = d2::layout_frame(base);
  block.x = 30, block.y = 40, block.width = 100, block.height = 50;
  block.layer = 200;
  block.scale_x = 2.0f, block.scale_y = 3.0f;
  block.colour_factor = 0.5f, block.alpha_factor = 0.25f;
  block.toggle_a = 1;  // flips the horizontal mirror
  put_u8(kItem + 20, 100);
  put_u8(kItem + 21, 0x08);  // anchored back from the right edge
  put_u8(kItem + 23, 0x80);  // mirrored: the toggle unmirrors it
  put_u32(kItem + 36, 0xFF804020);
  ctx.r3 = kOut;
  ctx.r4 = kItem;
  sub_824E32F8(ctx, base);
  EXPECT_EQ(u8(kOut + 20), 44);  // 300 kept to 8 bits
  EXPECT_EQ(u8(kOut + 23), 0x00);
  EXPECT_EQ(f32(kOut + 12), 130.0f - 100.0f);  // the refreshed right edge
  EXPECT_EQ(f32(kOut + 24), 2.0f);
  EXPECT_EQ(f32(kOut + 28), 6.0f);
  EXPECT_EQ(u32(kOut + 4), 0x00020005u);
  EXPECT_EQ(u32(kOut + 36) >> 24, 0x3Fu);
  block.own_layers = 1;
  block.toggle_a = 0;
  block.toggle_b = 3;
  ctx.r3 = kOut;
  ctx.r4 = kItem;
  sub_824E32F8(ctx, base);
  EXPECT_EQ(u8(kOut + 20), 100);
  EXPECT_EQ(u8(kOut + 23), 0xC0);
}

TEST_F(ItemQuadBuilderTest, TheCompactRecordFillsOnlyPlacementColourLayerAndScale) {
  auto& block = d2::layout_frame(base);
  block.x = 30, block.y = 40, block.width = 100, block.height = 50;
  block.layer = 3;
  block.scale_x = 2.0f, block.scale_y = 0.5f;
  block.alpha_factor = 0.5f;
  constexpr uint32_t kRecord = 0x83E20400;
  put_f32(kRecord + 8, 5), put_f32(kRecord + 12, 6);
  put_u32(kRecord + 16, 0xFF102030);
  put_u8(kRecord + 20, 0x05);  // centred in the area
  put_u8(kRecord + 21, 7);
  put_f32(kRecord + 28, 3), put_f32(kRecord + 32, 4);
  put_u32(kOut + 4, 0x12345678);
  put_u8(kOut + 23, 0x42);
  ctx.r3 = kOut;
  ctx.r4 = kRecord;
  sub_824E3478(ctx, base);
  EXPECT_EQ(f32(kOut + 12), 30.0f + 50.0f + 5.0f);
  EXPECT_EQ(f32(kOut + 16), 40.0f + 25.0f + 6.0f);
  EXPECT_EQ(u8(kOut + 20), 10);
  EXPECT_EQ(u8(kOut + 21), 0x05);
  EXPECT_EQ(f32(kOut + 24), 6.0f);
  EXPECT_EQ(f32(kOut + 28), 2.0f);
  EXPECT_EQ(u32(kOut + 36) >> 24, 0x7Fu);
  EXPECT_EQ(u32(kOut + 4), 0x12345678u);  // frame and flags are the caller's
  EXPECT_EQ(u8(kOut + 23), 0x42);
}

}  // namespace
}  // namespace velra::test
