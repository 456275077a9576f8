// Sway camera: the restart seeds the drift state at random, every update turns
// the yaw and advances the phase clock, phases flip when the clock reaches the
// length, and only slot 0 runs the camera.
#include <cmath>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

class SwayCameraTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 0x83E10000;
  static constexpr uint32_t kSway = 0x832BD610;
  static constexpr uint32_t kEngineRandom = 0x83DC6870;
  static constexpr float kRest = 0.25f, kStep = 1.0f, kTurn = 6.0f, kWrap = 3.0f;
  static constexpr float kPitchLow = 0.125f, kPitchHigh = 0.5f, kSpeedLow = 0.5f, kSpeedHigh = 1.0f;
  static constexpr float kHoldBase = 2.0f, kHoldSpan = 4.0f, kMoveBase = 3.0f, kMoveSpan = 5.0f;
  static constexpr float kTarget[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  static constexpr float kDistance = 10.0f;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EC090, 0x1p-32f);
    put_f32(0x823E9434, kRest);
    put_f32(0x82063DE0, kStep);
    put_f32(0x82E2076C, kPitchLow);
    put_f32(0x82E20770, kPitchHigh);
    put_f32(0x82E20774, kSpeedLow);
    put_f32(0x82E20778, kSpeedHigh);
    put_f32(0x821E0854, kTurn);
    put_f32(0x82064320, kWrap);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x823E9438, kHoldBase);
    put_f32(0x821CE020, kHoldSpan);
    put_f32(0x821E30F4, kMoveBase);
    put_f32(0x821E2840, kMoveSpan);
    for (uint32_t i = 0; i < 4; ++i) put_f32(0x82D791C0 + 4 * i, kTarget[i]);
    put_f32(0x82D791D0, kDistance);
  }
  void seed() {
    ctx.r3 = kEngineRandom;
    ctx.r4 = 77;
    sub_824707C0(ctx, base);
  }
  // The next n draws of the generator, which is then seeded again.
  std::vector<float> draws(int n) {
    seed();
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      sub_8273F948(ctx, base);
      out.push_back(static_cast<float>(ctx.f1));
    }
    seed();
    return out;
  }
  void state(uint32_t hold, float time, float length, float yaw, float speed) {
    put_u32(kSway + 0x18, hold);
    put_f32(kSway + 0x04, time);
    put_f32(kSway + 0x08, length);
    put_f32(kSway + 0x0C, yaw);
    put_f32(kSway + 0x00, speed);
    put_f32(kSway + 0x10, 0.375f);
    put_f32(kSway + 0x14, 0.25f);
  }
  void update(uint32_t slot_index, uint32_t restart) {
    put_u32(kSlot + 0xDE4, slot_index);
    put_u32(kSlot + 0xE28, restart);
    ctx.r3 = kSlot;
    sub_8242C718(ctx, base);
  }
};

TEST_F(SwayCameraTest, RestartSeedsTheStateAndEntersAHoldPhase) {
  const std::vector<float> u = draws(3);
  put_u32(kSlot + 0xE3C, 5);
  put_u32(kSlot + 0xD94, 5);
  update(0, 1);
  const float pitch = guest::fma(kPitchHigh - kPitchLow, u[0], kPitchLow);
  const float speed = guest::fma(kSpeedHigh - kSpeedLow, u[1], kSpeedLow);
  EXPECT_EQ(u32(kSway + 0x18), 1u);
  EXPECT_EQ(f32(kSway + 0x08), guest::fma(u[2], kHoldSpan, kHoldBase));
  EXPECT_EQ(f32(kSway + 0x10), pitch);
  EXPECT_EQ(f32(kSway + 0x14), pitch);
  EXPECT_EQ(f32(kSway + 0x00), speed);
  EXPECT_EQ(f32(kSway + 0x0C), kRest + speed);
  EXPECT_EQ(f32(kSway + 0x04), kRest + kStep);
  for (const uint32_t w : {0xE30u, 0xE34u, 0xDF8u, 0xDF4u}) EXPECT_EQ(u32(kSlot + w), 1u) << w;
  for (const uint32_t w : {0xE3Cu, 0xE40u, 0xD84u, 0xD88u, 0xD8Cu, 0xD94u})
    EXPECT_EQ(u32(kSlot + w), 0u) << w;
  // Block 1: the fixed target, the held pitch, the turned yaw, the fixed distance.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(kSlot + 0x50 + 4 * i), kTarget[i]);
  EXPECT_EQ(f32(kSlot + 0x60), pitch);
  EXPECT_EQ(f32(kSlot + 0x64), kRest + speed);
  EXPECT_EQ(f32(kSlot + 0x68), kRest);
  EXPECT_EQ(f32(kSlot + 0x6C), kDistance);
  EXPECT_NE(f32(kSlot + 0x48), 0.0f);  // the eye is derived from the orbit
  // Without a restart the move trigger block is cleared.
  update(0, 0);
  EXPECT_EQ(u32(kSlot + 0xE34), 0u);
}

