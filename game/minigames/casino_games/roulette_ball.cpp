// The roulette ball's frame update, its launch and the pocket it rests in.
// A launched ball rides kinematically at the rim until the round sets its
// in-flight byte; from then on the flight step simulates it. The pocket
// detector keeps its settle counter (0x83DC91A4) and last pocket
// (0x82E7195C) across frames: a pocket is reported once it has been seen on
// 21 frames in a row.
#include <cstdint>

#include "minigames/casino_games/roulette_ball.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games::ball_sim;
using guest::load_f32;
using guest::store_f32;

constexpr uint32_t kSettleCounter = 0x83DC91A4;
constexpr uint32_t kLastPocket = 0x82E7195C;
constexpr uint8_t kSettleFrames = 20;
constexpr uint32_t kLaunchSpeedLow = 0x83A76594, kLaunchSpeedHigh = 0x83A76590;

constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kPosition = 0x50;

}  // namespace

// Frame update of the ball; nothing at all while the game is paused.
PPC_FUNC_IMPL(__imp__sub_82451F08) {
  if (guest::load_u8(base, cg::kBallPauseByte) != 0) return;
  auto& ball = cg::roulette_ball(base);
  const float dt = load_f32(base, cg::kUnitStep);
  if (ball.in_flight == 0) {
    ctx.r3 = cg::kRouletteBall + 12;
    ctx.f1 = dt;
    sub_824502A0(ctx, base);
    const float omega = ball.omega;
    ball.theta = ball.theta + omega;
    ball.omega = omega + ball.alpha;
    ctx.r3 = cg::kRouletteBall;
    sub_824502F8(ctx, base);
    ctx.r3 = cg::kRouletteBall + 24;
    ctx.f1 = dt;
    sub_824502A0(ctx, base);
    ctx.r3 = cg::kBallSpinBlock;
    ctx.f1 = dt;
    sub_82450358(ctx, base);
  } else {
    ctx.r3 = cg::kRouletteBall;
    sub_82450790(ctx, base);
  }
  const float units = load_f32(base, cg::kAngleUnits);
  int32_t angles[3];
  for (int i = 0; i < 3; ++i) angles[i] = guest::to_s32(ball.orientation[i] * units);
  guest::Frame frame(ctx, base, kFrameSize);
  ctx.r4 = frame.local(kPosition);
  sub_82450550(ctx, base);
  const uint32_t position = guest::r32(ctx.r3);
  if (position != 0) guest::copy_guest(base, cg::kRouletteRenderState, position, 12);
  for (int i = 0; i < 3; ++i)
    guest::store_u32(base, cg::kRenderOrientation + 4 * i, static_cast<uint32_t>(angles[i]));
}

// Launches a spin: the ball at the rim and the launch height, turning at a
// random speed between the launch bounds, free, riding kinematically, with
// its rolling loop started.
PPC_FUNC_IMPL(__imp__sub_82451E28) {
  auto& ball = cg::roulette_ball(base);
  const float zero = load_f32(base, cg::kZero);
  ball.theta = zero;
  ball.omega = zero;
  ball.alpha = zero;
  ball.r = load_f32(base, cg::kRingRadii);
  ball.dr = zero;
  ball.ddr = zero;
  ball.h = load_f32(base, cg::kLaunchHeight);
  ball.dh = zero;
  ball.ddh = zero;
  sub_8273F948(ctx, base);
  const float u = static_cast<float>(ctx.f1);
  const float low = load_f32(base, kLaunchSpeedLow), high = load_f32(base, kLaunchSpeedHigh);
  ball.omega = guest::fma(u, high - low, low) * load_f32(base, cg::kLaunchRateScale);
  ball.pocket_slot = -1;
  ball.in_flight = 0;
  cg::start_rolling_sound(ctx, base);
}

// r3 = the pocket number (0..37) the ball rests in once it has been seen in
// the same pocket on 21 frames in a row; 38 until then.
PPC_FUNC_IMPL(__imp__sub_82452048) {
  const auto& ball = cg::roulette_ball(base);
  uint8_t candidate = cg::kNoPocket;
  if (ball.r < load_f32(base, cg::kRingRadii + 4 * cg::kSettleRing) &&
      ball.h < load_f32(base, cg::kSettleHeight)) {
    const float rel =
        (ball.theta - load_f32(base, cg::kWheelAngle)) + load_f32(base, cg::kFullTurn);
    const auto low =
        static_cast<uint8_t>(guest::to_s64(rel * load_f32(base, cg::kPocketSlotScale)));
    candidate = guest::load_u8(base, cg::kPocketNumbers + low % cg::kWheelSlots);
  }
  if (candidate == cg::kNoPocket) {
    guest::store_u8(base, kSettleCounter, 0);
    guest::store_u8(base, kLastPocket, cg::kNoPocket);
    ctx.r3 = cg::kNoPocket;
    return;
  }
  uint8_t counter = guest::load_u8(base, kSettleCounter);
  if (candidate == guest::load_u8(base, kLastPocket)) {
    ++counter;
  } else {
    guest::store_u8(base, kLastPocket, candidate);
    counter = 0;
  }
  guest::store_u8(base, kSettleCounter, counter);
  ctx.r3 = counter < kSettleFrames ? cg::kNoPocket : candidate;
}
