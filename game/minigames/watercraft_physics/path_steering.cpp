// One update of a path-driven racer: where its craft is on the route window,
// how far it is off the route and which offset it should hold, a heading
// toward a point ahead turned at a limited rate, the steering command, the
// speed toward the node's throttle, the new position, the window slid on by
// one node once the racer has passed its first segment, and last the
// movement handed to the craft. The drive state keeps heading, speed, turn
// block and acceleration hold between updates; the catch-up adjustment only
// changes this update's limits.
#include <cmath>

#include "minigames/watercraft_physics/route_geometry.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::route_geometry;

namespace {

constexpr uint32_t kErrorCap = 0x821CE7D4;    // cap of the offset error; fixed-steering speed cap
constexpr uint32_t kOffsetGain = 0x823EBF28;  // offset error to heading correction
constexpr uint32_t kAimEdge = 0x821CD7A4;     // aim point on the later segment above this
constexpr uint32_t kAimStep = 0x82064494;     // aim point parameter step; turn-block ramp step
constexpr uint32_t kBaseEdge = 0x82200800;    // base point on the later segment above this
constexpr uint32_t kBaseStep = 0x821CE4BC;    // base point parameter step
constexpr uint32_t kHullLimit = 0x823EBBA4;   // `JetRig` +716 below this ramps the turn block up
constexpr uint32_t kSteerGain = 0x821CE610;   // heading error to steering command
constexpr uint32_t kSteerLow = 0x823EB878;    // f64
constexpr uint32_t kSteerHigh = 0x823EB870;   // f64
constexpr uint32_t kSteerFixed = 0x823EB800;  // f64
constexpr uint32_t kSpeedScale = 0x821CB0B8;  // throttle percent * max speed * this
constexpr uint32_t kSpeedDrag = 0x821CE430;

constexpr uint32_t kFrameSize = 0xC0;
constexpr uint32_t kMaxSpeedLocal = 0x50;
constexpr uint32_t kAccelLocal = 0x54;
constexpr int16_t kNone = -1;
constexpr int kWindowNodes = 5;

double d(const uint8_t* base, uint32_t address) { return guest::load_f64(base, address); }

// The steering command of a heading error, in double precision: the error
// scaled and limited to one, given its sign, then held between the two
// limit values (or the fixed value, limited the same way, with fixed steering).
double steering_command(const uint8_t* base, float err, bool fixed) {
  const double one = k(base, kOne);
  double s;
  if (!fixed) {
    double m = static_cast<double>(k(base, kSteerGain)) * std::fabs(err);
    if (m > one) m = one;
    s = m * (err < k(base, kZero) ? k(base, kMinusOne) : one);
    if (!(s - k(base, kMinusOne) >= 0.0)) s = d(base, kSteerLow);
  } else {
    s = d(base, kSteerHigh) >= 0.0 ? d(base, kSteerFixed) : d(base, kSteerLow);
  }
  if (s - one >= 0.0) s = d(base, kSteerHigh);
  return s;
}

}  // namespace

