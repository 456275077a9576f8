// Leaving the course: the jump at the take-off position, the ballistic
// flight until the rider comes down into the landing window (a landing on
// the course or a miss beside it), and the fall over a side edge.
#include "minigames/water_slide/slide_ride.h"

namespace velra::game::water_slide {

namespace {

// Moves the rider through the steps where she may leave the course. ride_leave_or_stay handles a
// step made on the surface and picks between the jump, a normal step, the left-edge clamp and
// fall_off. Once a jump clears on_slide, ride_airborne integrates the flight until it lands her
// through stay_on_course or marks a miss. Each path reads the old_ values and s0 in RideStep, so
// these must be filled first, and leaves its result in the step and in SlideState. The constants
// are guest addresses read through kf, not values.
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kTakeOffSpeedFactor = 0x823EBC24;
constexpr uint32_t kLeftEdgeClamp = 0x823EB800;  // double
constexpr uint32_t kGravity = 0x82E71810;        // vec4
constexpr uint32_t kGravityScale = 0x821CD6DC;
constexpr uint32_t kLandingMargin = 0x82064494;  // height limit and right margin
constexpr uint32_t kLandingLeft = 0x821CD7CC;
constexpr uint32_t kSideSign = 0x8228B9B0;
constexpr uint32_t kLandingSequence = 190;

// Fall constants.
constexpr uint32_t kRidingPush = 0x82064468;
constexpr uint32_t kAlongPush = 0x82200B40;
constexpr uint32_t kRidingSidePush = 0x821CE85C;
// Same address as kGravityScale, so the riding fall and the flight's gravity read one guest value.
constexpr uint32_t kRidingFall = 0x821CD6DC;
constexpr uint32_t kOtherAlong = 0x82194838;
constexpr uint32_t kOtherSidePush = 0x8228BBA8;
constexpr uint32_t kOtherFall = 0x821CD7A4;
constexpr uint32_t kOtherFallAlong = 0x821CE820;
constexpr uint32_t kOtherFallSide = 0x821CD678;

Vec4 zero_vector(const uint8_t* base) {
  const float z = kf(base, kSlideZero.address);
  return {z, z, z, z};
}

// The rider stays on the course at (x, s): the frame follows the surface
// point, its velocity and acceleration by differences.
void stay_on_course(RideStep& step, float x, float s) {
  // The order matters: velocity uses the position just written, and acceleration the velocity just
  // written. A move of 0.5 at fps_f 60 gives a velocity of 30.
  step.position = course_point(step.ctx, step.base, x, s);
  step.velocity = (step.position - step.old_position) * step.fps_f;
  step.acceleration = (step.velocity - step.old_velocity) * step.fps_f;
}

// Over the side: push velocity V1 across the course for this step, and the
// fall velocity F that replaces the frame's velocities after the display copy.
void fall_off(RideStep& step) {
  PPCContext& ctx = step.ctx;
  uint8_t* base = step.base;
  SlideState& state = step.state;
  state.fallen = 1;
  step.set_sub_state(kSlideFellOff);
  state.on_slide = 0;
  const float x = state.lateral_x;
  const float s = state.course_s;
  const Vec4 n = course_normal(ctx, base, x, s);
  const Vec4 t = course_along_tangent(ctx, base, x, s);
  // The cross product of normal and tangent points across the course; side then turns it towards
  // the edge the rider is nearer, with the exact centre taking the kSlideUnit side.
  const Vec4 c{n[1] * t[2] - n[2] * t[1], n[2] * t[0] - n[0] * t[2], n[0] * t[1] - n[1] * t[0],
               0.0f};
  const float side = x < step.centre ? kf(base, kSideSign) : kf(base, kSlideUnit.address);
  const Vec4 cu = normalise3(c);
  const Vec4 tu = normalise3(t);
  const Vec4 vu = normalise3(step.old_velocity);
  const float old_speed = length3(step.old_velocity);
  Vec4 v1;
  // A riding rider is pushed along the course tangent; in any other motion she keeps her own old
  // direction.
  if (rider_motion(base) == kMotionRiding) {
    v1 = (kf(base, kAlongPush) * tu + side * kf(base, kRidingSidePush) * cu) *
         (old_speed * kf(base, kRidingPush));
    step.fall_velocity = (side * cu + tu) * (kf(base, kRidingFall) * length3(v1) * kf(base, kHalf));
  } else {
    v1 = (kf(base, kOtherAlong) * vu + side * kf(base, kOtherSidePush) * cu) *
         (old_speed * kf(base, kAlongPush));
    step.fall_velocity =
        (kf(base, kOtherFallAlong) * normalise3(v1) + side * kf(base, kOtherFallSide) * cu) *
        (kf(base, kOtherFall) * length3(v1));
  }
  // Starts again from the old position, so a position computed earlier in this step is discarded.
  step.position = step.old_position + v1 * step.dt;
  step.velocity = v1;
  step.acceleration = zero_vector(base);
}

}  // namespace

void ride_leave_or_stay(RideStep& step, const Vec4& unprojected, float new_s) {
  uint8_t* base = step.base;
  SlideState& state = step.state;
  const float take_off = kSlideTakeOffS(base);
  // The half-open test fires once per crossing: with take-off at 100, a step from 99.5 to 100
  // jumps and one from 100 to 101 does not. It comes before the edge tests, so a rider beyond an
  // edge still jumps here.
  if (step.s0 < take_off && take_off <= new_s) {
    const Vec4 along = normalise3(vec(state.course_tangent));
    const Vec4 moving = normalise3(step.old_velocity);
    // The two unit vectors sum to length 2 when they agree and about 1.41 at right angles, so
    // crossing the course obliquely gives a slower jump.
    step.velocity =
        (along + moving) * (kf(base, kHalf) * state.speed * kf(base, kTakeOffSpeedFactor));
    step.position = unprojected;
    step.acceleration = zero_vector(base);
    request_rider_motion(base, kMotionTakeOff);
    state.on_slide = 0;
    return;
  }
  const float zero = kf(base, kSlideZero.address);
  float x = state.lateral_x;
  if (zero <= x && x <= step.rows) {
    stay_on_course(step, x, new_s);
    return;
  }
  // Only the left edge is forgiven, and only in this sub-state; past the right edge she falls.
  if (step.sub_state() == kSlideZoneASlow && x < zero) {
    x = static_cast<float>(guest::load_f64(base, kLeftEdgeClamp));
    // Keeps the clamped x within a course narrower than the clamp value.
    if (!(x < step.rows)) x = step.rows;
    state.lateral_x = x;
    stay_on_course(step, x, new_s);
    return;
  }
  fall_off(step);
}

void ride_airborne(RideStep& step) {
  PPCContext& ctx = step.ctx;
  uint8_t* base = step.base;
  SlideState& state = step.state;
  const uint16_t motion = rider_motion(base);
  if ((motion == kMotionTakeOff || motion == kMotionAirborne) &&
      guest::load_u8(base, kSlideRider + 60) != 0)
    request_rider_motion(base, kMotionAirborne);

  const Vec4 g = engine::load_vec4(base, kGravity) * kf(base, kGravityScale);
  // Velocity is updated first and the new value moves the rider: from rest with g -10 and dt 0.5,
  // velocity becomes -5 and the move is -2.5.
  step.velocity = step.old_velocity + g * step.dt;
  step.position = step.old_position + step.velocity * step.dt;
  step.acceleration = g;

  const float zero = kf(base, kSlideZero.address);
  const Vec4 projected = course_project(ctx, base, {step.x0, zero, step.s0, zero}, step.position);
  const float x = projected[0];
  const float h = projected[1];
  const float s = projected[2];
  state.lateral_x = x;
  state.course_s = s;

  const float margin = kf(base, kLandingMargin);
  // The height has no lower limit, so a rider who passes below the surface within one step still
  // counts as down.
  if (!(s > kSlideLandingStartS(base) && h < margin)) return;
  if (kf(base, kLandingLeft) <= x && x <= step.rows + margin) {
    state.on_slide = 1;
    // Replaces the ballistic result with the surface point, so the landing velocity includes the
    // snap onto the course.
    stay_on_course(step, x, s);
    request_rider_motion(base, kMotionRiding);
    state.landed = 1;
    start_slide_sequence(ctx, base, kLandingSequence, 0);
    return;
  }
  state.fallen = 1;
  step.set_sub_state(kSlideMissedLanding);
}

}  // namespace velra::game::water_slide
