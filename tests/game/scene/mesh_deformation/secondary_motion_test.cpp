// Secondary motion of a slot: whole fixed steps from the step accumulator
// and the interpolated display, the point reset, the spring step (bone
// movement, clamps, damping overrides, point 0's timer and its hold), the
// blend-weight recipe and the full reset.
#include <array>
#include <cmath>
#include <limits>

#include "game_test.h"
#include "scene/mesh_deformation/secondary_motion.h"

namespace velra::test {
namespace {

namespace deform = velra::game::deformation;
using V = std::array<float, 4>;

constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0;
constexpr uint32_t kRiseLimit = 0x821CB0B8, kFallLimit = 0x8228A500;
constexpr uint32_t kKZ = 0x820BD90C, kDX = 0x821CD7A4, kDY = 0x821CE620;
constexpr uint32_t kG = 0x83C0A700, kKG = 0x83C0A710;
constexpr uint32_t kVL = 0x83C0A720, kVU = 0x83C0A730;
constexpr uint32_t kA = 0x83C0A740, kC = 0x83C0A770, kB = 0x83C0A7A0;
constexpr uint32_t kPL = 0x83C0A7D0, kPU = 0x83C0A7E0, kO = 0x83C0A7F0;
constexpr uint32_t kPointBones = 0x82C37D8C, kRates = 0x82D63A10;
constexpr uint32_t kFrameStep = 0x833B84CC, kPause = 0x833B74B1;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Point offsets in the record.
constexpr uint32_t kShown = 0, kCurrent = 16, kPrevious = 32, kVelocity = 48;
constexpr uint32_t kAnchor = 64, kDrift = 80, kTimer = 96, kHold = 100, kRate = 104;

class SecondaryMotionTest : public GameTest {
 protected:
  // Character slot and slot index differ, so that mixing them shows.
  static constexpr uint32_t kChar = 2, kSlot = 1;
  static constexpr uint32_t kBones[3] = {3, 7, 12};
  static constexpr V kRest = {0, 0, 0, 1};

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kK0, 0.0f), put_f32(kK1, 1.0f);
    put_f32(kRiseLimit, 3.0f), put_f32(kFallLimit, -3.0f);
    put_f32(kKZ, 0.0f), put_f32(kDX, 0.125f), put_f32(kDY, 1.0f);
    vec(kPL, {-100, -100, -100, -100}), vec(kPU, {100, 100, 100, 100});
    vec(kVL, {-100, -100, -100, -100}), vec(kVU, {100, 100, 100, 100});
    for (uint32_t k = 0; k < 3; ++k) {
      put_u32(kPointBones + 4 * k, kBones[k]);
      bone(k, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0});
      vec(kO + 16 * k, kRest);
      vec(point(k) + kAnchor, kRest);
    }
    put_u8(0x833B852A + 152 * kChar, 1);  // present
    put_u8(0x833B8510 + kSlot, 1);        // enabled
  }

  void vec(uint32_t a, const V& v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  V vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  static uint32_t slot() { return deform::secondary_motion_slot_address(kSlot); }
  static uint32_t point(uint32_t k) { return slot() + 112 * k; }
  // Bone matrix of point k: rows x and y (z = x cross y), translation t.
  void bone(uint32_t k, const V& x, const V& y, const std::array<float, 3>& t) {
    const uint32_t m = 0x833B5310 + 2048 * kChar + 64 * kBones[k];
    const V z = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0],
                 0};
    vec(m, x), vec(m + 16, y), vec(m + 32, z), vec(m + 48, {t[0], t[1], t[2], 1});
  }
  void run(float frame_step) {
    put_f32(kFrameStep, frame_step);
    ctx.r3 = kChar;
    ctx.r4 = kSlot;
    sub_8248A640(ctx, base);
  }
  void step() {
    ctx.r3 = kChar;
    ctx.r4 = kSlot;
    sub_82489D68(ctx, base);
  }
  static bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
};

