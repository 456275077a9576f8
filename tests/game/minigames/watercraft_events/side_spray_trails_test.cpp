// The side spray trails: the strip-3 trigger (its burst at rate 7 and its
// steady spray at rate 2 in one frame), the strip-0 trigger (speed level,
// burst rate, countdown, probe and bank), the trail engine of both strips
// (count, blend, water lift, outward speed, carried velocity, scale) and the
// chain's Catmull-Rom point, a chain below three points answering point 0.
#include <algorithm>
#include <cmath>

#include "emitter_fixture.h"
#include "water_places.h"

namespace velra::test {
namespace {

constexpr uint32_t kChains = 0x83E10000;  // side 0, then side 1 (z = 50)
constexpr float kSide1Z = 50.0f;

class SideSprayTrailsTest : public EmitterFixture {
 protected:
  void SetUp() override {
    EmitterFixture::SetUp();
    const std::pair<uint32_t, float> constants[] = {
        {0x823E9434, 0.0f}, {0x820BD90C, 0.5f},  {0x823EB93C, 1e-3f}, {0x821CE4A4, 2.0f},
        {0x821CE4BC, 0.5f}, {0x821CE7D4, 1.0f},  {0x82064468, 0.5f},  {0x8228A5C0, 0.25f},
        {0x821CE6A4, 0.2f}, {0x821CE3C0, 1.0f},  {0x821CD7C4, 3.0f},  {0x821CB190, 0.75f},
        {0x821CD6BC, 5.0f}, {0x821CE4B8, 1.25f}, {0x821CD588, 1.0f},  {0x823EC454, 4.0f},
        {0x821CE03C, 1.0f}, {0x823EC448, 0.5f},  {0x82064494, 0.25f}, {0x821E2874, 4.0f},
        {0x821CE4CC, 1.0f}, {0x8228BD68, 2.5f},  {0x821CE554, 1.0f},  {0x821CE4C4, 0.25f},
    };
    for (const auto& [a, v] : constants) put_f32(a, v);
    put_f32(kFrameStep.address, 0.25f);
    put_u32(record, 1);
    put_u32(record + 120, record + 32);
    vec(record + 32, {1, 0, 2, 0});
    put_f32(record + 412, 1.0f);
    put_f32(record + 296, 2.0f);
    put_f32(racer_address(1) + 772, 1.0f);  // passes the thrust gate
    for (uint32_t strip : {0u, 3u}) {
      put_u32(strip_at(strip) + 4, kChains);
      put_u32(strip_at(strip) + 8, kChains + 80);
      put_u32(strip_at(strip) + 12, 5);
    }
    for (uint32_t p = 0; p < 5; ++p) {
      vec(kChains + 16 * p, {7.0f * static_cast<float>(p), 0, 0, 1});
      vec(kChains + 80 + 16 * p, {7.0f * static_cast<float>(p), 0, kSide1Z, 1});
    }
    place_flat_water(base, 0, -100.0f);
  }

  uint32_t strip_at(uint32_t s) const { return record + 512 + 160 * s; }
  // The x of the emitters on one side, in start order.
  std::vector<float> xs(uint32_t side) const {
    std::vector<float> out;
    for (const Emitter& e : emitters)
      if ((e.at[2] > kSide1Z / 2) == (side == 1)) out.push_back(e.at[0]);
    return out;
  }
  static void expect_xs(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << i;
  }
  void run(void (*routine)(PPCContext&, uint8_t*)) {
    emitters.clear();
    ctx.r3 = record;
    routine(ctx, base);
  }

