// The poolside scene's timed bursts: arming below the start time, the strict
// tolerance, one burst per group and call, the gate of the near group and the
// placement of the emitters.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::v128_element;

constexpr uint32_t kTime = 0x833B4C84;
constexpr uint32_t kGate = 0x833B4C6C;
constexpr uint32_t kNearFlags[] = {0x83DC9508, 0x83DC950C, 0x83DC9510, 0x83DC9514};
constexpr uint32_t kFarFlags[] = {0x83DC9500, 0x83DC9504};

struct BurstEmitter {
  uint32_t kind;
  float x, y, z, w, dx, dy, dz, dw, f1;
};

class PoolsideBurstsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x821CE340, 10.0f);  // near start
    put_f32(0x821CE540, 20.0f);  // far start
    put_f32(0x822414CC, 0.5f);   // tolerance
    const float triggers[] = {12.0f, 12.25f, 14.0f, 16.0f, 22.0f, 24.0f};
    const uint32_t trigger_at[] = {0x823EC4DC, 0x823EC4D4, 0x823EC4D0,
                                   0x823EC4CC, 0x823EC4BC, 0x823EC4B4};
    for (int i = 0; i < 6; ++i) put_f32(trigger_at[i], triggers[i]);
    put_f32(0x820B8E8C, 1.0f);  // heights of the near bursts
    put_f32(0x823EC314, 2.0f);
    put_f32(0x823EC4D8, 3.0f);
    put_f32(0x823EC4B8, 7.0f);  // height of the far bursts
    put_f32(0x823E9434, 0.0f);
    put_f32(0x821CE4D0, 5.0f);   // near direction y
    put_f32(0x821CE4A4, 0.25f);  // near parameter
    put_f32(0x82B7CCB4, -1.0f);  // far direction x
    put_f32(0x821CB190, 6.0f);   // far direction y
    put_f32(0x82063DE0, 1.0f);   // far parameter
    put_f32(0x821CE348, 2.0f);   // scale of burst 5
    put_f32(0x821CD6DC, 3.0f);   // scale of burst 6
    put_f32(0x823EC504, 0.5f);   // burst 1, first point (x, z)
    put_f32(0x823EC500, 0.75f);
    put_f32(0x823EC4C8, 1.5f);  // burst 5, first point x
    put_f32(0x821CD7CC, 2.5f);  // burst 5, first point z
    put_vector(0x833B5BC0, 100.0f, 50.0f, 200.0f, 9.0f);
    put_vector(0x833B5D80, 300.0f, 60.0f, 400.0f, 8.0f);
    fake(0x82672E40, [this](PPCContext& c, uint8_t*) {
      const auto& p = c.v[1];
      const auto& d = c.v[2];
      emitters.push_back({guest::r32(c.r3), v128_element(p, 0), v128_element(p, 1),
                          v128_element(p, 2), v128_element(p, 3), v128_element(d, 0),
                          v128_element(d, 1), v128_element(d, 2), v128_element(d, 3),
                          static_cast<float>(c.f1)});
    });
  }
  void put_vector(uint32_t a, float x, float y, float z, float w) {
    put_f32(a, x);
    put_f32(a + 4, y);
    put_f32(a + 8, z);
    put_f32(a + 12, w);
  }
  void set_flags(uint32_t near, uint32_t far) {
    for (const uint32_t f : kNearFlags) put_u32(f, near);
    for (const uint32_t f : kFarFlags) put_u32(f, far);
  }
  std::vector<uint32_t> flags() const {
    std::vector<uint32_t> out;
    for (const uint32_t f : kNearFlags) out.push_back(u32(f));
    for (const uint32_t f : kFarFlags) out.push_back(u32(f));
    return out;
  }
  void run(float t) {
    put_f32(kTime, t);
    emitters.clear();
    sub_825EDC20(ctx, base);
  }
  std::vector<BurstEmitter> emitters;
};

TEST_F(PoolsideBurstsTest, ArmsBelowEachStartTimeOnly) {
  struct Case {
    float t;
    std::vector<uint32_t> flags;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {9.0f, {1, 1, 1, 1, 1, 1}},   // below both starts
      {10.0f, {1, 1, 1, 1, 1, 1}},  // at the near start: far still re-armed, near kept
      {15.0f, {0, 0, 0, 0, 1, 1}},  // between the starts: only far re-armed
      {nan, {0, 0, 0, 0, 0, 0}},    // no arming, no firing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    set_flags(c.t == 10.0f ? 1 : 0, 0);
    run(c.t);
    EXPECT_EQ(flags(), c.flags);
    EXPECT_TRUE(emitters.empty());
  }
}