// With a position factor of 1 and everything else 0, each step doubles a
// point's displacement, which counts the steps a frame runs. One call runs
// at most sixteen steps; the whole part of a larger accumulator is dropped
// all the same, so only the fraction is kept.
TEST_F(SecondaryMotionTest, TheAccumulatorRunsWholeStepsAndTheFractionInterpolates) {
  vec(kA, {1, 1, 1, 1});
  vec(kPL, {-1e30f, -1e30f, -1e30f, -1e30f}), vec(kPU, {1e30f, 1e30f, 1e30f, 1e30f});
  const struct {
    float accumulator, frame_step;
    int steps;
    float left, shown;  // accumulator after the frame, displayed x
  } rows[] = {
      {2.0f, 0.5f, 2, 0.5f, 30.0f},          // 2.5: two steps, 0.5 kept; 20 + 20 * 0.5
      {0.0f, 1.0f, 1, 0.0f, 10.0f},          // exactly one step shows the older result
      {0.25f, 0.5f, 0, 0.75f, 8.0f},         // below 1: re-interpolated, 2 + 8 * 0.75
      {-2.5f, 0.5f, 0, -2.0f, -14.0f},       // negative: extrapolated behind the older one
      {kNaN, 0.5f, 0, kNaN, kNaN},           // not a number: no step either
      {15.0f, 1.0f, 16, 0.0f, 327680.0f},    // exactly the cap
      {16.75f, 0.5f, 16, 0.25f, 409600.0f},  // 17 due: one dropped, the fraction kept
      {1e9f, 0.5f, 16, 0.0f, 327680.0f},     // a huge accumulator ends after the cap
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.accumulator);
    for (uint32_t k = 0; k < 3; ++k) {
      vec(point(k) + kPrevious, {2, 2, 2, 2});
      vec(point(k) + kCurrent, {10, 10, 10, 10});
    }
    put_f32(slot() + 372, row.accumulator);
    run(row.frame_step);
    EXPECT_TRUE(same(f32(slot() + 372), row.left)) << f32(slot() + 372);
    for (uint32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(f32(point(k) + kCurrent), 10.0f * static_cast<float>(1 << row.steps)) << k;
      EXPECT_TRUE(same(f32(point(k) + kShown), row.shown)) << k << ": " << f32(point(k) + kShown);
    }
  }
}

TEST_F(SecondaryMotionTest, AnAbsentCharacterADisabledSlotOrThePauseRunNothing) {
  for (uint32_t gate = 0; gate < 3; ++gate) {
    SCOPED_TRACE(gate);
    put_u8(0x833B852A + 152 * kChar, gate == 0 ? 0 : 1);
    put_u8(0x833B8510 + kSlot, gate == 1 ? 0 : 1);
    put_u8(kPause, gate == 2 ? 1 : 0);
    put_u32(slot() + 344, 1);
    put_f32(slot() + 372, 0.5f);
    run(1.0f);
    EXPECT_EQ(u32(slot() + 344), 1u) << "the reset request waits";
    EXPECT_EQ(f32(slot() + 372), 0.5f);
    EXPECT_EQ(u32(deform::deform_recipe_output_address(kSlot)), 0u) << "no recipe";
  }
}

