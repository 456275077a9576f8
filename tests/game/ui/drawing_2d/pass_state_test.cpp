// 2D pass bracket, the rectangle renderer and the immediate rectangle.
#include "render_2d_fixture.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;

// Stores a rectangle command with a fixed box and colours, then runs the renderer on it. The tests
// read the result back from kVertices and from the call log.
class PassStateTest : public Render2DTest {
 protected:
  void put_rectangle(uint8_t type) {
    put_u32(kCommand, d2::command_header(type, 40));
    const float box[4] = {10, 20, 30, 40};
    for (uint32_t i = 0; i < 4; ++i) put_f32(kCommand + 4 + 4 * i, box[i]);
    // Four different colours let each vertex show which word it took. Type 8 stores them as
    // top-left, top-right, bottom-left, bottom-right, while the vertices run top-left,
    // bottom-left, bottom-right, top-right. Type 7 uses the first word for the whole quad.
    const uint32_t colours[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
    for (uint32_t i = 0; i < 4; ++i) put_u32(kCommand + 24 + 4 * i, colours[i]);
  }
  void draw_rectangle() {
    ctx.r3 = d2::kRenderContext;
    ctx.r5 = kVertices;
    ctx.r6 = kCommand;
    sub_824E18C8(ctx, base);
  }
};

TEST_F(PassStateTest, RectangleCornersColoursAndScreenOffset) {
  put_f32(d2::kScreenOffsetX, 1.5f);
  put_f32(d2::kScreenOffsetY, -2.0f);
  // Not zero on purpose: the 0.25 found in each vertex's third float shows that it is loaded from
  // this word.
  put_f32(d2::kZeroValue, 0.25f);
  struct Case {
    uint8_t type;
    uint32_t colours[4];  // top-left, bottom-left, bottom-right, top-right
  } cases[] = {
      {7, {0x11111111, 0x11111111, 0x11111111, 0x11111111}},
      {8, {0x11111111, 0x33333333, 0x44444444, 0x22222222}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The counts below are for one draw, so the calls of the previous case have to go first.
    platform::d3d::CallLog().clear();
    put_rectangle(c.type);
    draw_rectangle();
    // x runs from 10 + 1.5 to 10 + 30 + 1.5, y from 20 - 2 to 20 + 40 - 2.
    const float xs[4] = {11.5f, 11.5f, 41.5f, 41.5f}, ys[4] = {18, 58, 58, 18};
    for (uint32_t v = 0; v < 4; ++v) {
      EXPECT_EQ(vf(v, 0, 16), xs[v]);
      EXPECT_EQ(vf(v, 4, 16), ys[v]);
      EXPECT_EQ(vf(v, 8, 16), 0.25f);
      EXPECT_EQ(u32(kVertices + 16 * v + 12), c.colours[v]);
    }
    // Both samplers unbound, then one quad of four 16-byte vertices.
    const auto textures = log("SetTexture");
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].args[1], 0u);
    EXPECT_EQ(textures[1].args[1], 1u);
    EXPECT_EQ(textures[1].args[2], 0u);
    const auto draws = log("BeginVertices");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[2], 4u);
    EXPECT_EQ(draws[0].args[3], 16u);
  }
}

TEST_F(PassStateTest, EmptyBoxStillSubmitsAQuad) {
  put_rectangle(7);
  put_f32(kCommand + 12, 0);
  put_f32(kCommand + 16, -5);
  draw_rectangle();
  EXPECT_EQ(log("BeginVertices").size(), 1u);
  // Vertex 1 is a bottom corner: 20 + (-5) = 15, above the top edge at 20. The negative height is
  // used as it is.
  EXPECT_EQ(vf(1, 4, 16), 15.0f);
}

TEST_F(PassStateTest, BeginMarksThePassAndEndLeavesNoPreset) {
  constexpr uint32_t kPreset = d2::kRender2DState + 360;
  // Starts at a value other than 0, so the 0 read at the end must have been written by the
  // bracket.
  put_u32(kPreset, 4);
  sub_824DEE90(ctx, base);
  EXPECT_EQ(u32(0x82E23B60), 0x72727272u);
  sub_824DEEE0(ctx, base);
  EXPECT_EQ(u32(kPreset), 0u);
}

TEST_F(PassStateTest, ImmediateRectangleIsAnchoredScaledAndDrawnAtOnce) {
  constexpr uint32_t kElement = 0x83E42000, kStatic = 0x8340F358;
  d2::virtual_screen(base).base_scale_x = 2.0f;
  d2::virtual_screen(base).base_scale_y = 3.0f;
  d2::virtual_screen(base).current_scale_x = 0.5f;
  d2::virtual_screen(base).current_scale_y = 0.25f;
  put_f32(d2::kScreenOffsetX, 100.0f);
  put_u32(kStatic, 0xFFFFFFFF);  // old header: only bits 16-19 survive
  const float box[4] = {10, 20, 40, 80};
  for (uint32_t i = 0; i < 4; ++i) put_f32(kElement + 4 + 4 * i, box[i]);
  put_u8(kElement + 21, 0x04);  // centred horizontally on the fixed layout
  put_f32(0x8219441C, 5.0f);    // the layout's horizontal centre
  put_u8(kElement + 22, 0x0B);  // preset 5
  put_u32(kElement + 24, 0x80FF0000);
  ctx.r3 = kElement;
  sub_824E1420(ctx, base);
  // Type 7 in the top byte, the kept bits 16-19 (0xF) below it, and a size of 0x1C = 28 bytes in
  // the low half.
  EXPECT_EQ(u32(kStatic), 0x070F001Cu);
  EXPECT_EQ(f32(kStatic + 4), 30.0f);  // (10 + 5) x 2: anchored before scaling
  // 20 x 3, with no vertical anchor. The sizes use both scales: 40 x 2 x 0.5 = 40 would be wrong
  // here, the stored width is 40 x 0.5 = 20 and the height 80 x 0.25 = 20.
  EXPECT_EQ(f32(kStatic + 8), 60.0f);
  EXPECT_EQ(f32(kStatic + 12), 20.0f);
  EXPECT_EQ(f32(kStatic + 16), 20.0f);
  EXPECT_EQ(u32(kStatic + 24), 0x80FF0000u);
  EXPECT_EQ(u32(d2::kRender2DState + 360), 5u);
  // Drawn through the rectangle renderer: moved by the screen offset.
  EXPECT_EQ(log("BeginVertices").size(), 1u);
}

}  // namespace
}  // namespace velra::test