TEST_F(PoolsideBurstsTest, ABurstFiresOnlyStrictlyWithinTheTolerance) {
  struct Case {
    float t;
    size_t emitters;
  };
  // Trigger 16 (burst 4, three emitters), tolerance 0.5.
  const Case cases[] = {{15.5f, 0}, {16.5f, 0}, {15.51f, 3}, {16.49f, 3}, {16.0f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    set_flags(1, 0);
    run(c.t);
    EXPECT_EQ(emitters.size(), c.emitters);
    EXPECT_EQ(u32(kNearFlags[3]), c.emitters ? 0u : 1u);
  }
}

TEST_F(PoolsideBurstsTest, OneBurstPerGroupAndCallTheFiredOnesPassedOver) {
  set_flags(1, 0);
  run(12.1f);  // bursts 1 and 2 both match: burst 1 alone fires, 6 points x 3 heights
  EXPECT_EQ(emitters.size(), 18u);
  EXPECT_EQ(flags(), (std::vector<uint32_t>{0, 1, 1, 1, 1, 1}));  // far re-armed below 20
  run(12.1f);  // burst 1 has fired: burst 2 fires now
  EXPECT_EQ(emitters.size(), 3u);
  EXPECT_EQ(flags(), (std::vector<uint32_t>{0, 0, 1, 1, 1, 1}));
  run(12.1f);  // both fired: nothing until the time goes back below the start
  EXPECT_TRUE(emitters.empty());
}

TEST_F(PoolsideBurstsTest, NearEmittersStandAtThePointsAtEachHeight) {
  set_flags(1, 0);
  run(12.0f);
  ASSERT_EQ(emitters.size(), 18u);
  for (int h = 0; h < 3; ++h) {
    SCOPED_TRACE(h);
    const BurstEmitter& e = emitters[h];  // the first point, heights 1, 2, 3
    EXPECT_EQ(e.kind, 66u);
    EXPECT_FLOAT_EQ(e.x, 100.5f);
    EXPECT_FLOAT_EQ(e.y, 1.0f + h);
    EXPECT_FLOAT_EQ(e.z, 200.75f);
    EXPECT_FLOAT_EQ(e.w, 9.0f);
    EXPECT_FLOAT_EQ(e.dx, 0.0f);
    EXPECT_FLOAT_EQ(e.dy, 5.0f);
    EXPECT_FLOAT_EQ(e.dw, 0.0f);
    EXPECT_FLOAT_EQ(e.f1, 0.25f);
  }
}

TEST_F(PoolsideBurstsTest, FarEmittersScaleTheirPointsAndBothGroupsFireInOneCall) {
  set_flags(0, 0);
  put_f32(0x823EC4DC, 22.0f);  // burst 1 now shares burst 5's time
  put_u32(kNearFlags[0], 1);
  put_u32(kFarFlags[0], 1);
  run(22.0f);
  ASSERT_EQ(emitters.size(), 18u + 10u);
  const BurstEmitter& e = emitters[18];  // burst 5's first point, scale 2
  EXPECT_FLOAT_EQ(e.x, 303.0f);
  EXPECT_FLOAT_EQ(e.y, 7.0f);
  EXPECT_FLOAT_EQ(e.z, 405.0f);
  EXPECT_FLOAT_EQ(e.w, 8.0f);
  EXPECT_FLOAT_EQ(e.dx, -1.0f);
  EXPECT_FLOAT_EQ(e.dy, 6.0f);
  EXPECT_FLOAT_EQ(e.f1, 1.0f);
  EXPECT_EQ(flags(), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0}));
}

TEST_F(PoolsideBurstsTest, SubState28LeavesTheNearGroupAlone) {
  put_u16(kGate, 28);
  set_flags(0, 0);
  run(5.0f);
  EXPECT_EQ(flags(), (std::vector<uint32_t>{0, 0, 0, 0, 1, 1}));
  set_flags(1, 1);
  run(12.0f);  // burst 1's time, armed, but gated
  EXPECT_TRUE(emitters.empty());
  EXPECT_EQ(flags(), (std::vector<uint32_t>{1, 1, 1, 1, 1, 1}));
}

