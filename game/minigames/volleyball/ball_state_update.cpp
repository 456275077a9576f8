// The ball's motion by `ball_state` after the contact dispatch of the ball
// frame, and the frame's tail. Free flights (states 1 to 3, and 5 after a
// bounce, whose spin decays) follow the closed-form flight and are checked
// against the ground; a held ball (4) follows its holder; the path states
// follow a path of the game image turned by the path angle: anchored on the
// ground until its end, where the ball flies on (6), or relative to the
// player, running on (7) or looping (8). The tail publishes the net crossing
// class and the ball side, updates the prediction and stamps the current
// contact-history record with the flight clock.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/system_services/system_services.h"
#include "minigames/volleyball/ball_state_update.h"
#include "velra_pch.h"

namespace velra::game::volleyball {
namespace {

using guest::r32;

constexpr uint32_t kPathRate = 0x821CE4A4;  // KC: path points per unit of `step`
constexpr uint32_t kMatrixBytes = 64;
constexpr int32_t kFastSpin = 0x400, kSlowSpin = 0x100;
constexpr int32_t kSpinDecay = 8;
constexpr uint8_t kBouncedState = 5;
constexpr uint8_t kMovementPhase = 4;
constexpr uint32_t kAboveNet = 4, kIntoNet = 2;

// The frame and the offset of the rotated point on the stack.
constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kRotated = 0x50;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// this + (next − this)·f, each component fused.
PathPoint between(const PathPoint& a, const PathPoint& b, float f) {
  return {guest::fma(b.x - a.x, f, a.x), guest::fma(b.y - a.y, f, a.y),
          guest::fma(b.z - a.z, f, a.z)};
}

// A path point turned by the path angle: the current matrix is saved, set to
// the image's base matrix, rotated and used, and restored for other users.
PathPoint rotated_point(PPCContext& ctx, uint8_t* base, const PathPoint& p) {
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t out = frame.local(kRotated);
  ctx.r3 = 0;
  sub_8262CC10(ctx, base);
  guest::copy_guest(base, services::kCurrentMatrix, services::kBaseMatrix, kMatrixBytes);
  ctx.r3 = services::kCurrentMatrix;
  ctx.r4 = static_cast<uint32_t>(ball(base).path_angle.get());
  sub_8262C540(ctx, base);
  ctx.r3 = services::kCurrentMatrix;
  ctx.f1 = p.x;
  ctx.f2 = p.y;
  ctx.f3 = p.z;
  ctx.r7 = out;
  sub_8262C850(ctx, base);
  const PathPoint r = path_point(base, out, 0);
  ctx.r3 = 1;
  sub_8262CC70(ctx, base);
  return r;
}

// Spin angles add without bounds, wrapping as the guest's word add does.
void turn(be<int32_t>& angle, int32_t by) {
  angle = static_cast<int32_t>(static_cast<uint32_t>(angle.get()) + static_cast<uint32_t>(by));
}

// The spin of the path states: each angle turns by its rate, then each rate
// is scaled by the spin factor.
void path_spin_step(VolleyBallState& b) {
  for (size_t k = 0; k < std::size(b.spin); ++k) turn(b.spin[k], b.spin_rate[k]);
  const float factor = b.spin_damping;
  for (auto& rate : b.spin_rate) rate = guest::to_s32(static_cast<float>(rate.get()) * factor);
}

// The rotated point of the path states 6 to 8 and their spin step; states 7
// and 8 publish the point relative to the player.
PathPoint path_step(PPCContext& ctx, uint8_t* base, const PathPoint& p, bool relative) {
  VolleyBallState& b = ball(base);
  const PathPoint r = rotated_point(ctx, base, p);
  if (relative) {
    b.path_point = {r.x, r.y, r.z};
    b.relative_path = 1;
  }
  path_spin_step(b);
  return r;
}

float advanced_path_position(uint8_t* base, float position) {
  return guest::fma(kFrameStep(base).get(), image(base, kPathRate), position);
}

void grow_spin(VolleyBallState& b, int32_t by) {
  turn(b.spin[0], by);
  turn(b.spin[1], by);
}

// The ground test and, on contact, the bounce with its spin.
void ground_contact(PPCContext& ctx, uint8_t* base) {
  sub_82683A90(ctx, base);
  if (r32(ctx.r3) == 0) return;
  sub_82686A30(ctx, base);
  sub_82683B20(ctx, base);
}

void free_flight(PPCContext& ctx, uint8_t* base, int32_t spin) {
  sub_82685040(ctx, base);
  ground_contact(ctx, base);
  grow_spin(ball(base), spin);
}

void held(uint8_t* base) {
  VolleyBallState& b = ball(base);
  const CharacterState& holder = character(base, b.contact_player);
  b.pos.x = holder.position.x.get() + b.origin.x.get();
  b.pos.y = holder.position.y.get() + b.origin.y.get();
  b.pos.z = holder.position.z.get() + b.origin.z.get();
}

// After a bounce: each rate keeps its low 16 bits and slows by 8 a frame to 0.
void bounced(PPCContext& ctx, uint8_t* base) {
  sub_82685040(ctx, base);
  VolleyBallState& b = ball(base);
  for (size_t k = 0; k < std::size(b.spin_rate); ++k) {
    int32_t rate = static_cast<int32_t>(static_cast<uint32_t>(b.spin_rate[k].get()) & 0xFFFF);
    if (rate > 0) rate = std::max(rate - kSpinDecay, 0);
    b.spin_rate[k] = rate;
    turn(b.spin[k], rate);
  }
  ground_contact(ctx, base);
}

// State 6: along the path from the flight origin; past its last point the
// ball flies on with the velocity it had on the path. A path without points
// holds point 0 (its end point) rather than the word before the path.
void anchored_path(PPCContext& ctx, uint8_t* base) {
  VolleyBallState& b = ball(base);
  const float last = b.path_length.get() - image(base, kUnitFloat);
  const float position = b.path_position;
  PathPoint p;
  if (position < last) {
    const int32_t i = guest::to_s32(position);
    const float f = position - static_cast<float>(i);
    p = between(path_point(base, b.path, i), path_point(base, b.path, i + 1), f);
  } else {
    b.path_position = last;
    p = path_point(base, b.path, std::max(guest::to_s32(last), 0));
  }
  const PathPoint r = path_step(ctx, base, p, false);
  b.pos = {b.origin.x.get() + r.x, b.origin.y.get() + r.y, b.origin.z.get() + r.z};
  sub_82685128(ctx, base);
  b.path_position = advanced_path_position(base, b.path_position);
  if (b.path_position.get() > last) {
    b.ball_state = 1;
    ctx.f1 = b.velocity.x.get();
    ctx.f2 = b.velocity.y.get();
    ctx.f3 = b.velocity.z.get();
    sub_82684D80(ctx, base);
  }
}

// State 7: relative to the player, running on. On the end point, and past it
// where the path has no points, the point before the end point holds.
void running_path(PPCContext& ctx, uint8_t* base) {
  VolleyBallState& b = ball(base);
  const float position = b.path_position;
  const int32_t i = guest::to_s32(position);
  const int32_t count = guest::to_s32(b.path_length.get());
  PathPoint p;
  if (i >= count) {
    p = path_point(base, b.path, std::max(count - 1, 0));
  } else {
    int32_t e = i;
    p = path_point(base, b.path, e);
    if (is_path_end(base, p)) p = path_point(base, b.path, --e);
    const float f = position - static_cast<float>(i);
    if (!(f == image(base, kNeutralFloat))) {
      const PathPoint next = path_point(base, b.path, e + 1);
      if (!is_path_end(base, next)) p = between(p, next, f);
    }
  }
  path_step(ctx, base, p, true);
  b.path_position = advanced_path_position(base, position);
  sub_82685128(ctx, base);
}

// The looping path's point e: the end point, and any index outside the
// points, is point 0.
PathPoint looping_point(const uint8_t* base, uint32_t path, int32_t count, int32_t& e) {
  if (e < 0 || e >= count) e = 0;
  const PathPoint p = path_point(base, path, e);
  if (is_path_end(base, p)) e = 0;
  return path_point(base, path, e);
}

// The position wrapped into the path: by the path length once, as a frame
// normally moves it, or by the remainder when a frame's step is longer than
// the path. A path without points cannot wrap.
float wrapped_path_position(float position, float length) {
  if (length > position) return position;
  if (!(length > 0.0f)) return position - length;
  const float once = position - length;
  return length > once ? once : std::fmod(position, length);
}

// State 8: relative to the player, looping: after the last point comes the
// first, and the position wraps by the path length.
void looping_path(PPCContext& ctx, uint8_t* base) {
  VolleyBallState& b = ball(base);
  const float position = b.path_position;
  const int32_t count = guest::to_s32(b.path_length.get());
  const int32_t i = guest::to_s32(position);
  int32_t e = i;
  PathPoint p = looping_point(base, b.path, count, e);
  const float f = position - static_cast<float>(i);
  if (!(f == image(base, kNeutralFloat))) {
    int32_t n = e + 1;
    p = between(p, looping_point(base, b.path, count, n), f);
  }
  path_step(ctx, base, p, true);
  b.path_position = wrapped_path_position(advanced_path_position(base, position), b.path_length);
  sub_82685128(ctx, base);
}

void frame_tail(PPCContext& ctx, uint8_t* base) {
  VolleyBallState& b = ball(base);
  sub_82685570(ctx, base);
  const uint32_t crossing = r32(ctx.r3);
  if (crossing != b.crossing_class && crossing != 0) {
    b.crossing_class = static_cast<uint8_t>(crossing);
  }
  sub_82685A60(ctx, base);
  if (r32(ctx.r3) != 0 && (crossing == kAboveNet || crossing == kIntoNet)) {
    const float zero = image(base, kNeutralFloat);
    const uint8_t landing_side = b.target.z.get() > zero ? 1 : 0;
    const uint8_t from_side = b.previous.z.get() > zero ? 0 : 1;
    if (kBallSide(base) == landing_side && landing_side != from_side) kBallSide(base) = from_side;
  }
  sub_82684E58(ctx, base);
  if (kMatchPhase(base) == kMovementPhase || b.rally_mode == 2 || b.rally_mode == 3 ||
      b.ball_state == kBouncedState) {
    return;
  }
  auto& record = guest::at<VolleyContactHistory>(
      base, kContactHistory + sizeof(VolleyContactHistory) * kContactHistoryIndex(base));
  record.ball_t = b.ball_t;
}

}  // namespace

void update_ball_state(PPCContext& ctx, uint8_t* base) {
  switch (ball(base).ball_state) {
    case 1:
    case 2: free_flight(ctx, base, kFastSpin); break;
    case 3: free_flight(ctx, base, kSlowSpin); break;
    case 4: held(base); break;
    case 5: bounced(ctx, base); break;
    case 6: anchored_path(ctx, base); break;
    case 7: running_path(ctx, base); break;
    case 8: looping_path(ctx, base); break;
    default: break;
  }
  frame_tail(ctx, base);
}

}  // namespace velra::game::volleyball
