// Particle Update and WriteQuad through the scene particle class, and the
// frame's billboard matrices: motion over one step, fading and the two ways
// to die, quad corners through the billboard, and the clamped opacity byte.
#include <cmath>
#include <limits>
#include <numbers>

#include "effect_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
constexpr uint32_t kTimeStep = 0x82E2DD44;
constexpr uint32_t kMinimumAlpha = 0x82E72078;
constexpr uint32_t kGravity = 0x823EB980;
constexpr uint32_t kBillboard = 0x83CAB7D0;
constexpr uint32_t kBillboardYaw = 0x83CAB790;
constexpr uint32_t kCameraAngles = 0x839BC410;
constexpr float kCorner = -1.0f;     // the near corner's local coordinate
constexpr double kAlphaLow = 0.125;  // the opacity of a negative alpha
constexpr double kAlphaHigh = 0.75;  // the opacity of an alpha from one up
constexpr float kAlphaScale = 255.0f;

struct Vec {
  float x, y, z, w;
};

class ParticleMotionTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x8228B9B0, kCorner);
    put_f64(0x823EB800, kAlphaLow);
    put_f64(0x823EB870, kAlphaHigh);
    put_f32(0x82289470, kAlphaScale);
    put_f32(kGravity, -4.0f);
    put_f32(kMinimumAlpha, 0.25f);
    put_f32(kTimeStep, 0.5f);
    make_pool(3);
    link({0});
    p = record(0);
    put_vec(p + fx::kParticlePosition, {1, 2, 3, 1});
    put_vec(p + fx::kParticleVelocity, {4, 8, -2, 0});
    put_vec(p + fx::kParticleAcceleration, {1, 1, 1, 0});
    put_vec(p + fx::kParticleSize4, {2, 4, 6, 8});
    put_vec(p + fx::kParticleSizeRate, {1, 1, 1, 1});
    put_f32(p + fx::kParticleDrag, 0.5f);
    put_f32(p + fx::kParticleAngle, 0.0f);
    put_f32(p + fx::kParticleSpin, 2.0f);
    put_f32(p + fx::kParticleAlpha, 0.5f);
    put_f32(p + fx::kParticleFade, 0.5f);
    put_f32(p + fx::kParticleFadeStart, 1.0f);
    put_f32(p + fx::kParticleLifetime, 4.0f);
    put_f32(p + fx::kParticleAge, 0.0f);
    for (uint32_t i = 0; i < 16; ++i) put_f32(kBillboard + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  }

  void put_vec(uint32_t a, Vec v) {
    put_f32(a, v.x), put_f32(a + 4, v.y), put_f32(a + 8, v.z), put_f32(a + 12, v.w);
  }
  void expect_vec(uint32_t a, Vec v, const char* what) {
    EXPECT_EQ(f32(a), v.x) << what;
    EXPECT_EQ(f32(a + 4), v.y) << what;
    EXPECT_EQ(f32(a + 8), v.z) << what;
    EXPECT_EQ(f32(a + 12), v.w) << what;
  }
  void update(uint32_t particle) {
    ctx.r3 = particle;
    sub_826719C8(ctx, base);
  }
  void write_quad(uint32_t particle, uint32_t kind_value) {
    ctx.r3 = particle;
    ctx.r4 = kQuad;
    ctx.r5 = kind_value;
    sub_82671B60(ctx, base);
  }
  uint32_t colour(uint32_t vertex) const { return u32(kQuad + 24 * vertex + 12); }

  static constexpr uint32_t kQuad = 0x83E38000;
  uint32_t p = 0;
};

TEST_F(ParticleMotionTest, UpdateIntegratesOneStep) {
  update(p);
  // Position with the old velocity; velocity * (0.5 + 0.5 * 0.5) + acceleration
  // * dt, then gravity -4 * dt on y; size, angle and age by dt.
  expect_vec(p + fx::kParticlePosition, {3, 6, 2, 1}, "position");
  expect_vec(p + fx::kParticleVelocity, {3.5f, 4.5f, -1, 0}, "velocity");
  expect_vec(p + fx::kParticleSize4, {2.5f, 4.5f, 6.5f, 8.5f}, "size");
  EXPECT_EQ(f32(p + fx::kParticleAngle), 1.0f);
  EXPECT_EQ(f32(p + fx::kParticleAlpha), 0.5f);  // not fading before its fade start
  EXPECT_EQ(f32(p + fx::kParticleAge), 0.5f);
  EXPECT_EQ(kind(0), 2);

  // A zero step: the drag factor is exactly one, and gravity and acceleration add nothing.
  put_f32(kTimeStep, 0.0f);
  put_f32(p + fx::kParticleAge, 2.0f);
  update(p);
  expect_vec(p + fx::kParticlePosition, {3, 6, 2, 1}, "position at dt 0");
  expect_vec(p + fx::kParticleVelocity, {3.5f, 4.5f, -1, 0}, "velocity at dt 0");
  EXPECT_EQ(f32(p + fx::kParticleAngle), 1.0f);
  EXPECT_EQ(f32(p + fx::kParticleAlpha), 0.5f);  // fade factor one
  EXPECT_EQ(f32(p + fx::kParticleAge), 2.0f);

  // A free record is left alone.
  put_u32(p + fx::kParticleKind, static_cast<uint32_t>(fx::kFreeKind));
  put_f32(kTimeStep, 0.5f);
  update(p);
  expect_vec(p + fx::kParticlePosition, {3, 6, 2, 1}, "position of a free record");
  EXPECT_EQ(f32(p + fx::kParticleAge), 2.0f);
}