// The splash bursts re-armed beyond the cycle end: one moment per call,
// the strict tolerance, per-burst heights, per-point directions and origins.
class PoolsideSplashBurstsTest : public PoolsideBurstsTest {
 protected:
  void SetUp() override {
    PoolsideBurstsTest::SetUp();
    put_f32(0x821CE540, 20.0f);  // cycle end, also the y direction of one hip point
    const uint32_t hip_moments[] = {0x823EC514, 0x823EC510, 0x823EC50C, 0x823EC508};
    for (int k = 0; k < 4; ++k) put_f32(hip_moments[k], 2.0f + 2.0f * k);
    put_f32(0x823EC4B0, 3.0f);  // arm moments
    put_f32(0x82AB09C8, 3.25f);
    put_f32(0x821CE654, 4.0f);   // arm point x
    put_f32(0x821CD79C, -2.0f);  // arm direction
    put_f32(0x823EB93C, 9.0f);
    put_vector(0x833B5400, 10.0f, 1.0f, 20.0f, 0.0f);  // arm and hand bones
    put_vector(0x833B5580, 30.0f, 1.0f, 40.0f, 0.0f);
  }
  std::vector<uint32_t> hip_flags() const {
    std::vector<uint32_t> out;
    for (uint32_t f = 0x83DC9518; f <= 0x83DC9524; f += 4) out.push_back(u32(f));
    return out;
  }
  void hip(float t) {
    put_f32(kTime, t);
    emitters.clear();
    sub_825ED658(ctx, base);
  }
  void arms(float t) {
    put_f32(kTime, t);
    emitters.clear();
    sub_825EE6A8(ctx, base);
  }
};

TEST_F(PoolsideSplashBurstsTest, ReArmsOnlyBeyondTheCycleEndAndFiresOneMomentPerCall) {
  for (uint32_t f = 0x83DC9518; f <= 0x83DC9524; f += 4) put_u32(f, 0);
  hip(20.0f);  // at the end: no re-arm
  EXPECT_EQ(hip_flags(), (std::vector<uint32_t>{0, 0, 0, 0}));
  hip(20.5f);
  EXPECT_EQ(hip_flags(), (std::vector<uint32_t>{1, 1, 1, 1}));
  EXPECT_TRUE(emitters.empty());
  struct Case {
    float t;
    size_t spawns;
  };
  const Case cases[] = {
      {1.5f, 0},   // exactly the tolerance before moment 0
      {2.5f, 0},   // exactly the tolerance after it
      {2.25f, 1},  // moment 0 fires once ...
      {2.0f, 0},   // ... and not again in its band
      {4.0f, 3},   // moment 1: one point at three heights
      {6.0f, 4},   // moment 2: four points at the low height
      {8.0f, 12},  // moment 3: four points at three heights
      {-1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    hip(c.t);
    EXPECT_EQ(emitters.size(), c.spawns);
  }
  hip(21.0f);
  hip(8.0f);  // re-armed: moment 3 again; the heights and the per-point directions
  ASSERT_EQ(emitters.size(), 12u);
  const float heights[] = {1.0f, 2.0f, 3.0f};
  const float dy[] = {5.0f, 20.0f, 5.0f, 5.0f};
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(emitters[i].kind, 66u);
    EXPECT_EQ(emitters[i].y, heights[i % 3]);
    EXPECT_EQ(emitters[i].dy, dy[i / 3]);
    EXPECT_EQ(emitters[i].f1, 0.25f);
  }
}

TEST_F(PoolsideSplashBurstsTest, ArmBurstsSpawnAtTheArmThenTheHand) {
  put_u32(0x83DC94F8, 1);
  put_u32(0x83DC94FC, 1);
  arms(3.1f);  // both bands overlap: moment 0 now, moment 1 on the next call
  ASSERT_EQ(emitters.size(), 2u);
  EXPECT_EQ(emitters[0].x, 10.0f);
  EXPECT_EQ(emitters[0].z, 20.0f);
  EXPECT_EQ(emitters[1].x, 34.0f);
  EXPECT_EQ(emitters[1].z, 40.0f);
  EXPECT_EQ(emitters[1].y, 1.0f);
  EXPECT_EQ(emitters[1].dx, -2.0f);
  EXPECT_EQ(emitters[1].dy, 9.0f);
  EXPECT_EQ(emitters[1].f1, 1.0f);
  arms(3.1f);
  ASSERT_EQ(emitters.size(), 2u);
  EXPECT_EQ(emitters[0].x, 14.0f);
  arms(3.1f);
  EXPECT_TRUE(emitters.empty());
}