// A reset request puts each point at rest at its offset through its bone,
// takes one request and sets the accumulator to K1; without a request the
// points are left alone.
TEST_F(SecondaryMotionTest, APointResetTakesOneRequestAndRestsThePointsAtTheirBones) {
  put_f32(kK1, 0.75f);
  for (uint32_t k = 0; k < 3; ++k) {
    bone(k, {0, 1, 0, 0}, {-1, 0, 0, 0}, {1.0f + k, 2, 3});  // a quarter turn, then moved
    vec(kO + 16 * k, {1, 0, 0.5f, 1});
    for (uint32_t field : {kShown, kCurrent, kPrevious, kVelocity, kDrift})
      vec(point(k) + field, {9, 9, 9, 9});
    put_f32(point(k) + kTimer, 9.0f);
  }
  put_u32(slot() + 344, 2);
  ctx.r3 = kChar;
  ctx.r4 = kSlot;
  sub_82489C40(ctx, base);
  EXPECT_EQ(u32(slot() + 344), 1u);
  EXPECT_EQ(f32(slot() + 372), 0.75f);
  for (uint32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    for (uint32_t field : {kShown, kCurrent, kPrevious, kVelocity, kDrift})
      EXPECT_EQ(vec(point(k) + field), (V{0, 0, 0, 0})) << field;
    // (1, 0, 0.5) turned onto (0, 1, 0.5), then moved.
    EXPECT_EQ(vec(point(k) + kAnchor), (V{1.0f + k, 3, 3.5f, 1}));
    EXPECT_EQ(f32(point(k) + kTimer), 0.0f);
  }
  put_u32(slot() + 344, 0);
  vec(point(0) + kCurrent, {9, 9, 9, 9});
  put_f32(slot() + 372, 0.5f);
  ctx.r3 = kChar;
  ctx.r4 = kSlot;
  sub_82489C40(ctx, base);
  EXPECT_EQ(vec(point(0) + kCurrent), (V{9, 9, 9, 9}));
  EXPECT_EQ(f32(slot() + 372), 0.5f);
}

// One step of parameter set 1: point 1's bone has moved (its anchor lags as
// a displacement), point 2's bone has turned (the reference direction
// changes), point 0 rests and follows point 1 through its timer.
TEST_F(SecondaryMotionTest, AStepSpringsDampsAndClampsEachPoint) {
  put_u32(slot() + 348, 1);
  for (uint32_t i : {0u, 2u}) {  // the other sets would show in every lane
    vec(kA + 16 * i, {7, 7, 7, 7}), vec(kB + 16 * i, {7, 7, 7, 7}), vec(kC + 16 * i, {7, 7, 7, 7});
  }
  vec(kA + 16, {0.5f, 0.5f, 0.5f, 0.5f});
  vec(kB + 16, {2, 2, 2, 2});
  vec(kC + 16, {0.5f, 0.5f, 0.5f, 0.5f});
  vec(kPL, {-10, -10, -0.5f, -10}), vec(kPU, {10, 6, 10, 10});
  vec(kVL, {-0.25f, -1, -1, -1}), vec(kVU, {1, 1, 1, 1});
  vec(kG, {1, 0, 0, 0}), vec(kKG, {0.5f, 0.5f, 0.5f, 0.5f});
  put_f32(kKZ, 0.5f);
  put_f32(kRates + 8, 0.5f);

  // Point 0: at rest, timer 1.5 with rate 0.5 gives t = 1.
  vec(point(0) + kCurrent, {0.5f, 0, 0, 0});
  put_f32(point(0) + kTimer, 1.5f);
  put_u32(point(0) + kRate, 2);
  // Point 1: its bone moved by (1, -2, 0.5) since its anchor was taken.
  bone(1, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, -2, 0.5f});
  vec(point(1) + kCurrent, {1, 2, 0, 0});
  vec(point(1) + kVelocity, {0.5f, 0, 0, 0});
  // Point 2: its bone turned a quarter about z.
  bone(2, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0});
  step();

  // Point 0: spring 0.5 * 0.5; pulled by t * (point 1 - point 0) = (0.5, 2).
  EXPECT_EQ(vec(point(0) + kPrevious), (V{0.5f, 0, 0, 0}));
  EXPECT_EQ(vec(point(0) + kCurrent), (V{1.25f, 2, 0, 0}));
  EXPECT_EQ(vec(point(0) + kVelocity), (V{0.125f, 0, 0, 0}));
  EXPECT_EQ(f32(point(0) + kTimer), 1.0f);
  // Point 1: d = (-1, 2, -0.5); spring = 2 d + 0.5 * (1, 2) = (-1.5, 5, -1);
  // v = (-1, 5, -1); candidate (0, 7, -1) meets the upper bound on y and the
  // lower bound on z, which stop those lanes; x keeps v * 0.5 raised to -0.25.
  EXPECT_EQ(vec(point(1) + kPrevious), (V{1, 2, 0, 0}));
  EXPECT_EQ(vec(point(1) + kCurrent), (V{0, 6, -0.5f, 0}));
  EXPECT_EQ(vec(point(1) + kVelocity), (V{-0.25f, 0, 0, 0}));
  EXPECT_EQ(vec(point(1) + kDrift), (V{-1, 2, -0.5f, 0}));
  EXPECT_EQ(vec(point(1) + kAnchor), (V{1, -2, 0.5f, 1})) << "the anchor follows the bone";
  // Point 2: the reference (1, 0, 0) seen from the turned bone is (0, -1, 0):
  // the change (-1, -1, 0) times 0.5 moves the point, which has no timer.
  EXPECT_EQ(vec(point(2) + kCurrent), (V{-0.5f, -0.5f, 0, 0}));
  EXPECT_EQ(vec(point(2) + kVelocity), (V{0, 0, 0, 0}));
  EXPECT_EQ(vec(point(2) + kDrift), (V{0, 0, 0, 0}));
}

