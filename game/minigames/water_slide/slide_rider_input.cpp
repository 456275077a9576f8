// What the pad changes on the slide: the stick goes to the rider's pose,
// direction bits 1 and 2 build up a forward lean that drains into the speed,
// bits 4 and 8 a side lean that drains into the lateral position. The speed
// approaches a target given by the slope and stays within the girl's range,
// except when the rider is slow in zone B, where the slope alone drives it and
// she may slide back.
#include "minigames/water_slide/slide_ride.h"

namespace velra::game::water_slide {

namespace {

constexpr uint32_t kPadAssigned = 0x83426238;
constexpr uint32_t kPadIndex = 0x83426248;
constexpr uint32_t kCastRecords = 0x834A3508;  // 44 bytes each
constexpr uint32_t kNeutralPad = 0x839848D8;

constexpr uint32_t kFirstWord = 0;
constexpr uint32_t kSecondWord = 8;
constexpr uint32_t kBitFaster = 1, kBitSlower = 2, kBitLeft = 4, kBitRight = 8;

constexpr uint32_t kSlopeOffset = 0x823EC710;
constexpr uint32_t kSlopeGain = 0x823EC70C;
constexpr uint32_t kApproachRate = 0x82064494;
constexpr uint32_t kAccStepUp = 0x821CE7D4;
constexpr uint32_t kAccStepDown = 0x821CE654;
constexpr uint32_t kLeanDrainUp = 0x8219AA40;
constexpr uint32_t kLeanDrainDownThreshold = 0x821CE3C4;
constexpr uint32_t kLeanDrainDownAmount = 0x8228BAEC;
constexpr uint32_t kBackSlideGain = 0x82200B40;
constexpr uint32_t kLeanHeldSecond = 0x822895F4;
constexpr uint32_t kLeanHeldFirst = 0x82194838;
constexpr uint32_t kLeanBackSecond = 0x8228BD68;
constexpr uint32_t kLeanBackFirst = 0x821CD678;
constexpr uint32_t kSideStepSecond = 0x821CE4B8;
constexpr uint32_t kSideStepFirst = 0x821CE4BC;

// atan2 of the horizontal length of v against its height.
float slope_of(RideStep& step, const Vec4& v) {
  const float horizontal = std::sqrt(v[0] * v[0] + v[2] * v[2]);
  return slide_atan2(step.ctx, step.base, horizontal, v[1]);
}

// The forward lean with this step's input added and its limits applied.
float lean_with_input(RideStep& step) {
  const uint8_t* base = step.base;
  float lean = step.state.forward_lean;
  if (step.zone_locked()) return lean;
  float d = kf(base, kSlideZero.address);
  if (step.button(kSecondWord, kBitFaster)) d = kf(base, kLeanHeldSecond);
  if (step.button(kFirstWord, kBitFaster)) {
    d = d + kf(base, kLeanHeldFirst);
    if (step.stick_y > kf(base, kSlideZero.address))
      step.state.bonus = step.state.bonus + step.stick_y;
  }
  if (step.button(kSecondWord, kBitSlower)) d = d - kf(base, kLeanBackSecond);
  if (step.button(kFirstWord, kBitSlower)) d = d - kf(base, kLeanBackFirst);
  lean = lean + d;
  const float upper = kf(base, kSlideForwardLeanMax.address);
  const float lower = kf(base, kSlideForwardLeanMin.address);
  if (lean > upper) lean = upper;
  if (lean < lower) lean = lower;
  return lean;
}

}  // namespace

// The pad of slot 0 (or the neutral record without one): steer is the
// stick's x negated, stick y goes to the pose; both are zero inside a zone
// and while slow in zone B.
void sample_ride_input(RideStep& step) {
  const uint8_t* base = step.base;
  step.pad = guest::load_u32(base, kPadAssigned) != 0
                 ? kCastRecords + 44 * guest::load_u32(base, kPadIndex)
                 : kNeutralPad;
  step.steer = -kf(base, step.pad + 20);
  step.stick_y = kf(base, step.pad + 24);
  if (step.zone_locked()) {
    step.steer = kf(base, kSlideZero.address);
    step.stick_y = kf(base, kSlideZero.address);
  }
}

// The new speed of an on-course step (stored at +0x50); the speed-change
// accumulator and the forward lean drain by their fixed steps.
float update_ride_speed(RideStep& step) {
  uint8_t* base = step.base;
  SlideState& state = step.state;
  const float zero = kf(base, kSlideZero.address);
  const float slope = slope_of(step, step.old_velocity);
  state.slope_angle = slope;
  float e = slope - kf(base, kSlopeOffset);
  if (e < zero) e = zero;
  const float target =
      step.min_speed + (step.max_speed - step.min_speed) * e * kf(base, kSlopeGain);
  float speed = state.speed;
  float a = kf(base, kApproachRate) * (target - speed);
  if (a < zero) a = a * kf(base, kApproachRate);
  float acc = state.speed_change + a;
  const float lean = lean_with_input(step);

  // The accumulator gives up at most one step toward zero.
  float g;
  const float up = kf(base, kAccStepUp);
  const float down = kf(base, kAccStepDown);
  if (acc > zero) {
    if (acc > up) {
      acc = acc - up;
      g = up;
    } else {
      g = acc;
      acc = zero;
    }
  } else if (acc < down) {
    acc = acc - down;
    g = down;
  } else {
    g = acc;
    acc = zero;
  }
  state.speed_change = acc;

  if (lean > zero) {
    const float drain = kf(base, kLeanDrainUp);
    if (lean > drain) {
      state.forward_lean = lean - drain;
      g = g + drain;
    } else {
      state.forward_lean = zero;
      g = g + lean;
    }
  } else if (lean < kf(base, kLeanDrainDownThreshold)) {
    state.forward_lean = lean - kf(base, kLeanDrainDownThreshold);
    g = g - kf(base, kLeanDrainDownAmount);
  } else {
    state.forward_lean = zero;
    g = g + lean;
  }

  if (step.sub_state() != kSlideZoneBSlow) {
    speed = speed + g;
    if (speed < step.min_speed) {
      speed = step.min_speed;
    } else if (speed > step.max_speed) {
      speed = step.max_speed;
    }
  } else {
    // Slow in zone B: the slope of the course decides; no clamp.
    const float e4 = slope_of(step, vec(state.course_tangent)) - kf(base, kSlopeOffset);
    if (speed > zero) {
      speed = speed + e4;
    } else {
      speed = speed + e4 * kf(base, kBackSlideGain);
      step.back = true;
    }
  }
  state.speed = speed;
  return speed;
}

// The side-lean input of this step (`sideDelta`), added to the side lean
// within its limit.
float apply_side_lean_input(RideStep& step) {
  const uint8_t* base = step.base;
  float delta = kf(base, kSlideZero.address);
  if (step.button(kSecondWord, kBitLeft)) delta = kf(base, kSideStepSecond);
  if (step.button(kFirstWord, kBitLeft)) delta = delta + kf(base, kSideStepFirst);
  if (step.button(kSecondWord, kBitRight)) delta = delta - kf(base, kSideStepSecond);
  if (step.button(kFirstWord, kBitRight)) delta = delta - kf(base, kSideStepFirst);
  SlideState& state = step.state;
  state.side_lean = state.side_lean + delta;
  const float limit = kf(base, kSlideSideLeanLimit.address);
  if (state.side_lean > limit) state.side_lean = limit;
  if (state.side_lean < -limit) state.side_lean = -limit;
  return delta;
}

}  // namespace velra::game::water_slide