TEST_F(PoolsideSplashBurstsTest, EffectSetUpBindsSevenKindsAndTheViewModeWord) {
  const uint32_t kinds[] = {0, 1, 2, 16, 17, 18, 22};
  for (uint32_t k = 0; k < 23; ++k) {
    put_u32(0x839866D0 + 4 * k, 0xAA);
    put_u32(0x83986740 + 4 * k, 0xBB);
    put_u32(0x839867A0 + 4 * k, 0x00FFFFFF);
  }
  put_u32(0x839850C4, 0);  // no packed data block
  put_u32(0x82E2DDD8, 2);
  put_u32(0x82B7FAE0 + 8, 0x11223344);
  uint32_t started = 99;
  fake(0x826727C8, [&](PPCContext& c, uint8_t*) { started = guest::r32(c.r3); });
  put_u32(0x83E00000 + 36, 1);
  ctx.r3 = 0x83E00000;
  sub_825EECD0(ctx, base);
  EXPECT_EQ(started, 1u);
  for (uint32_t k = 0; k < 23; ++k) {
    SCOPED_TRACE(k);
    const bool bound = std::find(std::begin(kinds), std::end(kinds), k) != std::end(kinds);
    EXPECT_EQ(u32(0x839866D0 + 4 * k), bound ? 0u : 0xAAu);
    EXPECT_EQ(u32(0x83986740 + 4 * k), bound ? 0u : 0xBBu);
    EXPECT_EQ(u32(0x839867A0 + 4 * k), bound ? 0x11223344u : 0x00FFFFFFu);
  }
}

TEST_F(PoolsideSplashBurstsTest, StreamsSpawnInsideInclusiveWindowsWithAFade) {
  put_f32(0x821CE85C, 8.0f);   // stream strength
  put_f32(0x823EC49C, 2.0f);   // hand offset x
  put_f32(0x821CE558, -1.0f);  // elbow offset x
  put_f32(0x821D3E0C, 0.0f);
  for (uint32_t m : {0x833B55D0u, 0x833B5450u})
    for (uint32_t r = 0; r < 4; ++r) put_vector(m + 16 * r, r == 0 ? 1.0f : 0.0f, 0, 0, 0);
  put_vector(0x833B55D0 + 48, 100.0f, 5.0f, 0.0f, 1.0f);
  put_vector(0x833B5450 + 48, 200.0f, 6.0f, 0.0f, 1.0f);
  struct Case {
    float t;
    std::vector<float> strengths;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {463.0f, {8.0f, 8.0f}},  // start of a window in both lists
      {470.9f, {0.0f, 0.0f}},  // its end: truncated to 470
      {471.0f, {}},
      {575.5f, {4.0f}},  // a window of the hand list only
      {-1.0f, {}},
      {nan, {}},
      {3.0e9f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    put_f32(kTime, c.t);
    emitters.clear();
    sub_825EE968(ctx, base);
    ASSERT_EQ(emitters.size(), c.strengths.size());
    for (size_t i = 0; i < emitters.size(); ++i) {
      EXPECT_EQ(emitters[i].f1, c.strengths[i]);
      EXPECT_EQ(emitters[i].kind, 66u);
      EXPECT_EQ(emitters[i].dy, 0.0f);
    }
  }
  put_f32(kTime, 512.0f);
  emitters.clear();
  sub_825EE968(ctx, base);
  ASSERT_EQ(emitters.size(), 2u);
  EXPECT_EQ(emitters[0].x, 102.0f);  // the offset through the bone matrix
  EXPECT_EQ(emitters[0].y, 5.0f);
  EXPECT_EQ(emitters[1].x, 199.0f);
  EXPECT_EQ(emitters[1].w, 1.0f);
}

}  // namespace
}  // namespace velra::test