// A sudden change of length holds point 0's timer for ten steps (the step
// that arms the hold counts as the first); a hold already longer is kept.
TEST_F(SecondaryMotionTest, ALengthChangeHoldsPointZerosTimer) {
  vec(kA, {0.5f, 0.5f, 0.5f, 0.5f});
  put_f32(kKZ, 0.5f);
  put_f32(kRates, 0.5f);
  const struct {
    float rise, fall;  // thresholds; the length change of this step is 0
    int32_t hold, hold_after;
    float timer, x;
  } rows[] = {
      {3, -3, 0, 0, 1.0f, 1.25f},     // no hold: the timer runs and pulls toward point 1
      {3, -3, 3, 2, 0.0f, 0.75f},     // held: timer K0, no pull
      {-1, -3, 0, 9, 0.0f, 0.75f},    // rise above the upper threshold
      {3, 1, 0, 9, 0.0f, 0.75f},      // fall below the lower threshold
      {-1, -3, 12, 11, 0.0f, 0.75f},  // a longer hold is not shortened
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.hold);
    put_f32(kRiseLimit, row.rise), put_f32(kFallLimit, row.fall);
    vec(point(0) + kCurrent, {0.5f, 0, 0, 0}), vec(point(0) + kVelocity, {0, 0, 0, 0});
    vec(point(1) + kCurrent, {1, 2, 0, 0});
    put_f32(point(0) + kTimer, 1.5f);
    put_u32(point(0) + kHold, static_cast<uint32_t>(row.hold));
    for (uint32_t k = 1; k < 3; ++k) put_u32(point(k) + kHold, 0);
    step();
    EXPECT_EQ(static_cast<int32_t>(u32(point(0) + kHold)), row.hold_after);
    EXPECT_EQ(f32(point(0) + kTimer), row.timer);
    EXPECT_EQ(f32(point(0) + kCurrent), row.x);
  }
}

