// Particle Setup, both forms, over a fixture template with zero spreads:
// the aiming along the spawn velocity, the scaled fields, the angle rules by
// kind, the spin scales and the number of random draws.
#include <cmath>
#include <functional>
#include <numbers>

#include "effect_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr uint32_t kTemplate = 0x83E30000;
constexpr float kPiF = std::numbers::pi_v<float>;

struct Vec3 {
  float x, y, z;
};

// Calls the two Setup forms directly on record 0, without a pool or a live list. The generator is
// seeded because Setup draws random numbers even when the template's spreads are zero.
class EffectSetupTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    seed_generator(7);
    place_scalar_sine_cosine(base);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x821CE4A4, 2.0f);      // S
    put_f32(0x821E0854, 2 * kPiF);  // A
    put_f32(0x82064320, kPiF);      // P
    put_f64(0x823EB928, 180.0);     // Q
    put_f32(0x823EB8DC, 0.5f);      // F
    // A unit billboard matrix: elements 0, 5, 10 and 15 are one, so the on-screen axes are the
    // world axes.
    for (uint32_t i = 0; i < 16; ++i) put_f32(0x83CAB7D0 + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    // The fixed factor 0.5 makes the stored alpha predictable: 0.8 becomes 0.4.
    fake(kOpacityScale,
         std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.f1 = 0.5; }));
    // make_pool is not run here, so the record gets its class table by hand.
    put_u32(record(0), kClassTable);
    // Local velocity (1, 0, 0), acceleration (0, -2, 0), sizes and rates.
    put_f32(kTemplate + fx::kTemplateVelocity, 1.0f);
    put_f32(kTemplate + fx::kTemplateAcceleration + 4, -2.0f);
    for (uint32_t l = 0; l < 4; ++l) {
      // The sizes are 3, 4, 5 and 6, different in each lane so that swapped lanes would show.
      put_f32(kTemplate + fx::kTemplateSize + 4 * l, 3.0f + l);
      put_f32(kTemplate + fx::kTemplateSizeRate + 4 * l, 0.25f);
    }
    put_f32(kTemplate + fx::kTemplateDrag, 0.9f);
    put_f32(kTemplate + fx::kTemplateSpin, 90.0f);
    put_f32(kTemplate + fx::kTemplateAlpha, 0.8f);
    put_f32(kTemplate + fx::kTemplateFade, 0.95f);
    put_f32(kTemplate + fx::kTemplateFadeStart, 1.5f);
    put_f32(kTemplate + fx::kTemplateLifetime, 4.0f);
  }
  // Runs a Setup form on record 0 with scale 2 at (5, 6, 7, 1); returns the
  // number of random draws it made.
  uint32_t setup(void (*form)(PPCContext&, uint8_t*), uint32_t kind_value, Vec3 v) {
    ctx.r3 = record(0);
    ctx.r4 = kind_value;
    ctx.r5 = kTemplate;
    ctx.f1 = 2.0;
    ctx.v[1] = {};
    ctx.v[2] = {};
    // The velocity's w is 0.5, which lets a test see how that lane is carried through.
    const float p[4] = {5, 6, 7, 1}, w[4] = {v.x, v.y, v.z, 0.5f};
    for (int l = 0; l < 4; ++l) {
      guest::v128_set_element(ctx.v[1], l, p[l]);
      guest::v128_set_element(ctx.v[2], l, w[l]);
    }
    const uint32_t before = draws();
    form(ctx, base);
    return draws() - before;
  }
  float field(uint32_t offset) const { return f32(record(0) + offset); }
};

TEST_F(EffectSetupTest, VelocityIsAimedAlongTheSpawnVelocity) {
  struct Case {
    Vec3 v, velocity, acceleration;
  };
  // The result is the spawn velocity plus the template's (1, 0, 0) times the scale 2, turned when
  // aimed. For (0, 0, 1) the half-turn makes (2, 0, 0) into (-2, 0, 0), giving (-2, 0, 1). The
  // acceleration (0, -4, 0) lies along the turning axis and stays the same.
  const Case cases[] = {
      {{0, 0, -1}, {2, 0, -1}, {0, -4, 0}},  // no half-turn: unaimed
      {{0, 0, 1}, {-2, 0, 1}, {0, -4, 0}},   // half-turn about Y
      {{1, 0, 0}, {3, 0, 0}, {0, -4, 0}},    // no z: unaimed
      {{0, 5, 0}, {2, 5, 0}, {0, -4, 0}},    // straight up: unaimed
  };
  for (const Case& c : cases) {
    setup(sub_82672088, 4, c.v);
    const float want[3] = {c.velocity.x, c.velocity.y, c.velocity.z};
    const float acc[3] = {c.acceleration.x, c.acceleration.y, c.acceleration.z};
    for (uint32_t l = 0; l < 3; ++l) {
      EXPECT_NEAR(field(fx::kParticleVelocity + 4 * l), want[l], 1e-5f) << c.v.z << " lane " << l;
      EXPECT_NEAR(field(fx::kParticleAcceleration + 4 * l), acc[l], 1e-5f) << c.v.z;
    }
    EXPECT_EQ(field(fx::kParticleVelocity + 12), 1.5f);  // V.w + 1
    EXPECT_EQ(field(fx::kParticleAcceleration + 12), 1.0f);
  }
}

