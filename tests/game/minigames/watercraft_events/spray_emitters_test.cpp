// The three spray emitters over one engine: the side spray's count, water
// drop, draw order, slowing and carry; the strip spray's cube of a slowed
// speed; the heavy spray's two points, never-negative velocity and scattered
// start from the shared generator.
#include <cmath>
#include <vector>

#include "emitter_fixture.h"
#include "water_places.h"

namespace velra::test {
namespace {

constexpr uint32_t kChains = 0x83E70000;  // side 0 from (0, 0, 0) to (0, 0, 8); side 1 at x = -5
constexpr uint32_t kSharedRandom = 0x83DC6870;

class SprayEmittersTest : public EmitterFixture {
 protected:
  void SetUp() override {
    EmitterFixture::SetUp();
    const std::pair<uint32_t, float> constants[] = {
        {0x823E9434, 0.0f},   // Z
        {0x820BD90C, 0.5f},   // HALF
        {0x823EB93C, 1e-3f},  // KR
        {0x8228A5C0, 1.0f},   // KA
        {0x821CE610, 0.5f},   // KV
        {0x82064494, 0.25f},  // KG
        {0x821E2874, 4.0f},   // KZ
        {0x821CD7EC, 3.0f},   // side spray speed centre
        {0x821CE4A4, 2.0f},   // KS
        {0x821CB0F4, 1.0f},   // strip spray speed centre
        {0x821CE4D0, 1.0f},   // its spread
        {0x821CD68C, 1.0f},   // its slowing bound
        {0x823EC450, 1.0f},   // its slowing factor
        {0x821CE3C0, 0.5f},   // K3
        {0x821CE554, 0.25f},  // C0
        {0x821CD6BC, 2.0f},   // heavy spray speed centre
        {0x821CE4B8, 1.0f},   // its spread
        {0x821CE03C, 0.5f},   // its slowing bound
        {0x823EC448, 1.0f},   // its slowing factor
        {0x821CE4BC, 0.25f},  // KB
    };
    for (const auto& [a, v] : constants) put_f32(a, v);
    put_f32(kFrameStep.address, 0.5f);
    place_flat_water(base, 0, -100.0f);
    put_u32(record, 1);
    put_u32(record + 120, record + 32);
    put_f32(record + 296, 2.0f);  // fast
    put_f32(record + 412, 1.0f);  // rate
    for (const uint32_t block : {record + 672, record + 992, record + 1152}) {
      put_u32(block + 4, kChains);
      put_u32(block + 8, kChains + 32);
      put_u32(block + 12, 2);
    }
    vec(kChains, {0, 0, 0, 1});
    vec(kChains + 16, {0, 0, 8, 1});
    vec(kChains + 32, {-5, 0, 0, 1});
    vec(kChains + 48, {-5, 0, 8, 1});
    // Draws: u 0.5, t 0.25, then the spread draw at its centre (u = 0).
    effect_words({0x80000000u, 0x40000000u, 0, 0});
  }

  void side_spray(uint32_t side, int32_t quality) {
    emitters.clear();
    ctx.r3 = record;
    ctx.r4 = side;
    ctx.r5 = guest::sign_extend(quality);
    sub_8264FE10(ctx, base);
  }
  void strip_spray() {
    emitters.clear();
    ctx.r3 = record;
    ctx.r4 = record + 672;
    ctx.r5 = 0;
    sub_8264F638(ctx, base);
  }
  void heavy_spray() {
    emitters.clear();
    ctx.r3 = record;
    ctx.r4 = 0;
    sub_826502D8(ctx, base);
  }

