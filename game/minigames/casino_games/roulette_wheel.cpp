// The roulette wheel's spin (WheelSpin at 0x8398A438: angle, speed and
// acceleration, f32 each). The round logic gives the wheel an acceleration;
// each frame the step integrates it, switches to the fixed slowing
// acceleration once the wheel is fast enough and stops it when the speed is
// used up, and publishes the angle in the game's integer angle units for the
// table scene's wheel model.
#include <cstdint>

#include "velra_pch.h"

namespace {

constexpr uint32_t kWheelSpin = 0x8398A438;
constexpr uint32_t kWheelSpeed = kWheelSpin + 4;
constexpr uint32_t kWheelAcceleration = kWheelSpin + 8;
constexpr uint32_t kWheelAngleUnits = 0x83983FA8;  // s32 for drawing
constexpr uint32_t kGamePaused = 0x833B74B1;

constexpr uint32_t kRest = 0x823E9434;  // speed of a stopped wheel
constexpr uint32_t kSpeedScale = 0x821E277C;
constexpr uint32_t kSlowingSpeed = 0x8228A06C;  // scaled speed from which the wheel slows
constexpr uint32_t kSlowing = 0x823EC094;       // the slowing acceleration
constexpr uint32_t kAngleUnits = 0x823EB94C;    // integer angle units per radian

}  // namespace

// Wheel step, skipped while the game is paused: the angle moves by the old
// speed and is wrapped, the speed by the acceleration.
PPC_FUNC_IMPL(__imp__sub_82451D60) {
  using guest::load_f32;
  using guest::store_f32;
  if (guest::load_u8(base, kGamePaused) != 0) return;
  const float speed = load_f32(base, kWheelSpeed);
  store_f32(base, kWheelSpin, load_f32(base, kWheelSpin) + speed);
  store_f32(base, kWheelSpeed, speed + load_f32(base, kWheelAcceleration));
  ctx.r3 = kWheelSpin;
  sub_824502F8(ctx, base);
  const float now = load_f32(base, kWheelSpeed);
  const float rest = load_f32(base, kRest);
  if (now > rest) {
    if (!(now * load_f32(base, kSpeedScale) < load_f32(base, kSlowingSpeed)))
      store_f32(base, kWheelAcceleration, load_f32(base, kSlowing));
  } else {
    store_f32(base, kWheelSpeed, rest);
    store_f32(base, kWheelAcceleration, rest);
  }
  const float units = load_f32(base, kWheelSpin) * load_f32(base, kAngleUnits);
  guest::store_u32(base, kWheelAngleUnits, static_cast<uint32_t>(guest::to_s32(units)));
}
