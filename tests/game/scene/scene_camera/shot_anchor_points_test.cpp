// Reference points of the shot anchors and the ground-rectangle clamp.
#include <cmath>
#include <limits>
#include <utility>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kPoint = 0x83E33000;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class ShotAnchorPointsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.75f);  // the fourth lane of the ball points
    vec(0x8394E878, 1.0f, 2.0f, 3.0f, 99.0f);
    vec(0x8394E890, 4.0f, 5.0f, 6.0f, 99.0f);
    vec(0x833B852C, -7.0f, -8.0f, -9.0f, 99.0f);
  }
  void vec(uint32_t a, float x, float y, float z, float w) {
    put_f32(a, x), put_f32(a + 4, y), put_f32(a + 8, z), put_f32(a + 12, w);
  }
  // Clamps a point at (x, 11, z, 12) and returns its x and z.
  std::pair<float, float> clamp(float x, float z, double x0, double x1, double z0, double z1) {
    vec(kPoint, x, 11.0f, z, 12.0f);
    ctx.r3 = kPoint;
    ctx.f1 = x0, ctx.f2 = x1, ctx.f3 = z0, ctx.f4 = z1;
    sub_8242F1E0(ctx, base);
    EXPECT_EQ(f32(kPoint + 4), 11.0f) << "the height stays";
    EXPECT_EQ(f32(kPoint + 12), 12.0f);
    return {f32(kPoint), f32(kPoint + 8)};
  }
};

TEST_F(ShotAnchorPointsTest, SourceNumbersPickTheBallPointsOrTheFirstCharacter) {
  struct Case {
    int32_t source;
    float x, y, z, w;
  } cases[] = {
      {1, 1.0f, 2.0f, 3.0f, 0.75f},    {2, 4.0f, 5.0f, 6.0f, 0.75f},
      {3, -7.0f, -8.0f, -9.0f, 42.0f},  // the fourth lane is left as v1 held it
      {0, 0.0f, 0.0f, 0.0f, 0.0f},     {4, 0.0f, 0.0f, 0.0f, 0.0f},
      {-1, 0.0f, 0.0f, 0.0f, 0.0f},    {-3, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, 42.0f);
    ctx.r3 = guest::sign_extend(c.source);
    sub_8242F0D0(ctx, base);
    EXPECT_EQ(guest::v128_element(ctx.v[1], 0), c.x);
    EXPECT_EQ(guest::v128_element(ctx.v[1], 1), c.y);
    EXPECT_EQ(guest::v128_element(ctx.v[1], 2), c.z);
    EXPECT_EQ(guest::v128_element(ctx.v[1], 3), c.w);
  }
}

TEST_F(ShotAnchorPointsTest, ClampTakesEitherBoundOrderAndEqualBoundsGiveTheBound) {
  struct Case {
    const char* what;
    float v, a, b, expected;
  } cases[] = {
      {"inside", 2.5f, 1.0f, 4.0f, 2.5f},
      {"below", -3.0f, 1.0f, 4.0f, 1.0f},
      {"above", 9.0f, 1.0f, 4.0f, 4.0f},
      {"at the low bound", 1.0f, 1.0f, 4.0f, 1.0f},
      {"at the high bound", 4.0f, 1.0f, 4.0f, 4.0f},
      {"equal bounds, below", 0.0f, 2.0f, 2.0f, 2.0f},
      {"equal bounds, above", 5.0f, 2.0f, 2.0f, 2.0f},
      {"NaN coordinate", kNaN, 1.0f, 4.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same bounds for x low-first and for z high-first.
    EXPECT_EQ(clamp(c.v, c.v, c.a, c.b, c.b, c.a), std::make_pair(c.expected, c.expected));
  }
}

TEST_F(ShotAnchorPointsTest, ANaNBoundOrdersLikeAnUnorderedPair) {
  // a < b fails with a NaN, so the second bound is the low one and the upper
  // test never cuts: the coordinate is only brought up to b.
  EXPECT_EQ(clamp(7.0f, 3.0f, kNaN, 5.0, kNaN, 5.0), std::make_pair(7.0f, 5.0f));
  // With the NaN second, it becomes the low bound and every coordinate a NaN.
  const auto [x, z] = clamp(7.0f, 3.0f, 5.0, kNaN, 5.0, kNaN);
  EXPECT_TRUE(std::isnan(x));
  EXPECT_TRUE(std::isnan(z));
}

}  // namespace
}  // namespace velra::test