TEST_F(ParticleMotionTest, UpdateFadesAndKills) {
  // Fade factor 0.5 + 0.5 * (1 - 0.5) = 0.75, so alpha 0.5 becomes 0.375.
  struct Case {
    const char* name;
    float age, lifetime, minimum;
    bool dies;
    float alpha_after, age_after;
  } cases[] = {
      {"age at fade start: no fade", 1.0f, 4.0f, 0.25f, false, 0.5f, 1.5f},
      {"fading, above the minimum", 2.0f, 4.0f, 0.25f, false, 0.375f, 2.5f},
      {"faded to the minimum exactly", 2.0f, 4.0f, 0.375f, false, 0.375f, 2.5f},
      {"faded below the minimum: not aged", 2.0f, 4.0f, 0.4f, true, 0.375f, 2.0f},
      {"age reaches the lifetime", 3.5f, 4.0f, 0.25f, true, 0.375f, 4.0f},
      {"never fading, lifetime reached", 0.5f, 1.0f, 0.25f, true, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    link({0});
    put_f32(p + fx::kParticleAlpha, 0.5f);
    put_f32(p + fx::kParticleAge, c.age);
    put_f32(p + fx::kParticleLifetime, c.lifetime);
    put_f32(kMinimumAlpha, c.minimum);
    put_u32(fx::kAllocSearchStart, 2);
    update(p);
    EXPECT_EQ(kind(0), c.dies ? fx::kFreeKind : 2) << c.name;
    EXPECT_EQ(live().empty(), c.dies) << c.name;
    EXPECT_EQ(u32(fx::kAllocSearchStart), c.dies ? 0u : 2u) << c.name << ": killed through Kill";
    EXPECT_EQ(f32(p + fx::kParticleAlpha), c.alpha_after) << c.name;
    EXPECT_EQ(f32(p + fx::kParticleAge), c.age_after) << c.name;
  }
}

TEST_F(ParticleMotionTest, FrameWalkKeepsOnlySurvivorsAndWritesTheirQuads) {
  link({0, 1, 2});
  put_f32(p + fx::kParticleSpin, 0.0f);
  for (uint32_t i = 1; i < 3; ++i) guest::copy_guest(base, record(i) + 16, p + 16, 112);
  put_f32(record(1) + fx::kParticleAge, 3.5f);  // expires this frame
  put_f32(record(2) + fx::kParticleAge, 2.0f);  // fades below the minimum
  put_f32(kMinimumAlpha, 0.4f);
  sub_82672C20(ctx, base);
  EXPECT_EQ(live(), std::vector<uint32_t>{0});
  EXPECT_EQ(u32(fx::kLiveParticleCount), 1u);
  EXPECT_EQ(u32(fx::quad_count_slot(0, 2)), 1u);
  // The survivor's quad at its moved position (3, 6, 2) with size 2.5 x 4.5.
  const uint32_t quad = u32(fx::quad_array_slot(0, 0, 2));
  EXPECT_EQ(f32(quad), 3.0f - 2.5f);
  EXPECT_EQ(f32(quad + 4), 6.0f - 4.5f);
  EXPECT_EQ(f32(quad + 8), 2.0f);
}

TEST_F(ParticleMotionTest, QuadCornersFollowRotationBillboardAndPosition) {
  put_vec(p + fx::kParticlePosition, {10, 20, 30, 7});
  put_u32(fx::kKindColour + 4 * 2, 0x00123456);
  write_quad(p, 2);
  // Unit billboard, no angle: corners (K, K), (1, K), (1, 1), (K, 1) times size (2, 4).
  const float corners[4][3] = {{8, 16, 30}, {12, 16, 30}, {12, 24, 30}, {8, 24, 30}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = kQuad + 24 * i;
    EXPECT_EQ(f32(v), corners[i][0]) << i;
    EXPECT_EQ(f32(v + 4), corners[i][1]) << i;
    EXPECT_EQ(f32(v + 8), corners[i][2]) << i;
    EXPECT_EQ(colour(i), 0x7F123456u) << i;  // 0.5 * 255 truncated
    EXPECT_EQ(f32(v + 16), uv[i][0]) << i;
    EXPECT_EQ(f32(v + 20), uv[i][1]) << i;
  }

  // A zero size puts all four corners at the position.
  put_vec(p + fx::kParticleSize4, {0, 0, 6, 8});
  write_quad(p, 2);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f32(kQuad + 24 * i), 10.0f) << i;
    EXPECT_EQ(f32(kQuad + 24 * i + 4), 20.0f) << i;
    EXPECT_EQ(f32(kQuad + 24 * i + 8), 30.0f) << i;
  }

  // The quad turns by its angle first, then through the billboard (a quarter
  // turn about y): corner 0 (-2, -4) turns to (4, -2), then to (0, -2, -4).
  put_vec(p + fx::kParticleSize4, {2, 4, 6, 8});
  put_f32(p + fx::kParticleAngle, kHalfPi);
  const float yaw[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  for (uint32_t i = 0; i < 16; ++i) put_f32(kBillboard + 4 * i, yaw[i]);
  write_quad(p, 2);
  EXPECT_NEAR(f32(kQuad), 10.0f, 1e-4f);
  EXPECT_NEAR(f32(kQuad + 4), 18.0f, 1e-4f);
  EXPECT_NEAR(f32(kQuad + 8), 26.0f, 1e-4f);
  // Corner 2 (2, 4) turns to (-4, 2), then to (0, 2, 4).
  EXPECT_NEAR(f32(kQuad + 48), 10.0f, 1e-4f);
  EXPECT_NEAR(f32(kQuad + 52), 22.0f, 1e-4f);
  EXPECT_NEAR(f32(kQuad + 56), 34.0f, 1e-4f);
}

