// Pad inputs of the free-view camera: seven digital inputs made from the
// button words of one pad (two ramps, four steps and an aim speed), and the
// shaping of one analog value with a dead zone and a response curve.
//
// The digital inputs are one table: the buttons an input needs, the buttons
// that must be clear, and what it gives while active.
#include <cmath>

#include "guest.h"
#include "scene/scene_camera/free_view.h"
#include "velra_pch.h"

namespace {

namespace fv = velra::game::scene_camera::free_view;

constexpr uint32_t kRest = 0x823E9434;  // K0
constexpr uint32_t kUnit = 0x82063DE0;  // K1: the ramps' top, the strong aim speed
constexpr uint32_t kRampStep = 0x821CE554;
constexpr uint32_t kRampCap = 0x823EB870;  // double
constexpr uint32_t kRaiseScale = 0x8228BAEC;
constexpr uint32_t kLowerScale = 0x821CE3C4;
constexpr uint32_t kHeldSpeed = 0x82064494;
constexpr uint32_t kIdleSpeed = 0x821CD7CC;
constexpr uint32_t kInputTrap = 12;  // the jump table's bound check

constexpr uint32_t kUp = 0x0001, kDown = 0x0002, kLeft = 0x0004, kRight = 0x0008;
constexpr uint32_t kStickPress = 0x0040;
constexpr uint32_t kOthers = 0x0010 | 0x0020 | 0x0040 | 0x0080;
constexpr uint32_t kButtonA = 0x1000;

enum class Kind { kRamp, kStep, kAimSpeed };

// A ramp grows while active and restarts from K0 otherwise; its result is
// scale x ramp. A step gives +-value while active and leaves f1 otherwise.
struct PadInput {
  Kind kind;
  uint32_t needed;     // all of these held
  uint32_t forbidden;  // none of these held
  uint32_t state;      // the ramp's word
  uint32_t value;      // ramp: its scale; step: its value
  bool negated;
};

constexpr PadInput kInputs[] = {
    {Kind::kRamp, kUp, kOthers, fv::kRaiseRamp, kRaiseScale, false},
    {Kind::kRamp, kDown, kOthers, fv::kLowerRamp, kLowerScale, false},
    {Kind::kStep, kRight, kUp | kDown | kOthers, 0, fv::kRollStep, false},
    {Kind::kStep, kLeft, kUp | kDown | kOthers, 0, fv::kRollStep, true},
    {Kind::kStep, kDown | kStickPress, kOthers & ~kStickPress, 0, fv::kViewStep, false},
    {Kind::kStep, kUp | kStickPress, kOthers & ~kStickPress, 0, fv::kViewStep, true},
    {Kind::kAimSpeed, 0, 0, 0, 0, false},
};

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

double ramp(uint8_t* base, const PadInput& in, bool active) {
  float r = f32(base, kRest);
  if (active) {
    r = f32(base, in.state) + f32(base, kRampStep);
    if (r - f32(base, kUnit) >= 0.0f) r = static_cast<float>(guest::load_f64(base, kRampCap));
  }
  guest::store_f32(base, in.state, r);
  return f32(base, in.value) * r;
}

double aim_speed(const uint8_t* base, uint32_t record) {
  if (guest::load_u32(base, record + fv::kSecondButtons) & kButtonA) return f32(base, kUnit);
  if (guest::load_u32(base, record + fv::kButtons) & kButtonA) return f32(base, kHeldSpeed);
  return f32(base, kIdleSpeed);
}

}  // namespace

// ---- r3 = cast record index, r5 = input 0..6, f1 = the value of an inactive
// step (callers pass K0); result f1. Inputs 0 and 1 raise and lower the eye
// along ramps owned here, 2 and 3 step the roll, 4 and 5 the angle of view,
// and 6 is the aim speed from button A of the two button words. An input
// above 6 traps and leaves f1.
PPC_FUNC_IMPL(__imp__sub_8242A680) {
  const uint32_t input = guest::r32(ctx.r5);
  if (input >= std::size(kInputs)) {
    guest::trap(ctx, kInputTrap);
    return;
  }
  const PadInput& in = kInputs[input];
  const uint32_t record = fv::kCastRecords + fv::kCastRecordSize * guest::r32(ctx.r3);
  const uint32_t held = guest::load_u32(base, record + fv::kButtons);
  const bool active = (held & in.needed) == in.needed && (held & in.forbidden) == 0;
  switch (in.kind) {
    case Kind::kRamp: ctx.f1 = ramp(base, in, active); break;
    case Kind::kStep:
      if (active) ctx.f1 = in.negated ? -f32(base, in.value) : f32(base, in.value);
      break;
    case Kind::kAimSpeed: ctx.f1 = aim_speed(base, record); break;
  }
}

namespace {

constexpr uint32_t kInsideDeadZone = 0x823EB800;  // double
constexpr uint32_t kPlateauWidth = 0x821CE85C;
constexpr uint32_t kPlateau = 0x821CE4BC;
constexpr uint32_t kCurveGain = 0x82200800;
constexpr uint32_t kNegative = 0x8228B9B0;

}  // namespace

// ---- r3 = analog value i, f1 = dead zone d; result f1. Reads value i of the
// pad record of the first cast slot (whatever record the caller holds). A
// magnitude inside the dead zone gives the rest value, one just past it a
// plateau, and beyond the plateau a straight rise up to full deflection; the
// sign comes back through the negative factor.
PPC_FUNC_IMPL(__imp__sub_8242C458) {
  const uint32_t record =
      fv::kCastRecords + fv::kCastRecordSize * guest::load_u32(base, fv::kCastIndex);
  const float s = f32(base, record + fv::kAnalog + 4 * guest::r32(ctx.r3));
  const bool negative = s < f32(base, kRest);
  const float d = static_cast<float>(ctx.f1);
  const float magnitude = std::fabs(s);
  double v = magnitude - d >= 0.0f ? static_cast<double>(magnitude)
                                   : guest::load_f64(base, kInsideDeadZone);
  const float e = d + f32(base, kPlateauWidth);
  if (v > d && v < e) {
    v = f32(base, kPlateau);
  } else if (v >= e) {
    const float rise = static_cast<float>(f32(base, kCurveGain) * static_cast<float>(v - e));
    v = f32(base, kPlateau) + rise / (f32(base, kUnit) - e);
  }
  ctx.f1 = negative ? static_cast<double>(static_cast<float>(f32(base, kNegative) * v)) : v;
}
