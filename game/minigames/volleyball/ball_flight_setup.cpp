// The three ways a new ball flight starts at the current position: from a
// velocity (the landing point follows), toward `target` in a given time, or
// toward `target` at a given speed. Each records the flight origin and
// velocity, the ball velocity and speed, puts the flight clock to K1 and
// raises the launch flag, which has the ball frame predict the new flight.
#include <cmath>

#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kDefaultSpeed = 0x8228A57C;

// The frame and the offset of the direction vector normalised on the stack.
constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kDirection = 0x50;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// Starts the flight from `pos` with velocity v and the given speed.
void start_flight(uint8_t* base, float vx, float vy, float vz, float speed) {
  VolleyBallState& b = ball(base);
  b.whole_frames = 1;
  kLaunchFlag(base) = 1;
  b.velocity = {vx, vy, vz};
  b.flight_velocity = {vx, vy, vz};
  b.origin = b.pos;
  guest::store_u32(base, ball_field(offsetof(VolleyBallState, ball_t)),
                   guest::load_u32(base, kUnitFloat));
  b.speed = speed;
  b.launch_speed = speed;
}

// sqrt(vx² + (vz² + vy²)), the sums fused in that order.
float speed_x_last(float vx, float vy, float vz) {
  return std::sqrt(guest::fma(vx, vx, guest::fma(vz, vz, vy * vy)));
}

// The horizontal direction toward `target` on the stack, normalised by the
// shared vector routine; only its x and z are read back.
struct Direction {
  float x, z;
};
Direction horizontal_direction(PPCContext& ctx, uint8_t* base, uint32_t at, float dx, float dz) {
  guest::store_f32(base, at, dx);
  guest::store_u32(base, at + 4, guest::load_u32(base, kNeutralFloat));
  guest::store_f32(base, at + 8, dz);
  ctx.r3 = at;
  sub_8262C2F8(ctx, base);
  return {guest::load_f32(base, at), guest::load_f32(base, at + 8)};
}

float displacement(PPCContext& ctx, uint8_t* base, float tau) {
  ctx.f1 = tau;
  sub_82684998(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The vertical speed that reaches the height difference dy at time t.
float vertical_speed(const uint8_t* base, float g, float t, float dy) {
  return guest::fma(t * (g * t), image(base, kGravityFactor), dy) / t;
}

}  // namespace

// Flight from the velocity (f1, f2, f3): the landing point at the landing
// time T goes to `target`; f1 = D(T).
PPC_FUNC_IMPL(__imp__sub_82684D80) {
  const float vx = static_cast<float>(ctx.f1);
  const float vy = static_cast<float>(ctx.f2);
  const float vz = static_cast<float>(ctx.f3);
  VolleyBallState& b = ball(base);
  ctx.f1 = b.pos.y.get();
  ctx.f2 = vy;
  ctx.f3 = image(base, kNeutralFloat);
  sub_82685360(ctx, base);
  const float d = displacement(ctx, base, static_cast<float>(ctx.f1));
  guest::store_u32(base, ball_field(offsetof(VolleyBallState, target.y)),
                   guest::load_u32(base, kNeutralFloat));
  start_flight(base, vx, vy, vz, std::sqrt(guest::fma(vz, vz, guest::fma(vx, vx, vy * vy))));
  b.target.x = guest::fma(d, vx, b.pos.x.get());
  b.target.z = guest::fma(d, vz, b.pos.z.get());
  ctx.f1 = d;
}

// Flight that reaches `target` after the time f1; f1 = D(T).
PPC_FUNC_IMPL(__imp__sub_82684B08) {
  const float t = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, kFrameSize);
  VolleyBallState& b = ball(base);
  const float dx = b.target.x.get() - b.pos.x.get();
  const float dz = b.target.z.get() - b.pos.z.get();
  const float h2 = guest::fma(dz, dz, dx * dx);
  const Direction l = horizontal_direction(ctx, base, frame.local(kDirection), dx, dz);
  const float d = displacement(ctx, base, t);
  const float dy = b.target.y.get() - b.pos.y.get();
  const float vh = std::sqrt(h2) / d;
  const float vy = vertical_speed(base, b.gravity, t, dy);
  const float vx = vh * l.x;
  const float vz = l.z * vh;
  start_flight(base, vx, vy, vz, speed_x_last(vx, vy, vz));
  ctx.f1 = d;
}

// Flight that reaches `target` at the speed f1 (KS when not above K0); f1 =
// the flight time T.
PPC_FUNC_IMPL(__imp__sub_82684C30) {
  float s = static_cast<float>(ctx.f1);
  if (!(s > image(base, kNeutralFloat))) s = image(base, kDefaultSpeed);
  guest::Frame frame(ctx, base, kFrameSize);
  VolleyBallState& b = ball(base);
  const float dx = b.target.x.get() - b.pos.x.get();
  const float dz = b.target.z.get() - b.pos.z.get();
  const float dy = b.target.y.get() - b.pos.y.get();
  const float hd = std::sqrt(dx * dx + dz * dz);
  const float d3 = std::sqrt(dz * dz + guest::fma(dy, dy, dx * dx));
  const float vh = (hd / d3) * s;
  const Direction l = horizontal_direction(ctx, base, frame.local(kDirection), dx, dz);
  ctx.f1 = hd;
  ctx.f2 = vh;
  sub_82684A30(ctx, base);
  const float t = static_cast<float>(ctx.f1);
  const float vx = l.x * vh;
  const float vz = l.z * vh;
  const float vy = vertical_speed(base, b.gravity, t, dy);
  start_flight(base, vx, vy, vz, speed_x_last(vx, vy, vz));
  ctx.f1 = t;
}