TEST_F(ParticleMotionTest, AlphaIsClampedBeforeItIsPacked) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float alpha;
    uint32_t byte;
  } cases[] = {
      {0.5f, 127},   {0.0f, 0},    // zero is in range
      {-0.5f, 31},   {nan, 31},    // the lower clamp 0.125 * 255
      {1.0f, 191},   {1.5f, 191},  // the upper clamp 0.75 * 255 from one up
      {0.999f, 254},
  };
  put_u32(fx::kKindColour + 4 * 5, 0x01ABCDEF);  // a high bit or-ed into the alpha byte
  for (const Case& c : cases) {
    put_f32(p + fx::kParticleAlpha, c.alpha);
    write_quad(p, 5);
    for (uint32_t i = 0; i < 4; ++i)
      EXPECT_EQ(colour(i), (c.byte << 24 | 0x01ABCDEFu)) << c.alpha << " vertex " << i;
  }
  // Kinds past the colour table are white.
  put_f32(p + fx::kParticleAlpha, 0.5f);
  write_quad(p, 30);
  EXPECT_EQ(colour(0), 0x7FFFFFFFu);
}

TEST_F(ParticleMotionTest, BillboardTurnsByNegatedPitchThenYaw) {
  put_f32(kCameraAngles, kHalfPi);
  put_f32(kCameraAngles + 4, kHalfPi);
  sub_826715F8(ctx, base);
  // Yaw: rows (c, 0, -s), (0, 1, 0), (s, 0, c) at a quarter turn.
  const float yaw[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  // Pitch -pi/2 gives rows (1, 0, 0), (0, 0, -1), (0, 1, 0); times the yaw.
  const float both[16] = {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_NEAR(f32(kBillboardYaw + 4 * i), yaw[i], 1e-5f) << i;
    EXPECT_NEAR(f32(kBillboard + 4 * i), both[i], 1e-5f) << i;
  }
  // Pitch alone: the x rotation by the negated angle.
  put_f32(kCameraAngles, 0.5f);
  put_f32(kCameraAngles + 4, 0.0f);
  sub_826715F8(ctx, base);
  EXPECT_NEAR(f32(kBillboard + 4 * 5), std::cos(0.5f), 1e-5f);
  EXPECT_NEAR(f32(kBillboard + 4 * 6), -std::sin(0.5f), 1e-5f);
  EXPECT_NEAR(f32(kBillboard + 4 * 9), std::sin(0.5f), 1e-5f);
}

}  // namespace
}  // namespace velra::test
