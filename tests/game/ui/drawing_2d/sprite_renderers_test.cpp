// Textured sprite renderers: the sliding window, the plain textured quad's
// pixel-shader flags, the sheet sprite's mirroring and effect modes.
#include "render_2d_fixture.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;

// Drives textured-sprite routines on hand-built memory and checks the vertices and Direct3D calls
// they leave behind. Setup fills the resource slots, the texture sizes and one sheet's texel
// rectangle. Each test then writes a command or register arguments, clears the call log and runs
// the routine. Positions and texture coordinates are read back from the vertex buffer, while
// draws, bound textures and pixel-shader booleans come from the log, so the log must be cleared
// after the inputs are written and before the call.
class SpriteRenderersTest : public Render2DTest {
 protected:
  static constexpr uint32_t kSlot0 = 0x83E50000, kImage = 0x83E51000, kMask = 0x83E52000;
  static constexpr uint32_t kSheet = 0x83E53000, kSheetTexture = 0x83E54000;

  void SetUp() override {
    Render2DTest::SetUp();
    // The table word points at an array of eight-byte slots, so slot n lies at kSlot0 + 8 * n.
    // Slot 37 supplies the mask that the sliding window binds to sampler 1.
    put_u32(d2::kResourceSlotTable, kSlot0);
    put_u32(kSlot0 + 8 * 2, kImage);
    put_u32(kSlot0 + 8 * 3, kSheetTexture);
    put_u32(kSlot0 + 8 * 37, kMask);
    put_texture(kImage, 64, 128);
    put_texture(kMask, 16, 16);
    put_texture(kSheetTexture, 256, 256);
    put_u32(d2::kGlyphSheetTable, kSheet);
    // Left, top, right and bottom in texels, stored as 16-bit values from offset 12. The word
    // after them, 3, is the slot that holds the sheet's texture.
    const int16_t rect[4] = {4, 10, 36, 74};
    for (uint32_t i = 0; i < 4; ++i) put_u16(kSheet + 12 + 2 * i, static_cast<uint16_t>(rect[i]));
    put_u32(kSheet + 12 + 8, 3);
    put_f32(0x821CE354, 16.0f);  // window height in texels
  }
  void slider(float f) {
    put_u32(kCommand, d2::command_header(9, 56));
    const float box[4] = {100, 200, 50, 132};
    for (uint32_t i = 0; i < 4; ++i) put_f32(kCommand + 4 + 4 * i, box[i]);
    put_u32(kCommand + 28, 2);
    put_u32(kCommand + 32, 1);
    put_u32(kCommand + 40, 0x80808080);
    put_f32(kCommand + 44, f);
    put_f32(kCommand + 52, 2.0f);
    platform::d3d::CallLog().clear();
    ctx.r3 = d2::kRenderContext;
    ctx.r4 = kVertices;
    ctx.r5 = kCommand;
    sub_824E1F88(ctx, base);
  }
};

TEST_F(SpriteRenderersTest, SlidingWindowTravelsWithThePosition) {
  // Position 1 is the top of the travel and 0 the bottom. The window is 32 high in a box of height
  // 132, which leaves 100 to travel: 0.5 gives 200 + 50 = 250. The texel top moves over 56 in
  // step, so 0.5 gives 10 + 28 = 38.
  struct Case {
    float f, y0, v_top;
  } cases[] = {{1.0f, 200, 10}, {0.0f, 300, 66}, {0.5f, 250, 38}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f);
    slider(c.f);
    // Corners run top left, bottom left, bottom right, top right. The first coordinate pair is
    // divided by the 64 x 128 image, and the second spans the whole mask from 0 to 1.
    const float ys[4] = {c.y0, c.y0 + 32, c.y0 + 32, c.y0};
    const float vs[4] = {c.v_top / 128, (c.v_top + 16) / 128, (c.v_top + 16) / 128, c.v_top / 128};
    const float us[4] = {4.0f / 64, 4.0f / 64, 36.0f / 64, 36.0f / 64};
    const float u1[4] = {0, 0, 1, 1}, v1[4] = {0, 1, 1, 0};
    for (uint32_t v = 0; v < 4; ++v) {
      SCOPED_TRACE(v);
      EXPECT_EQ(vf(v, 0), v < 2 ? 100.0f : 150.0f);
      EXPECT_EQ(vf(v, 4), ys[v]);
      EXPECT_FLOAT_EQ(vf(v, 16), us[v]);
      EXPECT_FLOAT_EQ(vf(v, 20), vs[v]);
      EXPECT_EQ(vf(v, 24), u1[v]);
      EXPECT_EQ(vf(v, 28), v1[v]);
      EXPECT_EQ(u32(kVertices + 32 * v + 12), 0x80808080u);
    }
    EXPECT_EQ(log("BeginVertices").size(), 1u);
    const auto textures = log("SetTexture");
    ASSERT_FALSE(textures.empty());
    EXPECT_EQ(textures[0].args[1], 1u);
    EXPECT_EQ(textures[0].args[2], kMask);
    // Boolean 32 is lowered for this draw and raised again, in that order.
    EXPECT_EQ(pixel_booleans(), (std::vector<std::pair<uint64_t, uint64_t>>{{32, 0}, {32, 1}}));
  }
}

TEST_F(SpriteRenderersTest, SlidingWindowWithoutTextureDrawsNothing) {
  // Emptying the image's slot must stop the renderer before it writes vertices or makes a device
  // call, so vertex 0 keeps its zero.
  put_u32(kSlot0 + 8 * 2, 0);
  slider(1.0f);
  EXPECT_TRUE(platform::d3d::CallLog().records().empty());
  EXPECT_EQ(vf(0, 0), 0.0f);
}