  const uint32_t record = racer_effects_address(1);
};

TEST_F(SideSprayTrailsTest, Strip3FiresItsBurstAtRate7AndItsSteadySprayAtRate2InOneFrame) {
  // With +412 = 1 and spacing 2, rate r puts emitter k at t = k / r + 1 / (2r)
  // along the chain from x = 0 to 28.
  const std::vector<float> burst = {2, 6, 10, 14, 18, 22, 26}, steady = {7, 21};
  std::vector<float> both = burst;
  both.insert(both.end(), steady.begin(), steady.end());
  struct Case {
    const char* name;
    uint8_t b_now, b_before, a_above;
    float lean, thrust, speed;
    std::vector<float> side0;
  };
  const Case cases[] = {
      {"probe B went under, probe A under", 0, 1, 0, 0.0f, 1.0f, 0.0f, both},
      {"probe B went under, probe A above", 0, 1, 1, 0.0f, 1.0f, 0.0f, burst},
      {"probe A under only", 0, 0, 0, 0.0f, 1.0f, 0.0f, steady},
      {"probe B came up", 1, 0, 1, 0.0f, 1.0f, 0.0f, {}},
      {"bank at the bound keeps only the steady spray", 0, 1, 0, -0.2f, 1.0f, 0.0f, steady},
      {"below both gates", 0, 1, 0, 0.0f, 0.25f, 0.5f, {}},
      {"moving fast enough passes the gate", 0, 1, 0, 0.0f, 0.25f, 1.0f, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t s = strip_at(3);
    put_u8(s + 144, c.b_now);
    put_u8(s + 146, c.b_before);
    put_u8(s + 80, c.a_above);
    put_u8(s + 81, 1);  // side 1: probe A above, probe B unchanged
    put_f32(record + 380, c.lean);
    put_f32(record + 396, 1.0f);
    put_f32(record + 292, 0.5f);
    put_f32(racer_address(1) + 772, c.thrust);
    put_f32(rig_address(1) + 60, c.speed);
    run(sub_8264F970);
    expect_xs(xs(0), c.side0);
    EXPECT_TRUE(xs(1).empty());
    for (const Emitter& e : emitters) EXPECT_EQ(e.type, 69u);
  }
}

TEST_F(SideSprayTrailsTest, Strip0TriggerPicksTheLevelRateOrTheBurstRate) {
  put_f32(0x823E9434, 0.25f);  // the bank bound of strip 0 is C0
  put_f32(kFrameStep.address, 1.0f);
  for (uint32_t l = 0; l < 6; ++l) put_u32(0x821CD754 + 4 * l, l + 1);
  struct Case {
    const char* name;
    float speed;
    uint8_t b_changed;
    float sink;
    int16_t countdown;
    uint8_t a_above;
    float lean;
    size_t side0;
  };
  const Case cases[] = {
      {"level 2 steady", 2.5f, 0, 0.0f, 0, 0, 0.0f, 3},
      {"level clamped to 5", 9.0f, 0, 0.0f, 0, 0, 0.0f, 6},
      {"negative level is 0", -3.0f, 0, 0.0f, 0, 0, 0.0f, 1},
      {"countdown still running", 2.5f, 0, 0.0f, 1, 0, 0.0f, 0},
      {"countdown expired below zero", 2.5f, 0, 0.0f, -5, 0, 0.0f, 3},
      {"probe B crossed while sinking: one burst at trunc(3 * 2.5)", 2.5f, 1, 0.5f, 0, 0, 0.0f, 7},
      {"probe B crossed, not sinking: steady", 2.5f, 1, 0.25f, 0, 0, 0.0f, 3},
      {"probe A above", 2.5f, 1, 0.5f, 0, 1, 0.0f, 0},
      {"bank not below C0", 2.5f, 0, 0.0f, 0, 0, -0.25f, 0},
      {"bank below C0", 2.5f, 0, 0.0f, 0, 0, -0.125f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t s = strip_at(0);
    put_f32(record + 288, c.speed);
    put_u8(s + 144, c.b_changed);
    put_u8(s + 146, 0);
    put_f32(record + 392, c.sink);
    put_u16(record + 1324, static_cast<uint16_t>(c.countdown));
    put_u8(s + 80, c.a_above);
    put_f32(record + 380, c.lean);
    put_f32(record + 292, 0.5f);
    put_u8(s + 81, 1);  // side 1 above at probe A: no spray
    run(sub_8264ECF8);
    EXPECT_EQ(xs(0).size(), c.side0);
    EXPECT_TRUE(xs(1).empty());
  }
}

TEST_F(SideSprayTrailsTest, TrailsBlendLiftAndThrowTheirEmittersByTheirRow) {
  // One emitter at t = 0.5: the line point (14, 0, 0) and the curve point P2,
  // bent to z = 4; the water at 2 lifts it. The water stands at 2 only
  // around (14, 2), on surface 0 in buffer 1 ((6 + 1) mod 2), and far below
  // everywhere else.
  vec(kChains + 32, {14, 0, 4, 1});
  // The blend draws 0.5; the spread draw 0.5 and an even sign: its centre
  // plus 0.875 of its spread.
  effect_words({0x80000000u, 0x80000000u, 2});
  put_u32(kWaterBufferIndex.address, 6);
  place_water_buffer(base, 0, 1, 2.0f, -100.0f, 13.999f, 1.999f, 14.001f, 2.001f);
  put_u32(racer_address(1) + 724, 2);  // scale 1 + 0.5 * 4
  const float s0 = 3.0f + 0.875f * 0.75f, s3 = 5.0f + 0.875f * 1.25f;
  const float r = s0 / std::sqrt(8.0f);
  struct Case {
    const char* name;
    bool strip3;
    float display_speed;
    Vec4 at, velocity;
  };
  const Case cases[] = {
      // Strip 0: blend 0.5 * 0.5 + 0.25; the lifted point's direction (0, 2, 2)
      // at speed 3 + 0.875 x 0.75, plus the racer's velocity.
      {"strip 0", false, 2.0f, {14, 2, 2, 1}, {1, 2 * r, 2 + 2 * r, 0}},
      {"strip 0 slow", false, 0.5f, {14, 2, 2, 1}, {1, 4 * r, 2 + 4 * r, 0}},
      // Strip 3: blend 0.5 itself; the direction from before the lift, (0, 0, 2)
      // at speed 5 + 0.875 x 1.25, carrying C0 of the velocity.
      {"strip 3", true, 2.0f, {14, 2, 2, 1}, {0, 0, s3, 0}},
      {"strip 3 slow", true, 0.5f, {14, 2, 2, 1}, {0, 0, s3 * 0.25f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    const uint32_t drawn = effect_draws_taken();
    put_f32(record + 296, c.display_speed);
    emitters.clear();
    ctx.r3 = record;
    if (c.strip3) {
      ctx.r4 = 0;
      ctx.r5 = 1;  // N = trunc(+412 * 1 + 0.5)
      sub_8264FAF0(ctx, base);
    } else {
      ctx.r4 = strip_at(0);
      ctx.r5 = 0;
      ctx.r6 = 4;  // N = trunc(4 * 0.25 + 0.5)
      sub_8264EF00(ctx, base);
    }
    ASSERT_EQ(emitters.size(), 1u);
    EXPECT_EQ(emitters[0].type, 69u);
    expect_vec(emitters[0].at, c.at);
    expect_vec(emitters[0].velocity, c.velocity);
    EXPECT_FLOAT_EQ(static_cast<float>(emitters[0].scale), 3.0f);
    EXPECT_EQ(effect_draws_taken(), drawn + 3) << "the blend, then the spread draw";
  }
}

TEST_F(SideSprayTrailsTest, TrailWithoutCountOrDirectionSpawnsNothingOrLeavesItUnscaled) {
  // Straight chain, nothing drawn: strip 3's direction from before the lift
  // is zero and stays unscaled, so no speed is drawn.
  place_flat_water(base, 0, 2.0f);
  effect_words({0});
  ctx.r3 = record;
  ctx.r4 = 0;
  ctx.r5 = 1;
  sub_8264FAF0(ctx, base);
  ASSERT_EQ(emitters.size(), 1u);
  expect_vec(emitters[0].velocity, {0, 0, 0, 0});
  EXPECT_EQ(effect_draws_taken(), 1u) << "the blend only";
  // No count; a side other than 0 and 1 (its chain word would be the point
  // count); a racer index without racer records.
  struct Case {
    bool strip3;
    int32_t rate;
    uint32_t side, racer;
  };
  const Case cases[] = {{true, 0, 0, 1}, {false, 1, 0, 1}, {false, -4, 0, 1}, {true, -1, 0, 1},
                        {true, 4, 2, 1}, {false, 8, 2, 1}, {true, 4, 0, 4},   {false, 8, 0, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " " << c.side << " " << c.racer);
    put_u32(record, c.racer);
    emitters.clear();
    ctx.r3 = record;
    if (c.strip3) {
      ctx.r4 = c.side;
      ctx.r5 = guest::sign_extend(c.rate);
      sub_8264FAF0(ctx, base);
    } else {
      ctx.r4 = strip_at(0);
      ctx.r5 = c.side;
      ctx.r6 = guest::sign_extend(c.rate);  // 1 * 0.25 + 0.5 truncates to 0
      sub_8264EF00(ctx, base);
    }
    EXPECT_TRUE(emitters.empty());
  }
}

TEST_F(SideSprayTrailsTest, CurvePointTakesTheControlPointsOfItsSegment) {
  constexpr uint32_t kOut = 0x83E12000;
  // Point p = (p^2, p^3, 10 p, 1): no two segments share their four points.
  for (uint32_t p = 0; p < 5; ++p) {
    const float f = static_cast<float>(p);
    vec(kChains + 16 * p, {f * f, f * f * f, 10 * f, 1});
  }
  const auto point = [this](int i) { return vec(kChains + 16 * static_cast<uint32_t>(i)); };
  const auto catmull = [&](std::array<int, 4> g, float s) {
    Vec4 out;
    for (int l = 0; l < 4; ++l) {
      const float g0 = point(g[0])[l], g1 = point(g[1])[l], g2 = point(g[2])[l],
                  g3 = point(g[3])[l];
      out[l] = 0.5f * (2 * g1 + (g2 - g0) * s + (2 * g0 - 5 * g1 + 4 * g2 - g3) * s * s +
                       (3 * g1 - g0 - 3 * g2 + g3) * s * s * s);
    }
    return out;
  };
  struct Case {
    int32_t n;
    float t;
    std::array<int, 4> g;
    float s;
  };
  const Case cases[] = {
      {5, 0.0f, {0, 0, 1, 2}, 0.0f},   {5, 0.125f, {0, 0, 1, 2}, 0.5f},
      {5, 0.3f, {0, 1, 2, 3}, 0.2f},   {5, 0.6f, {1, 2, 3, 4}, 0.4f},
      {5, 0.8f, {2, 3, 4, 4}, 0.2f},   {5, 1.0f, {2, 3, 4, 4}, 0.0f},  // t = 1: P[n - 2]
      {4, 0.75f, {1, 2, 3, 3}, 0.25f}, {3, 0.25f, {0, 0, 1, 2}, 0.5f},
      {3, 0.75f, {0, 1, 2, 2}, 0.5f},  {5, 3.0f, {2, 3, 4, 4}, 0.0f},  // beyond the chain
      {5, -0.5f, {0, 0, 1, 2}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " t " << c.t);
    ctx.r3 = kOut;
    ctx.r4 = kChains;
    ctx.r5 = static_cast<uint32_t>(c.n);
    ctx.f1 = c.t;
    sub_8264C028(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), kOut);
    expect_vec(vec(kOut), catmull(c.g, c.s), 1e-4f);
  }
  // Fewer than three points: point 0, nothing past it read.
  for (int32_t n : {2, 1, 0, -3}) {
    SCOPED_TRACE(n);
    vec(kOut, {9, 9, 9, 9});
    ctx.r3 = kOut;
    ctx.r4 = kChains + 16;
    ctx.r5 = guest::sign_extend(n);
    ctx.f1 = 0.75;
    sub_8264C028(ctx, base);
    expect_vec(vec(kOut), point(1));
  }
}

}  // namespace
}  // namespace velra::test