TEST_F(SwayCameraTest, PhaseFlipsWhenTheClockReachesTheLength) {
  const std::vector<float> u = draws(2);
  const struct {
    uint32_t hold;
    float time, length;
    bool flips;
  } cases[] = {
      {1, 4.0f, 5.0f, true},   // reaches the length exactly
      {1, 4.0f, 4.5f, true},   // passes it
      {1, 3.0f, 5.0f, false},  // still below
      {0, 4.0f, 5.0f, true},   // move -> hold
  };
  for (const auto& c : cases) {
    seed();
    state(c.hold, c.time, c.length, 0.0f, 0.0f);
    update(0, 0);
    EXPECT_EQ(u32(kSway + 0x18), c.flips ? 1u - c.hold : c.hold) << c.time << " " << c.length;
    if (!c.flips) {
      EXPECT_EQ(f32(kSway + 0x04), c.time + kStep);
      EXPECT_EQ(f32(kSway + 0x08), c.length);
      continue;
    }
    EXPECT_EQ(f32(kSway + 0x04), kRest);
    EXPECT_EQ(f32(kSway + 0x14), 0.375f);  // the last end pitch becomes the start
    if (c.hold == 1) {                     // a move starts: its length, then its end pitch
      EXPECT_EQ(f32(kSway + 0x08), guest::fma(u[0], kMoveSpan, kMoveBase));
      EXPECT_EQ(f32(kSway + 0x10), guest::fma(kPitchHigh - kPitchLow, u[1], kPitchLow));
    } else {  // a hold starts: one draw, the end pitch stays
      EXPECT_EQ(f32(kSway + 0x08), guest::fma(u[0], kHoldSpan, kHoldBase));
      EXPECT_EQ(f32(kSway + 0x10), 0.375f);
    }
  }
}

TEST_F(SwayCameraTest, YawWrapsOnceWhenItReachesTheThreshold) {
  const float nan = std::nanf("");
  const struct {
    float yaw, speed, expected;
  } cases[] = {
      {2.5f, 0.5f, 3.0f - kTurn},  // exactly the threshold
      {2.5f, 4.5f, 7.0f - kTurn},  // far above: still one turn
      {1.0f, 0.5f, 1.5f},          // below
  };
  for (const auto& c : cases) {
    state(1, 0.0f, 100.0f, c.yaw, c.speed);
    update(0, 0);
    EXPECT_EQ(f32(kSway + 0x0C), c.expected) << c.yaw << " " << c.speed;
    EXPECT_EQ(f32(kSlot + 0x64), c.expected);
  }
  state(1, 0.0f, 100.0f, nan, 0.5f);
  update(0, 0);
  EXPECT_TRUE(std::isnan(f32(kSway + 0x0C)));
}

TEST_F(SwayCameraTest, MovePhaseEasesThePitchFromStartToEnd) {
  state(0, 1.0f, 4.0f, 0.0f, 0.0f);  // the clock reaches half the length
  update(0, 0);
  EXPECT_EQ(u32(kSway + 0x18), 0u);
  // From 0.25 toward 0.375 by (cos(K (1 + u)) + 1) / 2 at u = 1/2; K is the
  // constant the yaw wrap also reads.
  const float wave = static_cast<float>(std::cos(kWrap * (kStep + 0.5f))) + kStep;
  EXPECT_NEAR(f32(kSlot + 0x60), 0.25f + (0.125f * wave) * 0.5f, 1e-6f);
  state(1, 1.0f, 4.0f, 0.0f, 0.0f);  // a hold keeps the start pitch
  update(0, 0);
  EXPECT_EQ(f32(kSlot + 0x60), 0.25f);
}

TEST_F(SwayCameraTest, OtherSlotsPostShotKind44AndLeaveTheStateAlone) {
  state(1, 1.0f, 4.0f, 2.0f, 0.5f);
  for (uint32_t i = 0; i < 48; ++i) put_u8(kSlot + 0xB40 + i, 0xAB);
  put_f32(kSlot + 0x60, -7.0f);
  update(1, 0);
  EXPECT_EQ(u32(kSlot + 0xB74), 1u);
  EXPECT_EQ(u32(kSlot + 0xB70), 44u);
  for (uint32_t i = 0; i < 48; ++i) EXPECT_EQ(u8(kSlot + 0xB40 + i), 0u) << i;
  EXPECT_EQ(f32(kSway + 0x0C), 2.0f);
  EXPECT_EQ(f32(kSway + 0x04), 1.0f);
  EXPECT_EQ(f32(kSlot + 0x60), -7.0f);
  // A restart of such a slot still re-seeds the state, but nothing turns.
  update(3, 1);
  EXPECT_EQ(u32(kSway + 0x18), 1u);
  EXPECT_EQ(f32(kSway + 0x0C), kRest);
  EXPECT_EQ(f32(kSway + 0x04), kRest);
  EXPECT_EQ(u32(kSlot + 0xB70), 44u);
  EXPECT_EQ(f32(kSlot + 0x60), -7.0f);
}

}  // namespace
}  // namespace velra::test