TEST_F(EffectSetupTest, FieldsTakeBaseTimesScale) {
  // A marker value: Setup clears the next link but must leave the previous link as it finds it.
  put_u32(record(0) + fx::kParticlePrev, 0x1234);
  EXPECT_EQ(setup(sub_82672088, 9, {0, 0, -1}), 10u);
  EXPECT_EQ(kind(0), 9);
  EXPECT_EQ(u32(record(0) + fx::kParticleNext), 0u);
  EXPECT_EQ(u32(record(0) + fx::kParticlePrev), 0x1234u);
  EXPECT_EQ(field(fx::kParticleAge), 0.0f);
  const float position[4] = {5, 6, 7, 1};
  for (uint32_t l = 0; l < 4; ++l) {
    EXPECT_EQ(field(fx::kParticlePosition + 4 * l), position[l]);
    // Size and size rate take the scale, while drag, fade, fade start and lifetime below are
    // copied unscaled.
    EXPECT_EQ(field(fx::kParticleSize4 + 4 * l), 2.0f * (3.0f + l));
    EXPECT_EQ(field(fx::kParticleSizeRate + 4 * l), 0.5f);
  }
  EXPECT_EQ(field(fx::kParticleDrag), 0.9f);
  // The spin of 90 degrees is scaled to 180 and stored in radians, which is pi.
  EXPECT_FLOAT_EQ(field(fx::kParticleSpin), 180.0f * kPiF / 180.0f);  // 2 * 90 in half-turns
  // Alpha is 0.8 times the faked 0.5; the spawn scale of 2 has no part in it.
  EXPECT_FLOAT_EQ(field(fx::kParticleAlpha), 0.4f);
  EXPECT_EQ(field(fx::kParticleFade), 0.95f);
  EXPECT_EQ(field(fx::kParticleFadeStart), 1.5f);
  EXPECT_EQ(field(fx::kParticleLifetime), 4.0f);
  // The angle is random in this form, so only its range of one full turn can be checked.
  const float angle = field(fx::kParticleAngle);
  EXPECT_GE(angle, 0.0f);
  EXPECT_LT(angle, 2 * kPiF);

  // A zero scale leaves the particle the spawn velocity alone.
  ctx.r3 = record(0);
  ctx.r4 = 9;
  ctx.r5 = kTemplate;
  // The helper always passes a scale of 2, so this call sets its registers itself. The position
  // and velocity vectors are not set again.
  ctx.f1 = 0.0;
  sub_82672088(ctx, base);
  EXPECT_EQ(field(fx::kParticleSize4), 0.0f);
  EXPECT_EQ(field(fx::kParticleSpin), 0.0f);
}

TEST_F(EffectSetupTest, SecondFormChoosesTheAngleByKind) {
  struct Case {
    uint32_t kind;
    Vec3 v;
    float spin;
    uint32_t draws;
    float angle;  // < 0: random in [0, A)
  };
  // The angle costs a draw only in the last row, where it is random, hence 10 draws against 9.
  // Kind 12 gets pi although its velocity has no on-screen part, and kind 5 without spin gets
  // exactly zero.
  const Case cases[] = {
      {3, {1, 0, -1}, 90, 9, kPiF / 2},  // along the on-screen velocity
      {3, {0, 1, -1}, 90, 9, kPiF},     {12, {0, 0, -1}, 90, 9, kPiF},
      {5, {0, 0, -1}, 0, 9, 0.0f},  // spin-free: no draw
      {5, {0, 0, -1}, 90, 10, -1.0f},
  };
  for (const Case& c : cases) {
    // Written for each row, because the spin decides whether kind 5 draws an angle.
    put_f32(kTemplate + fx::kTemplateSpin, c.spin);
    EXPECT_EQ(setup(sub_82673B78, c.kind, c.v), c.draws) << c.kind;
    const float angle = field(fx::kParticleAngle);
    if (c.angle >= 0) {
      EXPECT_FLOAT_EQ(angle, c.angle) << c.kind;
    } else {
      EXPECT_GE(angle, 0.0f);
      EXPECT_LT(angle, 2 * kPiF);
    }
    // Unlike the first form, this one stores the spin without turning it into radians: 90 * 2 *
    // 0.5 stays 90.
    EXPECT_EQ(field(fx::kParticleSpin), c.spin * 2.0f * 0.5f) << c.kind;
  }
}

}  // namespace
}  // namespace velra::test