// A parameter set index past the three sets runs no step at all; in range,
// the last set is used (its factor doubles point 2).
TEST_F(SecondaryMotionTest, AParameterSetPastTheThreeSetsRunsNoStep) {
  // A[3] would be C[0]: a step that read it would move the points.
  vec(kC, {3, 3, 3, 3});
  vec(kA + 32, {1, 1, 1, 1});
  for (uint32_t set : {3u, 0xFFFFFFFFu, 2u}) {
    SCOPED_TRACE(set);
    put_u32(slot() + 348, set);
    for (uint32_t k = 0; k < 3; ++k) {
      vec(point(k) + kPrevious, {2, 2, 2, 2});
      vec(point(k) + kCurrent, {0.5f, 0.5f, 0.5f, 0.5f});
      vec(point(k) + kDrift, {0, 0, 0, 0});
    }
    bone(1, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, -2, 0.5f});  // point 1's anchor lags
    step();
    if (set == 2) {
      EXPECT_EQ(vec(point(2) + kPrevious), (V{0.5f, 0.5f, 0.5f, 0.5f}));
      EXPECT_EQ(vec(point(2) + kCurrent), (V{1, 1, 1, 1}));
      continue;
    }
    for (uint32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(vec(point(k) + kPrevious), (V{2, 2, 2, 2})) << k;
      EXPECT_EQ(vec(point(k) + kCurrent), (V{0.5f, 0.5f, 0.5f, 0.5f})) << k;
      EXPECT_EQ(vec(point(k) + kVelocity), (V{0, 0, 0, 0})) << k;
      EXPECT_EQ(vec(point(k) + kDrift), (V{0, 0, 0, 0})) << k;
    }
    EXPECT_EQ(vec(point(1) + kAnchor), kRest) << "the anchor is not taken either";
  }
}

// Point 0's rate index reads the 34 words of the rate table; an index past
// them (a negative one included) leaves its timer and its pull out.
TEST_F(SecondaryMotionTest, ARateIndexPastTheRateTableLeavesPointZerosTimerAlone) {
  vec(kA, {0.5f, 0.5f, 0.5f, 0.5f});
  put_f32(kKZ, 0.5f);
  put_f32(kRates + 4 * 33, 0.5f);
  put_f32(kRates + 4 * 34, 0.75f);  // the word just past the table
  put_f32(kRates - 4, 0.75f);
  const struct {
    uint32_t rate;
    float timer, x;
  } rows[] = {
      {33, 1.0f, 1.25f},  // the last rate: t = (0.5 + 1.5) * 0.5 pulls
      {34, 1.5f, 0.75f},  // the spring alone
      {0xFFFFFFFFu, 1.5f, 0.75f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.rate);
    vec(point(0) + kCurrent, {0.5f, 0, 0, 0}), vec(point(0) + kVelocity, {0, 0, 0, 0});
    vec(point(1) + kCurrent, {1, 2, 0, 0});
    put_f32(point(0) + kTimer, 1.5f);
    put_u32(point(0) + kRate, row.rate);
    step();
    EXPECT_EQ(f32(point(0) + kTimer), row.timer);
    EXPECT_EQ(f32(point(0) + kCurrent), row.x);
  }
}