TEST_F(SpriteRenderersTest, TexturedQuadRestoresItsFlagsWhenTheShaderIsRefused) {
  // Boolean 32 takes bit 0 of r8, so 0xFF is logged as 1. Boolean 33 is raised only with the size
  // flag and must be lowered again even when nothing is drawn, as the last row checks.
  struct Case {
    uint32_t main, size_flag;
    size_t draws;
    std::vector<std::pair<uint64_t, uint64_t>> booleans;
  } cases[] = {
      {kImage, 0, 1, {{32, 1}}},
      {kImage, 1, 1, {{32, 1}, {33, 1}, {33, 0}}},
      {0, 1, 0, {{32, 1}, {33, 1}, {33, 0}}},  // no main texture: selection fails
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main);
    platform::d3d::CallLog().clear();
    ctx.r4 = c.main;
    ctx.r5 = kMask;
    ctx.r6 = 3;
    ctx.r7 = c.size_flag;
    ctx.r8 = 0xFF;  // only bit 0 counts
    sub_824E15D8(ctx, base);
    EXPECT_EQ(log("BeginVertices").size(), c.draws);
    EXPECT_EQ(pixel_booleans(), c.booleans);
    EXPECT_EQ(u32(d2::kRender2DState + 360), 3u);
  }
}

TEST_F(SpriteRenderersTest, SheetSpriteMirrorsItsTexelRectangle) {
  put_u32(d2::kRender2DState + d2::kEffectModeOffset, 7);  // no drawing mode
  put_f32(d2::kScreenOffsetX, 1.0f);
  // Flag 0x10 swaps top and bottom, and 0x40 swaps left and right. 0xF0 gives just those two swaps
  // together, so the other two bits add nothing to the rectangle.
  struct Case {
    uint8_t flags;
    int64_t left, top, right, bottom;
  } cases[] = {
      {0x00, 4, 10, 36, 74}, {0x10, 4, 74, 36, 10}, {0x40, 36, 10, 4, 74}, {0xF0, 36, 74, 4, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    unbuilt.clear();
    platform::d3d::CallLog().clear();
    put_u32(kCommand, d2::command_header(17, 44));
    const float box[4] = {10, 20, 30, 40};
    for (uint32_t i = 0; i < 4; ++i) put_f32(kCommand + 4 + 4 * i, box[i]);
    put_u32(kCommand + 20, 3);
    put_u8(kCommand + 24, c.flags);
    put_u16(kCommand + 26, 0);
    put_u32(kCommand + 28, 2);
    put_u32(kCommand + 32, 1);
    ctx.r4 = kVertices;
    ctx.r5 = kCommand;
    sub_824E5DA8(ctx, base);
    // The texel rectangle, mirrored by the flags, over the 256 x 256 sheet.
    EXPECT_EQ(vf(0, 16), static_cast<float>(c.left) / 256.0f);
    EXPECT_EQ(vf(0, 20), static_cast<float>(c.top) / 256.0f);
    EXPECT_EQ(vf(2, 16), static_cast<float>(c.right) / 256.0f);
    EXPECT_EQ(vf(2, 20), static_cast<float>(c.bottom) / 256.0f);
    // Mirroring leaves the screen corner alone: 10 + 30 plus the offset 1 is 41, and 20 + 40 is
    // 60.
    EXPECT_EQ(vf(2, 0), 41.0f);
    EXPECT_EQ(vf(2, 4), 60.0f);
    EXPECT_TRUE(log("BeginVertices").empty());
  }
  put_u16(kCommand + 26, 5);         // a rotated sprite takes the rotated builder
  put_f32(0x823EB8F8, 0.31415927f);  // five units: a quarter turn
  put_f32(d2::kCentringFactor, 0.5f);
  ctx.r4 = kVertices;
  ctx.r5 = kCommand;
  sub_824E5DA8(ctx, base);
  // The top-left corner turned about the centre (25, 40), plus the offset.
  EXPECT_NEAR(vf(0, 0), 6.0f, 1e-4f);
  // From the centre the corner is (-15, -20). The quarter turn takes it to (-20, 15), which gives
  // (5, 55) and, with the horizontal offset of 1, (6, 55).
  EXPECT_NEAR(vf(0, 4), 55.0f, 1e-4f);
}

TEST_F(SpriteRenderersTest, SheetSpriteDrawsInTheStatesEffectMode) {
  put_u32(d2::kRender2DState + 344, 64);  // room for a vertex block
  struct Case {
    uint32_t mode;
    size_t blocks;
    uint64_t stride;
  } cases[] = {{1, 1, 24}, {2, 1, 32}, {5, 1, 24}, {3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    platform::d3d::CallLog().clear();
    put_u32(d2::kRender2DState + d2::kEffectModeOffset, c.mode);
    // Reset for every case, so that a batch left by the previous mode cannot be continued and hide
    // the vertex block counted below.
    put_u32(d2::kRender2DState + 356, 0);  // no open batch
    put_u32(kCommand, d2::command_header(17, 44));
    put_u32(kCommand + 20, 3);
    put_u32(kCommand + 28, 2);
    put_u32(kCommand + 32, 1);
    ctx.r4 = kVertices;
    ctx.r5 = kCommand;
    sub_824E5DA8(ctx, base);
    const auto blocks = log("BeginVertices");
    ASSERT_EQ(blocks.size(), c.blocks);
    if (c.blocks != 0) {
      EXPECT_EQ(blocks[0].args[3], c.stride);
    }
  }
}

}  // namespace
}  // namespace velra::test