  const uint32_t record = racer_effects_address(1);
};

TEST_F(SprayEmittersTest, SideSprayCountIsTruncatedAfterTheHalf) {
  struct Case {
    int32_t quality;
    float rate, step;
    size_t particles;
  } const cases[] = {
      {3, 0.25f, 0.5f, 0},  // 0.875
      {3, 0.5f, 0.5f, 1},   // 1.25
      {1, 1.0f, 0.5f, 1},   // exactly 1
      {3, 1.0f, 0.5f, 2},   // exactly 2
      {0, 1.0f, 0.5f, 0},   // 0.5
      {-4, 1.0f, 0.5f, 0},  // below 0
  };
  for (const Case& c : cases) {
    put_f32(record + 412, c.rate);
    put_f32(kFrameStep.address, c.step);
    const uint32_t drawn = effect_draws_taken();
    side_spray(0, c.quality);
    EXPECT_EQ(emitted(70), c.particles) << c.quality << " x " << c.rate;
    EXPECT_EQ(emitters.size(), c.particles);
    EXPECT_EQ(effect_draws_taken() - drawn, 4 * c.particles) << "u, t and the spread draw";
  }
}

TEST_F(SprayEmittersTest, SideSprayDrawsItsPointThenItsBlendSlowedBelowKA) {
  // A = (0, 0, 4) at u = 0.5; the curve point of a two-point chain is P0,
  // so B = A + t (P0 - A) and the push points back along z, of length 3.
  // With Z = 0.25 the carry adds Z of W's x and z only.
  put_f32(0x823E9434, 0.25f);
  vec(record + 32, {2, 4, 6, 8});
  struct Case {
    float speed;
    Vec4 at, velocity;
  } const cases[] = {
      {2.0f, {0, 0, 3, 1}, {0.5f, 0, -3 + 1.5f, 0}},
      {1.0f, {0, 0, 3, 1}, {0.5f, 0, -3 + 1.5f, 0}},  // KA itself is not slow
      // Below KA: t and the speed times s KV = 0.25; the carry factor Z s KV.
      {0.5f, {0, 0, 3.75f, 1}, {0.125f, 0, -0.75f + 0.375f, 0}},
  };
  for (const Case& c : cases) {
    put_f32(record + 296, c.speed);
    side_spray(0, 1);
    ASSERT_EQ(emitters.size(), 1u) << c.speed;
    EXPECT_EQ(emitters[0].type, 70u);
    expect_vec(emitters[0].at, c.at);
    expect_vec(emitters[0].velocity, c.velocity);
  }
}

TEST_F(SprayEmittersTest, SideSprayDropsAPointMoreThanHalfUnderWater) {
  // B.y = 0: the water at 0.5 keeps it, a little higher drops it (and draws
  // no speed for it).
  place_flat_water(base, 0, 0.5f);
  side_spray(1, 1);
  ASSERT_EQ(emitters.size(), 1u);
  EXPECT_EQ(emitters[0].at[0], -5.0f) << "side 1's chain";
  EXPECT_EQ(emitters[0].at[1], 0.0f) << "not lifted";
  place_flat_water(base, 0, std::nextafter(0.5f, 1.0f));
  const uint32_t drawn = effect_draws_taken();
  side_spray(1, 1);
  EXPECT_TRUE(emitters.empty());
  EXPECT_EQ(effect_draws_taken() - drawn, 2u);
  // A side past 1 has no chain word.
  side_spray(2, 1);
  EXPECT_TRUE(emitters.empty());
}

TEST_F(SprayEmittersTest, StripSpraySlowedSpeedBelowOneIsCubed) {
  // One point (trunc(0.5 x 1 x 2 + 0.5)) at u = 1 / 2; t = 0.5 gives a push
  // of length 2 back along z, scaled to the speed v.
  effect_words({0x80000000u, 0, 0});
  struct Case {
    float centre, speed, v;
  } const cases[] = {
      {1.0f, 0.5f, 0.125f},  // slowed to 0.5, cubed
      {4.0f, 0.5f, 2.0f},    // slowed to 2: not below one
      {2.0f, 0.5f, 1.0f},    // slowed to exactly one
      {0.5f, 1.0f, 0.5f},    // not slowed at the bound: no cube
  };
  for (const Case& c : cases) {
    put_f32(0x821CB0F4, c.centre);
    put_f32(record + 296, c.speed);
    strip_spray();
    ASSERT_EQ(emitters.size(), 1u) << c.centre;
    EXPECT_EQ(emitters[0].type, 68u);
    expect_vec(emitters[0].at, {0, 0, 2, 1});
    expect_vec(emitters[0].velocity, {0, 0, -c.v, 0});
  }
  // The water above the point lifts it (and the push follows the lifted
  // point); K3 of W is carried in every component.
  place_flat_water(base, 0, 1.0f);
  vec(record + 32, {2, 4, 6, 8});
  put_f32(0x821CB0F4, 0.5f);
  put_f32(record + 296, 1.0f);
  strip_spray();
  ASSERT_EQ(emitters.size(), 1u);
  expect_vec(emitters[0].at, {0, 1, 2, 1});
  const float n = 0.5f / std::sqrt(5.0f);
  expect_vec(emitters[0].velocity, {1, n + 2, -2 * n + 3, 4});
}

TEST_F(SprayEmittersTest, HeavySprayThrowsTwoPointsUpwardFromAScatteredStart) {
  // t = 0.5 at u = 0.25 and 0.75: B = (0, 0, 1) and (0, 0, 3); both pushes
  // get the speed 2 x KS = 4 and are made positive before the extra.
  effect_words({0x80000000u, 0, 0});
  vec(record + 32, {1, 0, -2, 0});
  // Shared draws per point: q1, q2, q3, u_z, q4, u_x.
  const uint32_t shared[] = {0x80000000u, 0x40000000u, 0xC0000000u,
                             0x20000000u, 0x10000000u, 0x08000000u};
  for (uint32_t n = 0; n < 24; ++n) put_u32(kSharedRandom + 4 * n, untempered(shared[n % 6]));
  put_u32(kSharedRandom + 2496, kSharedRandom);
  put_u32(kSharedRandom + 2500, 100);
  heavy_spray();
  ASSERT_EQ(emitters.size(), 2u);
  // q1 = 0.125, q2 = 0.0625, q3 = 0.1875, u_z = 0.125, q4 = 0.0625, u_x =
  // 0.03125: the extra is (1 q1, Z, -2 (q2 + K3), q3 + KB).
  const Vec4 velocity{0.125f, 0, 4 - 1.125f, 0.4375f};
  const float starts[] = {1, 3};
  for (uint32_t e = 0; e < 2; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(emitters[e].type, 73u);
    expect_vec(emitters[e].velocity, velocity);
    expect_vec(emitters[e].at, {0.03125f, 0.0625f, starts[e] + 0.125f, 1});
  }
  EXPECT_EQ(u32(kSharedRandom + 2500), 88u);
}

}  // namespace
}  // namespace velra::test
