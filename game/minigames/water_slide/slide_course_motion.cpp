// The on-course step of the ride: the rider's heading follows a look-ahead
// direction on the course (turning at most one unit per step, the last five
// headings kept), she moves along it by her speed and is projected back onto
// the course, and her lateral position then follows the curves, the edges,
// the side lean and the special rules of the slow zone sub-states.
#include "minigames/water_slide/slide_ride.h"

namespace velra::game::water_slide {

namespace {

constexpr uint32_t kHalf = 0x820BD90C;       // H
constexpr uint32_t kBackLook = 0x821CE398;   // B
constexpr uint32_t kBlendBase = 0x821CE85C;  // W0
constexpr uint32_t kSteerGain = 0x821CE4A4;
constexpr uint32_t kSteerLow = 0x8228B9B0;
constexpr uint32_t kDriftGainA = 0x821CB0B4;
constexpr uint32_t kDriftGainB = 0x821CE4D0;
constexpr uint32_t kDriftSpeedGain = 0x82C09C48;
constexpr uint32_t kDriftSign = 0x8228B9B0;
constexpr uint32_t kBand = 0x821CB0B8;
constexpr uint32_t kBandLow = 0x8228A500;
constexpr uint32_t kCheckpointSpacing = 0x821CB16C;
constexpr uint32_t kCheckpointPush = 0x821CE4BC;
constexpr uint32_t kEdgePushGain = 0x8219AA54;
constexpr uint32_t kHeadingChangeHigh = 0x8228A5C0;
constexpr uint32_t kHeadingChangeLow = 0x821CE80C;
constexpr uint32_t kLeanRight = 0x823EC570;
constexpr uint32_t kLeanLeft = 0x822414CC;
constexpr uint32_t kSideDrainStep = 0x821CE4BC;
constexpr uint32_t kSideDrainLow = 0x821CE654;
constexpr uint32_t kBackSlideCourseGain = 0x82B7CCB4;
constexpr int kCheckpoints = 8;

// The horizontal direction of `heading` at length `length`, through the
// vertical-axis rotation the course code shares.
Vec4 turned_forward(RideStep& step, float heading, float length) {
  PPCContext& ctx = step.ctx;
  guest::Frame frame(ctx, step.base, 0xA0);
  const uint32_t matrix = frame.local(0x50);
  ctx.r3 = matrix;
  ctx.f1 = heading;
  sub_82417A58(ctx, step.base);
  const Vec4 row2 = engine::load_vec4(step.base, matrix + 32);
  return {length * row2[0], 0.0f, length * row2[2], 0.0f};
}

// The lateral position after the drift, checkpoint and sub-state 4 rules.
float lateral_rules(RideStep& step, float x_new, float m, float speed) {
  uint8_t* base = step.base;
  SlideState& state = step.state;
  const float zero = kf(base, kSlideZero.address);
  const float unit = kf(base, kSlideUnit.address);
  float xn = x_new;
  if (step.sub_state() == kSlideZoneBSlow) {
    const float band = kf(base, kBand);
    if (speed >= zero && m > band) {
      xn = x_new - band;
    } else if (speed >= zero && m < kf(base, kBandLow)) {
      xn = x_new + band;
    } else {
      xn = step.centre;
    }
    return xn;
  }
  const bool sub1 = step.sub_state() == kSlideZoneASlow;
  if ((slide_in_zone_a(base, step.s0) && !sub1) || slide_in_zone_b(base, step.s0)) return xn;
  float tsum = 0.0f;
  const float newest = state.heading_history[0];
  for (uint32_t k = 1; k < kSlideHeadingHistory; ++k)
    tsum = tsum + slide_wrap(base, state.heading_history[k] - newest);
  const float factor = unit + (speed - step.min_speed) / step.min_speed * kf(base, kDriftSpeedGain);
  xn = x_new + factor * tsum * step.rows * kf(base, kDriftGainB);
  if (sub1) {
    // Checkpoints through zone A push the rider out from the unit row once
    // the previous on-course step started past them.
    const float start = kSlideZoneAStart(base);
    for (int i = 0; i < kCheckpoints; ++i) {
      const float c = start + static_cast<float>(i) * kf(base, kCheckpointSpacing);
      if (c > step.s0) break;
      if (!(c > state.previous_s)) xn = xn + (xn - unit) * kf(base, kCheckpointPush);
    }
    xn = xn + kf(base, kDriftGainA);
  }
  return xn;
}

// Side lean input and the push back from the edges, outside the zones.
float edge_rules(RideStep& step, float xn) {
  uint8_t* base = step.base;
  const SlideState& state = step.state;
  if (step.zone_locked()) return xn;
  const float side_delta = apply_side_lean_input(step);
  float hd = state.heading_history[0] - state.heading_history[1];
  if (hd > kf(base, kHeadingChangeHigh)) hd = kf(base, kHeadingChangeHigh);
  if (hd < kf(base, kHeadingChangeLow)) hd = kf(base, kHeadingChangeLow);
  const float half = kf(base, kHalf);
  const float e = xn - step.centre;
  if (e > half && side_delta > kf(base, kLeanRight)) {
    xn = xn - (e - half) * hd * kf(base, kEdgePushGain);
  } else if (e < kf(base, kBackLook) && side_delta < kf(base, kLeanLeft)) {
    xn = xn + (e + half) * hd * kf(base, kEdgePushGain);
  }
  return xn;
}

// The drift accumulator and the side lean each give up at most one step
// toward zero into the lateral position.
float drain_lateral(RideStep& step, float xn, float speed) {
  uint8_t* base = step.base;
  SlideState& state = step.state;
  if (step.sub_state() == kSlideZoneBSlow) return xn;
  const float zero = kf(base, kSlideZero.address);
  const float lim = speed / step.min_speed * kf(base, kBand);
  float q = state.lateral_drift;
  float dx;
  if (q > zero) {
    if (q > lim) {
      q = q - lim;
      dx = lim;
    } else {
      dx = q;
      q = zero;
    }
  } else if (q < -lim) {
    q = q + lim;
    dx = -lim;
  } else {
    dx = q;
    q = zero;
  }
  state.lateral_drift = q;
  float v = state.side_lean;
  const float side_step = kf(base, kSideDrainStep);
  if (v > zero) {
    if (v > side_step) {
      v = v - side_step;
      dx = dx + side_step;
    } else {
      dx = dx + v;
      v = zero;
    }
  } else if (v < kf(base, kSideDrainLow)) {
    v = v + side_step;
    dx = dx - side_step;
  } else {
    dx = dx + v;
    v = zero;
  }
  state.side_lean = v;
  return xn + dx;
}

}  // namespace

void ride_on_course(RideStep& step) {
  PPCContext& ctx = step.ctx;
  uint8_t* base = step.base;
  SlideState& state = step.state;
  const float zero = kf(base, kSlideZero.address);
  const float unit = kf(base, kSlideUnit.address);
  const float half = kf(base, kHalf);
  const float back_look = kf(base, kBackLook);
  const float s = step.s0;
  const float x = step.x0;

  // Look-ahead: forwards near the start of the course, backwards later; the
  // far point's lateral position blends toward the centre the slower she is.
  const float ahead = s > unit ? zero : half;
  const float behind = s > unit ? back_look : zero;
  const float t = (state.speed - step.min_speed) / (step.max_speed - step.min_speed);
  const float w = t * step.blend * half + kf(base, kBlendBase);
  const float lat = w * x + (unit - w) * step.centre;
  const Vec4 far = course_point(ctx, base, lat, s + ahead);
  const Vec4 near = course_point(ctx, base, x, s + behind);
  const Vec4 d = far - near;

  const float course_heading = slide_atan2(ctx, base, d[0], d[2]);
  const float travel_heading = slide_atan2(ctx, base, step.old_velocity[0], step.old_velocity[2]);
  const float diff = slide_wrap(base, course_heading - travel_heading);

  if (!step.zone_locked()) {
    float c = diff * kf(base, kSteerGain);
    if (c > half) {
      c = half;
    } else if (c < back_look) {
      c = back_look;
    }
    step.steer = step.steer + c;
    if (step.steer > unit) {
      step.steer = unit;
    } else if (step.steer < kf(base, kSteerLow)) {
      step.steer = kf(base, kSteerLow);
    }
  }

  float turn = std::min(std::fabs(diff), unit);
  if (diff < zero) turn = -turn;
  const float heading = travel_heading + turn;
  for (uint32_t k = kSlideHeadingHistory - 1; k > 0; --k)
    state.heading_history[k] = static_cast<float>(state.heading_history[k - 1]);
  state.heading_history[0] = heading;

  const float speed = update_ride_speed(step);

  const float length = std::sqrt(d[0] * d[0] + d[2] * d[2]);
  const Vec4 forward = turned_forward(step, heading, length);
  const Vec4 dir = normalise3({forward[0], d[1], forward[2], 0.0f});
  const float mv = step.back ? zero : speed;
  const Vec4 moved = step.old_position + (dir * mv) * step.dt;

  const Vec4 projected = course_project(ctx, base, {x, zero, s, zero}, moved);
  const float x_new = projected[0];
  float s_new = projected[2];
  if (step.back) s_new = s_new + speed * kf(base, kBackSlideCourseGain);

  const float m = x_new - step.centre;
  float mc = m;
  if (mc > half) mc = half;
  if (mc < back_look) mc = back_look;
  const float drift = mc * kf(base, kDriftGainA) * (mc < zero ? unit : kf(base, kDriftSign));
  state.lateral_drift = state.lateral_drift + drift;

  float xn = lateral_rules(step, x_new, m, speed);
  xn = edge_rules(step, xn);
  xn = drain_lateral(step, xn, speed);

  state.previous_s = s;
  state.lateral_x = xn;
  state.course_s = s_new;
  ride_leave_or_stay(step, moved, s_new);
}

}  // namespace velra::game::water_slide
