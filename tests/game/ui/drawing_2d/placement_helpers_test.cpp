// Placement of 2D points and rectangles, texel rectangles to coordinates, and
// the four pulse values.
#include <cmath>

#include "draw_list_fixture.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;

constexpr uint32_t kPoint = 0x83E20000, kRect = 0x83E20010, kVerts = 0x83E20100;

// Sets up a layout area and a fixed layout with different centres and edges. anchor() runs either
// placement routine on the point (10, 20), which is passed by address and changed in place, so one
// table can hold the results of both.
class PlacementHelpersTest : public Draw2DListFixture {
 protected:
  void SetUp() override {
    Draw2DListFixture::SetUp();
    auto& area = d2::layout_frame(base);
    area.x = 100, area.y = 50, area.width = 300, area.height = 200;
    // The far edges are stored apart from the sizes and must agree with them: 100 + 300 and 50 +
    // 200.
    area.right = 400, area.bottom = 250;
    // The fixed layout's horizontal centre and right edge; the next line has the vertical centre
    // and bottom edge.
    put_f32(0x8219441C, 640), put_f32(0x823E7244, 1280);
    put_f32(0x821E30F4, 360), put_f32(0x8228AD70, 720);
  }
  std::pair<float, float> anchor(void (*fn)(PPCContext&, uint8_t*), uint8_t mode) {
    put_f32(kPoint, 10), put_f32(kPoint + 4, 20);
    ctx.r3 = kPoint, ctx.r4 = kPoint + 4, ctx.r5 = mode;
    fn(ctx, base);
    return {f32(kPoint), f32(kPoint + 4)};
  }
};

TEST_F(PlacementHelpersTest, AnchorModesPlaceEachAxis) {
  using P = std::pair<float, float>;
  struct Case {
    // Bits 2-3 place x and bits 0-1 place y: 0 near edge, 1 centre, 2 far edge, 3 unchanged. Mode
    // 0xF6 has 1 for x and 2 for y: 100 + 150 + 10 = 260 and 250 - 20 = 230.
    uint8_t mode;
    P area, fixed;
  } cases[] = {
      {0x00, {110, 70}, {10, 20}},     {0x05, {260, 170}, {650, 380}},  // centres
      {0x0A, {390, 230}, {1270, 700}},                                  // back from the far edges
      {0x0F, {10, 20}, {10, 20}},                                       // untouched
      {0xF6, {260, 230}, {650, 700}},                                   // high bits ignored
  };
  for (const auto& c : cases) {
    EXPECT_EQ(anchor(sub_824DCD90, c.mode), c.area) << int(c.mode);
    EXPECT_EQ(anchor(sub_824DCED8, c.mode), c.fixed) << int(c.mode);
  }
}

TEST_F(PlacementHelpersTest, PivotMovesByHalfOrAllOfTheSize) {
  struct Case {
    // Only the high four bits count: 0x50 takes off half the size (10 - 20 = -10), 0xA0 the whole
    // size (10 - 40 = -30), while 0xF0 moves nothing.
    uint8_t pivot;
    float x, y;
  } cases[] = {{0x00, 10, 20}, {0x50, -10, 0}, {0xA0, -30, -20}, {0xF0, 10, 20}, {0x0F, 10, 20}};
  for (const auto& c : cases) {
    put_f32(kRect, 10), put_f32(kRect + 4, 20), put_f32(kRect + 8, 40), put_f32(kRect + 12, 40);
    // The extra bit above the low byte must not change the result.
    ctx.r3 = kRect, ctx.r4 = 0x100 | c.pivot;
    sub_824DCE58(ctx, base);
    EXPECT_EQ(f32(kRect), c.x) << int(c.pivot);
    EXPECT_EQ(f32(kRect + 4), c.y) << int(c.pivot);
  }
}

TEST_F(PlacementHelpersTest, TexelRectangleGivesCoordinatesOfTheQuadAtItsOffset) {
  ctx.r3 = kVerts, ctx.r4 = 4;  // the quad starts 32 bytes in
  ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = 64, ctx.r8 = 32, ctx.r9 = 64, ctx.r10 = 32;
  sub_824DCB28(ctx, base);
  const float u[4] = {0, 0, 1, 1}, v[4] = {0, 1, 1, 0};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f32(kVerts + 32 + 32 * i + 16), u[i]);
    EXPECT_EQ(f32(kVerts + 32 + 32 * i + 20), v[i]);
  }
  ctx.r3 = kVerts, ctx.r4 = 0, ctx.r9 = 0;  // no check of a zero width
  sub_824DCB28(ctx, base);
  // Vertex 2 divides 64 by 0, which gives infinity. A left corner would be 0 / 0, which is not a
  // number and would fail this check.
  EXPECT_TRUE(std::isinf(f32(kVerts + 64 + 16)));
}

TEST_F(PlacementHelpersTest, SizeFactorsAreUnitAtTheDisplaySize) {
  put_f32(d2::kUnitValue, 1.0000001f);  // the constant itself, not a quotient
  ctx.r3 = 1280, ctx.r4 = 480;
  sub_824E3F08(ctx, base);
  EXPECT_EQ(f32(d2::kVirtualSizeX), 1.0000001f);
  // 720 / 480: the factor is the display size over the given size.
  EXPECT_EQ(f32(d2::kVirtualSizeY), 1.5f);
  EXPECT_EQ(u32(0x82BF6D78), 1280u);
  EXPECT_EQ(u32(0x82BF6D7C), 480u);
}

TEST_F(PlacementHelpersTest, PulsesHoldRunRestAndRepeat) {
  // One period is 225 counts: hold at the start value up to 10, one sine wave over the next 15,
  // rest from 26 to 224. Count 17 is 7 / 15 of the way through the wave.
  constexpr uint32_t kCounters = 0x833DE530, kValues = 0x833DE314;
  put_f32(0x823EB9D8, 1.0f / 15);
  put_f32(0x82064320, 6.2831853f);
  put_f32(d2::kZeroValue, -1.0f);  // the rest value
  auto value_at = [&](uint32_t counter) {
    put_u32(kCounters, counter);
    sub_824E3E20(ctx, base);
    // The value belongs to the count before the step. For 0xFFFFFFFF the expected next count wraps
    // to 0.
    EXPECT_EQ(u32(kCounters), counter + 1);
    return f32(kValues);
  };
  const float first = value_at(0);
  EXPECT_NEAR(first, 0.5f, 1e-6f);  // (sin(-pi) + 1) / 2
  EXPECT_EQ(value_at(10), first);
  EXPECT_NEAR(value_at(17), (std::sin((7.0f / 15 - 0.5f) * 6.2831853f) + 1) * 0.5f, 1e-5f);
  EXPECT_NE(value_at(25), -1.0f);
  EXPECT_EQ(value_at(26), -1.0f);
  EXPECT_EQ(value_at(224), -1.0f);
  EXPECT_EQ(value_at(225), first);
  EXPECT_EQ(value_at(0xFFFFFFFF), value_at(0xFFFFFFFF));  // wraps without a fault
}

}  // namespace
}  // namespace velra::test