// The damping comes from the parameter set unless an override flag is set;
// then the overridden lanes, the defaults DX and DY, KZ and K0.
TEST_F(SecondaryMotionTest, OverridesReplaceTheDampingLaneByLane) {
  vec(kC, {0.5f, 0.5f, 0.5f, 0.5f});
  put_f32(kKZ, 2.0f);
  put_f32(slot() + 336, 0.25f), put_f32(slot() + 340, 0.75f);
  const struct {
    uint32_t flags;
    V velocity;
  } rows[] = {
      {0, {0.25f, 0.25f, 0.25f, 0.25f}},
      {1, {0.125f, 0.5f, 1, 0}},
      {2, {0.0625f, 0.375f, 1, 0}},
      {3, {0.125f, 0.375f, 1, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.flags);
    put_u32(slot() + 352, row.flags);
    vec(point(2) + kCurrent, {0, 0, 0, 0});
    vec(point(2) + kVelocity, {0.5f, 0.5f, 0.5f, 0.5f});
    step();
    EXPECT_EQ(vec(point(2) + kVelocity), row.velocity);
    EXPECT_EQ(vec(point(2) + kCurrent), (V{0.5f, 0.5f, 0.5f, 0.5f})) << "moved by the undamped v";
  }
}

// The recipe from bx, cz (point 2's z and x) and d0, d1 (points 0 and 1's y).
TEST_F(SecondaryMotionTest, TheRecipeWeighsEachInputBySign) {
  const uint32_t w = deform::blend_weight_set_address(kSlot);
  const uint32_t q = deform::deform_recipe_output_address(kSlot);
  const struct {
    float bx, cz, d0, d1;
    std::array<uint32_t, 4> indices;
    std::array<float, 7> side0, side1;
  } rows[] = {
      {0, 0, 0, 0, {1, 3, 6, 6}, {1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}},
      {0.25f,
       -0.125f,
       -0.5f,
       0.0625f,
       {4, 2, 5, 6},
       {0.125f, 0, 0.25f, 0, 0.125f, 0.5f, 0},
       {0.5625f, 0, 0.25f, 0, 0.125f, 0, 0.0625f}},
      // The neutral weight is not clamped.
      {-0.75f,
       0.5f,
       0.25f,
       -1.0f,
       {1, 3, 6, 5},
       {-0.5f, 0.5f, 0, 0.75f, 0, 0, 0.25f},
       {-1.25f, 0.5f, 0, 0.75f, 0, 1.0f, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.bx);
    for (uint32_t i = 0; i < 14; ++i) put_f32(w + 4 * i, 9.0f);
    vec(point(2) + kShown, {row.cz, 5, row.bx, 5});
    vec(point(0) + kShown, {5, row.d0, 5, 5});
    vec(point(1) + kShown, {5, row.d1, 5, 5});
    ctx.r3 = kSlot;
    sub_8248A348(ctx, base);
    for (uint32_t i = 0; i < 7; ++i) {
      EXPECT_EQ(f32(w + 4 * i), row.side0[i]) << i;
      EXPECT_EQ(f32(w + 28 + 4 * i), row.side1[i]) << i;
    }
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(q + 4 * i), row.indices[i]) << i;
    EXPECT_EQ(vec(q + 16),
              (V{row.side0[0], std::fabs(row.cz), std::fabs(row.bx), std::fabs(row.d0)}));
    EXPECT_EQ(vec(q + 32),
              (V{row.side1[0], std::fabs(row.cz), std::fabs(row.bx), std::fabs(row.d1)}));
  }
}

// The full reset asks the next run to rest the points and writes the rest
// summary; the blend weights stay until the recipe runs.
TEST_F(SecondaryMotionTest, AFullResetRequestsOnePointResetAndShowsTheRestSummary) {
  put_f32(kK1, 0.75f);
  const uint32_t w = deform::blend_weight_set_address(kSlot);
  const uint32_t q = deform::deform_recipe_output_address(kSlot);
  for (uint32_t i = 0; i < 14; ++i) put_f32(w + 4 * i, 9.0f);
  for (uint32_t i = 0; i < 12; ++i) put_u32(q + 4 * i, 0xEEEEEEEE);
  put_u32(slot() + 344, 5);
  ctx.r3 = kSlot;
  sub_8248A530(ctx, base);
  EXPECT_EQ(u32(slot() + 344), 1u);
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(u32(q + 4 * i), (std::array<uint32_t, 4>{1, 3, 6, 6}[i]));
  EXPECT_EQ(vec(q + 16), (V{0.75f, 0, 0, 0}));
  EXPECT_EQ(vec(q + 32), (V{0.75f, 0, 0, 0}));
  for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(f32(w + 4 * i), 9.0f) << i;

  // The next run rests the points before its steps: accumulator K1 plus 0.
  vec(point(1) + kCurrent, {3, 3, 3, 3});
  run(0.0f);
  EXPECT_EQ(u32(slot() + 344), 0u);
  EXPECT_EQ(f32(slot() + 372), 0.75f) << "no whole step";
  EXPECT_EQ(vec(point(1) + kCurrent), (V{0, 0, 0, 0}));
  EXPECT_EQ(f32(w), 0.75f) << "the recipe ran";
}

}  // namespace
}  // namespace velra::test
