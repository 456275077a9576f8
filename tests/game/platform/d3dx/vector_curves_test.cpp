// Catmull-Rom point of four vectors: each component picks one control point
// so that every weight of the curve shows on its own; the ends of the segment
// give G1 and G2; the destination may be one of the inputs.
#include "game_test.h"

namespace {

constexpr uint32_t kPoints = 0x83500000, kOut = 0x83500100;

class VectorCurvesTest : public velra::test::GameTest {
 protected:
  // Control point k is 1 in component c when c is the component of k:
  // x follows G2, y G0, z G1, w G3.
  void SetUp() override {
    GameTest::SetUp();
    const uint32_t component_of[4] = {1, 2, 0, 3};  // for G0..G3
    for (uint32_t k = 0; k < 4; ++k)
      for (uint32_t c = 0; c < 4; ++c)
        put_f32(point(k) + 4 * c, component_of[k] == c ? 1.0f : 0.0f);
  }
  static uint32_t point(uint32_t k) { return kPoints + 16 * k; }
  void curve(uint32_t out, float s) {
    ctx.r3 = out, ctx.r4 = point(0), ctx.r5 = point(1), ctx.r6 = point(2), ctx.r7 = point(3);
    ctx.f1 = s;
    sub_8278D9B0(ctx, base);
  }
};

TEST_F(VectorCurvesTest, EachControlPointTakesItsWeight) {
  struct Case {
    float s;
    float expected[4];  // weights of G2, G0, G1, G3
  } cases[] = {
      {0.0f, {0, 0, 1, 0}},
      {1.0f, {1, 0, 0, 0}},
      // 0.5 (s + 4s² − 3s³), 0.5 (−s + 2s² − s³), 0.5 (2 − 5s² + 3s³),
      // 0.5 (−s² + s³) at s = 1/4.
      {0.25f, {0.2265625f, -0.0703125f, 0.8671875f, -0.0234375f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    put_u32(kOut + 16, 0xA5A5A5A5);
    curve(kOut, c.s);
    for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(f32(kOut + 4 * j), c.expected[j]) << j;
    EXPECT_EQ(u32(kOut + 16), 0xA5A5A5A5u);
  }
}

TEST_F(VectorCurvesTest, TheDestinationMayBeAnInput) {
  curve(point(1), 0.25f);
  const float expected[4] = {0.2265625f, -0.0703125f, 0.8671875f, -0.0234375f};
  for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(f32(point(1) + 4 * j), expected[j]) << j;
}

}  // namespace
