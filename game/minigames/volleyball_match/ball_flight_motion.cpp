// The ball's own motion in the volleyball match: the launch on a ballistic
// arc to a target point, the spin that goes with each kind of flight, and the
// per-frame step that moves the ball along its arc, rolls it on the ground or
// replays a stored path, turning it by its spin. Everything is in the ball
// record at 0x8394E878; the ball frame advances the flight clock after the
// step.
#include <cmath>

#include "core/system_services/system_services.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
using guest::r32;

namespace {

constexpr uint32_t kRollFriction = 0x823EBB18;  // d: horizontal roll factor per frame
constexpr uint32_t kRollStop = 0x822894E8;      // e: horizontal speed below which a roll stops
constexpr uint32_t kPathEnd = 0x823EB904;       // coordinate of a path's end point
constexpr uint32_t kFastServe = 0x821CE554;     // speed above which a spiked serve spins fastest

constexpr uint8_t kNoFlight = 0, kArc = 1, kGroundRoll = 5, kPathReplay = 6;

// One launch entry of the image's table at 0x82AE4E00.
struct BallLaunchEntry {
  VolleyVec3 offset;  // +0: from the player, or absolute
  be<int32_t> spin_a;
  be<int32_t> spin_b;
  be<int32_t> frames;  // +20: flight time
};
static_assert(sizeof(BallLaunchEntry) == 24);

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

float length3(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// Angles advance by the rates; the rates decay by the spin damping factor.
void spin_step(VolleyBallState& b) {
  const float damping = b.spin_damping.get();
  for (int i = 0; i < 3; ++i) {
    const int32_t rate = b.spin_rate[i].get();
    b.spin[i] =
        static_cast<int32_t>(static_cast<uint32_t>(b.spin[i].get()) + static_cast<uint32_t>(rate));
    b.spin_rate[i] = guest::to_s32(static_cast<float>(rate) * damping);
  }
}

bool ground_contact(PPCContext& ctx, uint8_t* base) {
  sub_82683A90(ctx, base);
  return r32(ctx.r3) != 0;
}

void arc_step(PPCContext& ctx, uint8_t* base, float dt) {
  VolleyBallState& b = ball(base);
  b.pos.x = b.pos.x + b.velocity.x * dt;
  b.pos.z = b.pos.z + b.velocity.z * dt;
  const float t = b.ball_t.get();
  const float fall = image(base, kGravityFactor) * b.gravity.get() * (t * t);
  b.pos.y = b.origin.y + b.flight_velocity.y * t - fall;
  if (ground_contact(ctx, base)) {
    sub_82683B20(ctx, base);
    ball(base).ball_state = kGroundRoll;
  }
  spin_step(ball(base));
}

float magnitude(float a, float zero) { return a >= zero ? a : -a; }

void roll_step(PPCContext& ctx, uint8_t* base, float dt) {
  VolleyBallState& b = ball(base);
  b.pos.x = b.pos.x + b.velocity.x * dt;
  b.pos.y = b.pos.y + b.velocity.y * dt;
  b.pos.z = b.pos.z + b.velocity.z * dt;
  if (ground_contact(ctx, base)) sub_82683B20(ctx, base);
  const float d = image(base, kRollFriction);
  b.velocity.x = b.velocity.x * d;
  b.velocity.y = b.velocity.y - b.gravity;
  b.velocity.z = b.velocity.z * d;
  const float zero = image(base, kNeutralFloat), stop = image(base, kRollStop);
  if (magnitude(b.velocity.x, zero) < stop && magnitude(b.velocity.z, zero) < stop)
    b.velocity = {zero, zero, zero};
}

bool is_path_end(const VolleyVec3& p, float end) { return p.x == end && p.y == end && p.z == end; }

void path_step(PPCContext& ctx, uint8_t* base, float dt) {
  namespace services = velra::game::services;
  VolleyBallState& b = ball(base);
  const float end = image(base, kPathEnd);
  const float clock = b.path_position.get();
  const int32_t i = guest::to_s32(clock);
  uint32_t point = b.path + 12u * static_cast<uint32_t>(i);
  if (is_path_end(guest::at<VolleyVec3>(base, point), end)) {
    // A path without points has nothing to replay: the replay ends where
    // the ball is, reading nothing before the path or past its end.
    if (i <= 0) {
      b.ball_state = kNoFlight;
      return;
    }
    point -= 12;
  }
  const VolleyVec3& p = guest::at<VolleyVec3>(base, point);
  const VolleyVec3& next = guest::at<VolleyVec3>(base, point + 12);
  const bool last = is_path_end(next, end);
  float qx = p.x, qy = p.y, qz = p.z;
  if (!last) {
    const float f = clock - static_cast<float>(i);
    qx = qx + (next.x - p.x) * f;
    qy = qy + (next.y - p.y) * f;
    qz = qz + (next.z - p.z) * f;
  }
  {
    guest::Frame frame(ctx, base, 112);
    const uint32_t out = frame.local(80);
    sub_8262CC10(ctx, base);
    guest::copy_guest(base, services::kCurrentMatrix, services::kBaseMatrix, 64);
    ctx.r3 = services::kCurrentMatrix;
    ctx.r4 = guest::sign_extend(b.path_angle.get());
    sub_8262C540(ctx, base);
    ctx.f1 = qx;
    ctx.f2 = qy;
    ctx.f3 = qz;
    ctx.r7 = out;
    sub_8262C850(ctx, base);
    sub_8262CC70(ctx, base);
    const VolleyVec3& moved = guest::at<VolleyVec3>(base, out);
    b.pos = {moved.x + b.origin.x, moved.y + b.origin.y, moved.z + b.origin.z};
  }
  spin_step(b);
  if (last) {
    b.ball_state = kNoFlight;
  } else {
    b.path_position = clock + dt;
  }
}

}  // namespace

// Launch: r3 = player (her position plus the entry's offset, lifted to the
// ground under her) or negative (the entry is the target itself), r4 = launch
// entry. The ball leaves from where it is and reaches the target after the
// entry's number of frames. An entry of 0 frames flies for one: the
// velocities are divided by the flight time and must stay finite.
PPC_FUNC_IMPL(__imp__sub_82686FF8) {
  const int32_t player = static_cast<int32_t>(r32(ctx.r3));
  const auto& entry = guest::at<BallLaunchEntry>(base, r32(ctx.r4));
  VolleyVec3 target = entry.offset;
  if (player >= 0) {
    const CharacterState& c = character(base, static_cast<uint32_t>(player));
    const float px = c.position.x, pz = c.position.z;
    const float h = scene_ground_height(ctx, base, px, pz);
    target = {px + entry.offset.x.get(), h + entry.offset.y.get(), pz + entry.offset.z.get()};
  }
  VolleyBallState& b = ball(base);
  b.target = target;
  b.spin_rate[0] = entry.spin_a;
  b.spin_rate[1] = entry.spin_b;
  const float dx = target.x - b.pos.x, dz = target.z - b.pos.z, dy = target.y - b.pos.y;
  const float zero = image(base, kNeutralFloat), one = image(base, kUnitFloat);
  b.spin_damping = one;
  const int32_t flight = entry.frames.get();
  const float frames = static_cast<float>(flight == 0 ? 1 : flight);
  float ux, uz;
  {
    guest::Frame frame(ctx, base, 112);
    const uint32_t u = frame.local(80);
    guest::store_f32(base, u, dx);
    guest::store_f32(base, u + 4, zero);
    guest::store_f32(base, u + 8, dz);
    ctx.r3 = u;
    sub_8262C2F8(ctx, base);
    ux = guest::load_f32(base, u);
    uz = guest::load_f32(base, u + 8);
  }
  const float distance = std::sqrt(dx * dx + dz * dz);
  b.contact_flag = 1;
  b.ball_state = kArc;
  kLaunchFlag(base) = 1;
  b.whole_frames = 0;
  b.origin = b.pos;
  b.ball_t = zero;
  const float fall = image(base, kGravityFactor) * b.gravity.get() * (frames * frames);
  const float vy = (dy + fall) * (one / frames);
  const float s = distance / frames;
  const float vx = ux * s, vz = uz * s;
  b.velocity = {vx, vy, vz};
  b.flight_velocity = {vx, vy, vz};
  const float speed = length3(vx, vy, vz);
  b.speed = speed;
  b.launch_speed = speed;
}

// Spin rates for the flight the ball is in: a launched or served ball spins
// slowly, a spiked serve fast by its speed, a rolling ball loses half its
// spin per call.
PPC_FUNC_IMPL(__imp__sub_82686A30) {
  VolleyBallState& b = ball(base);
  switch (b.ball_state) {
    case 1:
    case 2:
      b.spin_rate[0] = 1024;
      b.spin_rate[1] = 1024;
      break;
    case 3: {
      int32_t rate = 512;
      if (b.contact_code == 5 && b.crossing_class == 4)
        rate = b.speed.get() > image(base, kFastServe) ? 3072 : 1536;
      b.spin_rate[0] = rate;
      b.spin_rate[1] = rate;
      break;
    }
    case 5:
      for (auto& rate : b.spin_rate) rate = rate.get() >> 1;
      break;
    default: break;
  }
}

// One frame of the ball's own motion by its flight kind: the arc (ending in
// a roll when it reaches the ground), the ground roll, or the replay of a
// stored path, which ends at the path's end point.
PPC_FUNC_IMPL(__imp__sub_826871B8) {
  const float dt = kFrameStep(base).get();
  switch (ball(base).ball_state) {
    case kArc: arc_step(ctx, base, dt); break;
    case kGroundRoll: roll_step(ctx, base, dt); break;
    case kPathReplay: path_step(ctx, base, dt); break;
    default: break;
  }
}
