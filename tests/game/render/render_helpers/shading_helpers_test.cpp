// The curve look-up of the shading routines (keys out of order, the fused
// interpolation) and the three-angle rotation helper against the Euler-angle
// matrix it builds on.
#include <cmath>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr uint32_t kCurve = 0x83750000, kKeys = 0x83750100;
constexpr uint32_t kMatrix = 0x83760000, kReference = 0x83760100;

class ShadingHelpersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, -7.0f);
  }
  float look_up(const std::vector<float>& keys, float scale, float x) {
    for (uint32_t i = 0; i < keys.size(); ++i) put_f32(kKeys + 4 * i, keys[i]);
    put_u32(kCurve, kKeys), put_u32(kCurve + 4, static_cast<uint32_t>(keys.size() / 2));
    ctx.r4 = kCurve, ctx.f1 = scale, ctx.f2 = x;
    sub_82753288(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(ShadingHelpersTest, LastMatchingSegmentDecidesForKeysOutOfOrder) {
  // {keys, scale, x, value}: segments [0, 10] and [2, 8] both hold x = 5;
  // [10, 2] holds nothing.
  const struct {
    std::vector<float> keys;
    float scale, x, value;
  } cases[] = {
      {{0, 0, 10, 100, 2, 50, 8, 70}, 1, 5, 60},
      {{0, 0, 10, 100, 2, 50, 8, 70}, 1, 9, 70},     // beyond the last key
      {{0, 0, 10, 100, 2, 50, 8, 70}, 0.5f, 4, 70},  // keys scaled to 0, 5, 1, 4
      {{2, 50, 8, 70, 0, 0, 10, 100}, 1, 5, 50},
      {{2, 50, 8, 70, 0, 0, 10, 100}, 1, 1, 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(look_up(c.keys, c.scale, c.x), c.value) << c.keys[0] << " x " << c.x;
}

TEST_F(ShadingHelpersTest, InterpolationIsOneFusedMultiplyAdd) {
  const float x1 = 3 * 0.37f, y1 = 0.11f, x = x1 * 0.7f;
  const float slope = (y1 - 1.0f) / x1;
  const float fused = guest::fma(slope, x, 1.0f);
  const float product = slope * x;
  ASSERT_NE(fused, product + 1.0f) << "the case must tell the two apart";
  EXPECT_EQ(look_up({0, 1, x1, y1}, 1, x), fused);
  // The key positions are scaled and rounded before the differences.
  const float scaled = x1 * 1.5f;
  EXPECT_EQ(look_up({0, 1, x1, y1}, 1.5f, x), guest::fma((y1 - 1.0f) / scaled, x, 1.0f));
}

TEST_F(ShadingHelpersTest, RotationHelperFillsTheEulerMatrixOfItsAngles) {
  place_sine_cosine_constants(base);
  put_f32(0x823E9434, 0.0f);
  for (uint32_t i = 0; i < 64; i += 4) put_u32(kMatrix + i, 0xDDDDDDDD);
  const float angles[3] = {0.3f, -1.1f, 0.7f};
  ctx.r3 = kMatrix;
  ctx.f1 = angles[0], ctx.f2 = angles[1], ctx.f3 = angles[2];
  sub_82754938(ctx, base);
  EXPECT_EQ(ctx.r3, kMatrix);

  for (int i = 0; i < 3; ++i) guest::v128_set_element(ctx.v[1], i, angles[i]);
  guest::v128_set_element(ctx.v[1], 3, 0.0f);
  ctx.r3 = kReference;
  sub_82440050(ctx, base);
  EXPECT_EQ(bytes(kMatrix, 64), bytes(kReference, 64));
  EXPECT_NE(f32(kMatrix + 4), 0.0f);
}

}  // namespace
}  // namespace velra::test