// r3 = craft index a, r4 = racer index i; r3 = 1 when the route ends within
// the current node and the four after it, else 0.
PPC_FUNC_IMPL(__imp__sub_8262E820) {
  const uint32_t a = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t window = route_curve_address(i);
  RacerRouteState& drive = route_state(base, i);
  RouteControl& control = route_control(base);
  const JetRig& craft = rig(base, a);

  // 1-5: the craft's pose, its window parameter and progress, its lateral
  // offset and the offset it should hold.
  drive.position = craft.position;
  drive.heading = craft.angles.y;
  engine::set_vreg(ctx, 1, vec(craft.position));
  ctx.r3 = window;
  sub_8262D320(ctx, base);
  const float u = static_cast<float>(ctx.f1);
  ctx.r3 = i;
  ctx.f1 = u;
  sub_8262F1A8(ctx, base);
  ctx.r3 = window;
  ctx.r5 = i;
  ctx.f1 = u;
  engine::set_vreg(ctx, 1, vec(drive.position));
  sub_8262F288(ctx, base);
  const float off = static_cast<float>(ctx.f1);
  control.lateral_offset[i] = off;
  ctx.r3 = kRouteControl;
  ctx.r4 = i;
  sub_8262F670(ctx, base);
  const float target = static_cast<float>(ctx.f1);
  control.target_offset[i] = target;

  // 6-8: heading correction toward the target offset, aim and base points.
  const float zero = k(base, kZero);
  const float one = k(base, kOne);
  const float sign = off < zero ? k(base, kMinusOne) : one;
  float e = std::fabs(off) - sign * target;
  if (e > k(base, kErrorCap)) e = k(base, kErrorCap);
  const float correction = k(base, kOffsetGain) * (e * sign);
  const auto window_point = [&](uint32_t edge, uint32_t step) {
    return u > k(base, edge) ? spline_point(base, window, u - k(base, edge), 1)
                             : spline_point(base, window, u + k(base, step), 0);
  };
  const Vec4 aim = window_point(kAimEdge, kAimStep);
  const Vec4 from = window_point(kBaseEdge, kBaseStep);

  // 9: this update's limits, with the catch-up adjustment unless the node
  // or the racer rules it out.
  const uint32_t max_speed_at = frame.local(kMaxSpeedLocal);
  const uint32_t accel_at = frame.local(kAccelLocal);
  guest::store_f32(base, max_speed_at, drive.max_speed);
  guest::store_f32(base, accel_at, drive.acceleration);
  const RacerRouteState& limits = route_state(base, a);
  if (limits.node_flag == 0 && limits.no_catchup == 0) {
    ctx.r3 = i;
    ctx.r4 = max_speed_at;
    ctx.r5 = accel_at;
    sub_82638E50(ctx, base);
  }
  const float max_speed = guest::load_f32(base, max_speed_at);
  const float accel = guest::load_f32(base, accel_at);

  // 10-17: steer toward the aim point and advance, unless it lies on the
  // craft.
  if (length3(sub(aim, vec(drive.position))) > zero) {
    const float theta = heading_of(ctx, base, sub(aim, from));
    const float err = wrap_angle(base, (theta + correction) - drive.heading);
    const float step = k(base, kAimStep);
    float block = drive.turn_block;
    if (craft.hull_value < k(base, kHullLimit)) {
      block = block + step;
      if (block > one) block = one;
    } else {
      block = block - step;
      if (block < zero) block = zero;
    }
    drive.turn_block = block;
    const float most = (one - block) * drive.turn_rate;
    const float turn = std::fabs(err) - most < 0.0f ? std::fabs(err) : most;

    if (racer(base, a).jump_flag == 0) {
      const bool fixed = drive.fixed_steering != 0;
      command(base, a).steer_offset = static_cast<float>(steering_command(base, err, fixed));
      const float wanted = (drive.throttle_percent * max_speed) * k(base, kSpeedScale);
      float speed = drive.speed;
      bool accelerate = speed < wanted;
      if (drive.acceleration_hold > 0) {
        drive.acceleration_hold = drive.acceleration_hold - 1;
        accelerate = false;
      }
      if (!(fixed && speed > k(base, kErrorCap)) && accelerate) {
        speed = speed + accel;
      } else {
        speed = quadratic_drag(speed, k(base, kSpeedDrag));
      }
      if (speed > max_speed) speed = max_speed;
      drive.speed = speed;
      drive.heading = err >= 0.0f ? drive.heading + turn : drive.heading - turn;
    }
    ctx.f1 = drive.speed;
    ctx.f2 = drive.heading;
    sub_8262D768(ctx, base);
    put(drive.position, add(vec(drive.position), engine::vreg(ctx, 1)));
  }

  // 18: slide the window on by one node once u reaches its second segment,
  // unless the route ends within the next five nodes.
  uint32_t ended = 0;
  if (u >= one) {
    RacerRoute& r = route(base, i);
    const RouteNodes& nodes = route_nodes(base, i);
    int32_t n = r.current_node;
    for (int seen = 0; seen < kWindowNodes; ++seen) {
      if (n == kNone) {
        ended = 1;
        break;
      }
      if (seen + 1 < kWindowNodes) n = nodes.next[n];
    }
    if (!ended) {
      const int16_t current = nodes.next[r.current_node];
      r.current_node = current;
      r.passed_nodes = static_cast<int16_t>(r.passed_nodes + 1);
      int32_t slot_node = nodes.prev[current];
      for (uint32_t slot = 0; slot < kWindowNodes; ++slot) {
        guest::at<RaceVec4>(base, window + 16 * slot) = nodes.points[slot_node];
        if (slot + 1 < kWindowNodes) slot_node = nodes.next[slot_node];
      }
      ctx.r3 = window + 16;
      ctx.r4 = window + 80;
      sub_8262D230(ctx, base);
      ctx.r3 = window + 32;
      ctx.r4 = window + 208;
      sub_8262D230(ctx, base);
    }
  }

  // 19: the movement goes to the craft.
  ctx.r3 = a;
  ctx.r4 = i;
  ctx.f1 = drive.speed;
  sub_8262DF30(ctx, base);
  ctx.r3 = ended;
}
