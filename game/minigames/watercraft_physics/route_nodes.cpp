// Route node events, lane choice and the heading vector of the computer
// drive. A racer reaching a new current node runs that node's four event
// bytes once: a chance of a scripted boost press, the throttle percentage,
// the last-lap flag and the no-catch-up word of its route state. The lane
// choice picks a sideways offset clear of the racers just ahead of or behind
// on the same route; the heading vector turns a distance along a heading
// into a horizontal vector.
#include <cmath>

#include "core/engine/shader_state.h"
#include "minigames/watercraft_physics/stick_clamp.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kZero = 0x823E9434;  // T0: zero, the first candidate
constexpr uint32_t kOne = 0x82063DE0;
constexpr Global<be<int32_t>> kLapCount{0x83CA4FE0};  // laps of the race

// Node events: the event bytes of node n, and the scripted press.
constexpr uint32_t kEventBytes = 4;
constexpr int32_t kChanceBase = 20;  // added to e1 * (1 + factor)
constexpr uint32_t kChanceRange = 100;
constexpr uint32_t kScriptedPress = 0x2000;
constexpr uint32_t kOverrideInput = 4;

// Lane choice: the distance window of the racers that count, the half-widths
// by distance, and the steps of the two candidates.
constexpr uint32_t kDistanceMin = 0x821CB124;
constexpr uint32_t kDistanceMax = 0x821E2778;
constexpr uint32_t kDistanceNear = 0x821CE7D4;
constexpr uint32_t kDistanceClose = 0x821CB16C;
constexpr uint32_t kWidthClose = 0x82200B94;
constexpr uint32_t kWidthNear = kOne;
constexpr uint32_t kWidthFar = 0x820BD90C;
constexpr uint32_t kStepA = 0x821CE398;
constexpr uint32_t kStepB = 0x820BD90C;
constexpr uint32_t kMostObstacles = 3;
// The search moves one candidate per step and ends only on a clear one;
// with steps of zero it would never end, so it gives up after this many
// moves and answers the first candidate.
constexpr int kMostLaneSteps = 64;

// Heading vector: the frame and its 16-byte aligned matrix buffer.
constexpr uint32_t kHeadingFrame = 0x70;
constexpr uint32_t kMatrixLocal = 0x20;

float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

}  // namespace

// Node events: r3 = the route control block, r4 = racer k.
PPC_FUNC_IMPL(__imp__sub_8262F948) {
  RouteControl& control = route_control(base, guest::r32(ctx.r3));
  const uint32_t i = guest::r32(ctx.r4);
  const int16_t node = route(base, i).current_node;
  if (node == control.applied_node[i]) return;
  control.applied_node[i] = node;
  // A node outside the route's 512 would read event bytes outside the route
  // record: such a node has no events.
  if (node < 0 || node >= static_cast<int16_t>(kRouteNodeLimit)) return;
  const uint32_t events = route_address(i) + offsetof(RacerRoute, attributes) +
                          kEventBytes * static_cast<uint32_t>(node);
  const auto e = [&](uint32_t n) { return static_cast<int8_t>(guest::load_u8(base, events + n)); };

  int32_t chance = 0;
  if (e(1) > 0) chance = e(1) * (1 + guest::load_u8(base, kRelationClass + i)) + kChanceBase;
  sub_82644C18(ctx, base);
  const uint32_t draw = guest::r32(ctx.r3) % kChanceRange;
  if (static_cast<uint32_t>(chance) > draw) {
    JetRacer& r = racer(base, i);
    const float stick = clamp_stick(base, 0.0f);
    r.override_input.steer_x = stick;
    r.override_input.stick_y = stick;
    r.override_input.held = 0;
    r.override_input.pressed = kScriptedPress;
    r.control_flags |= kOverrideInput;
  }

  RacerRouteState& state = route_state(base, i);
  state.throttle_percent = static_cast<float>(e(0));
  const RacerProgress& p = progress(base, i);
  const int32_t laps = kLapCount(base);
  const int32_t lap = p.laps < laps ? p.highest_lap.get() : laps;
  if (lap == laps - 1 && e(2) != 0) state.node_flag = 1;
  state.no_catchup = e(3);
}

// Lane choice: r3 = the route control block, r4 = racer k; f1 = the offset.
PPC_FUNC_IMPL(__imp__sub_8262F670) {
  const RouteControl& control = route_control(base, guest::r32(ctx.r3));
  const uint32_t i = guest::r32(ctx.r4);
  struct Obstacle {
    float centre, half_width;
  } obstacles[kMostObstacles];
  uint32_t count = 0;
  const float own_progress = control.progress[i];
  for (uint32_t j = 0; j < kRacerCount && count < kMostObstacles; ++j) {
    if (j == i || route(base, j).variant != route(base, i).variant) continue;
    const float d = control.progress[j] - own_progress;
    if (!(k(base, kDistanceMin) < d && d < k(base, kDistanceMax))) continue;
    const float w = d <= k(base, kDistanceClose)  ? k(base, kWidthClose)
                    : d <= k(base, kDistanceNear) ? k(base, kWidthNear)
                                                  : k(base, kWidthFar);
    obstacles[count++] = {control.lateral_offset[j], w};
  }
  const auto collides = [&](float candidate) {
    for (uint32_t n = 0; n < count; ++n) {
      const Obstacle& o = obstacles[n];
      if (o.centre - o.half_width < candidate && candidate < o.centre + o.half_width) return true;
    }
    return false;
  };

  const float first = k(base, kZero);
  float a = first;
  float b = first;
  float tested = a;
  const float own = control.lateral_offset[i];
  float answer = first;
  for (int step = 0;; ++step) {
    if (!collides(tested)) {
      answer = tested;
      break;
    }
    if (step == kMostLaneSteps) break;
    if (std::fabs(own - b) <= std::fabs(own - a)) {
      b = b - k(base, kStepB);
      tested = b;
    } else {
      a = a - k(base, kStepA);
      tested = a;
    }
  }
  ctx.f1 = answer;
}

// Heading vector: f1 = distance d, f2 = heading; v1 = (x, Z, z, Z), the
// point (Z, Z, d, 1) turned about the vertical axis. The last lane is no
// result; it is left at Z so that a caller adding the whole vector moves
// nothing there.
PPC_FUNC_IMPL(__imp__sub_8262D768) {
  const float d = static_cast<float>(ctx.f1);
  const float heading = static_cast<float>(ctx.f2);
  engine::Mat4 m;
  {
    guest::Frame frame(ctx, base, kHeadingFrame);
    const uint32_t matrix = frame.local(kMatrixLocal);
    ctx.r3 = matrix;
    ctx.f1 = heading;
    sub_82417A58(ctx, base);
    m = engine::load_mat4(base, matrix);
  }
  const float zero = k(base, kZero);
  const float one = k(base, kOne);
  const auto lane = [&](int c) {
    float e = guest::flush_denormal(one * m.m[3][c]);
    e = guest::flush_denormal(guest::fma(d, m.m[2][c], e));
    e = guest::flush_denormal(guest::fma(zero, m.m[1][c], e));
    return guest::flush_denormal(guest::fma(zero, m.m[0][c], e));
  };
  engine::set_vreg(ctx, 1, {lane(0), zero, lane(2), zero});
}
