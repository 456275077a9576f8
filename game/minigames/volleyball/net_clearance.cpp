// How the current flight meets the net plane (z = K0) and the corrections of
// its vertical speed that make it pass at a chosen height, all from the
// flight model: a parabolic height under the ball's gravity and a damped
// horizontal motion whose time to cover a distance the flight model answers.
// Also the time a player needs to reach its receiving point.
#include "hooked_calls.h"
#include "minigames/volleyball/receiving_time.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kDefaultTime = 0x8228A57C;         // TDEF
constexpr uint32_t kDefaultLimit = 0x823EBA68;        // LDEF: stands for a limit of K0
constexpr uint32_t kLiftTestHeight = 0x823EBEA4;      // LLIFT
constexpr uint32_t kLiftHeight = 0x82C09C4C;          // HLIFT: data-area float
constexpr uint32_t kNetHeight = 0x821CE4A4;           // HNET
constexpr uint32_t kReceivingHeight = 0x823EBA6C;     // BY
constexpr uint32_t kReceivingDepthNeg = 0x821CE398;   // BZN: half with z below K0
constexpr uint32_t kReceivingDepthPos = 0x820BD90C;   // BZP
constexpr uint32_t kReceivingAllowance = 0x821CB16C;  // BADD

constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kPoint = 0x50;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// Flight time until the ball reaches the net plane, as the flight model
// answers it for the distance −z at the speed vz.
float time_to_net(PPCContext& ctx, uint8_t* base) {
  const VolleyBallState& b = ball(base);
  ctx.f1 = -b.pos.z.get();
  ctx.f2 = b.velocity.z.get();
  sub_82684A30(ctx, base);
  return static_cast<float>(ctx.f1);
}

bool moving_toward_net(uint8_t* base) {
  const VolleyBallState& b = ball(base);
  return b.pos.z.get() * b.velocity.z.get() < image(base, kNeutralFloat);
}

float speed_for_height(PPCContext& ctx, uint8_t* base, float h) {
  ctx.f1 = h;
  sub_82685910(ctx, base);
  return static_cast<float>(ctx.f1);
}

bool passes_below(PPCContext& ctx, uint8_t* base, float limit) {
  ctx.f1 = limit;
  sub_82685990(ctx, base);
  return static_cast<uint32_t>(ctx.r3) != 0;
}

// A new flight from the current position with the current horizontal
// velocity and the vertical speed vy.
void relaunch(PPCContext& ctx, uint8_t* base, float vy) {
  const VolleyBallState& b = ball(base);
  ctx.f1 = b.velocity.x.get();
  ctx.f2 = vy;
  ctx.f3 = b.velocity.z.get();
  sub_82684D80(ctx, base);
}

}  // namespace

namespace velra::game::volleyball {

float receiving_time(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t point) {
  ctx.r3 = player;
  ctx.r4 = point;
  sub_8267C110(ctx, base);
  const float reach = static_cast<float>(ctx.f1);
  ctx.r3 = player;
  sub_8267C200(ctx, base);
  const float remaining = static_cast<float>(ctx.f1);
  return (remaining + reach) + image(base, kReceivingAllowance);
}

}  // namespace velra::game::volleyball

// f1 = the vertical speed the ball needs now to be at height f1 when it
// reaches the net plane; a time to the net that is not positive is TDEF.
PPC_FUNC_IMPL(__imp__sub_82685910) {
  const float h = static_cast<float>(ctx.f1);
  float t = time_to_net(ctx, base);
  if (!(t > image(base, kNeutralFloat))) t = image(base, kDefaultTime);
  const VolleyBallState& b = ball(base);
  const float fall = b.gravity.get() * t;
  const float rise = (b.pos.y.get() - h) / t;
  ctx.f1 = guest::fma(fall, image(base, kGravityFactor), -rise);
}

// r3 = 1 when the ball, moving toward the net, reaches the net plane at a
// height strictly between K0 and the limit f1 (K0 stands for LDEF).
PPC_FUNC_IMPL(__imp__sub_82685990) {
  float limit = static_cast<float>(ctx.f1);
  const float k0 = image(base, kNeutralFloat);
  if (limit == k0) limit = image(base, kDefaultLimit);
  if (!moving_toward_net(base)) {
    ctx.r3 = 0;
    return;
  }
  const float t = time_to_net(ctx, base);
  if (t < k0) {
    ctx.r3 = 0;
    return;
  }
  const VolleyBallState& b = ball(base);
  const float tau = (b.ball_t.get() + t) - image(base, kUnitFloat);
  const float rise = guest::fma(b.flight_velocity.y.get(), tau, b.origin.y.get());
  const float w = tau * (b.gravity.get() * tau);
  const float height = -guest::fma(w, image(base, kGravityFactor), -rise);
  ctx.r3 = k0 < height && height < limit;
}

// Lifts a ball that would pass the net plane below LLIFT so that it passes
// at HLIFT.
PPC_FUNC_IMPL(__imp__sub_82685B60) {
  const guest::CallsFrom calls(ctx, 0x82685B60);
  if (!passes_below(ctx, base, image(base, kLiftTestHeight))) return;
  relaunch(ctx, base, speed_for_height(ctx, base, image(base, kLiftHeight)));
}

// Sends a ball that would not pass below the net height down to exactly
// that height at the net plane. A ball not moving toward the net keeps its
// vertical speed, but its flight still starts anew.
PPC_FUNC_IMPL(__imp__sub_82685BE0) {
  const guest::CallsFrom calls(ctx, 0x82685BE0);
  const float net = image(base, kNetHeight);
  if (passes_below(ctx, base, net)) return;
  const float vy =
      moving_toward_net(base) ? speed_for_height(ctx, base, net) : ball(base).velocity.y.get();
  relaunch(ctx, base, vy);
}

// f1 = the time player r3 needs to take the ball at its receiving point: its
// own x at the receiving height and the fixed depth of its half. The point
// goes to r4 when r4 is non-zero.
PPC_FUNC_IMPL(__imp__sub_82686078) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t out = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, kFrameSize);
  const CharacterState& cs = character(base, p);
  const uint32_t q = frame.local(kPoint);
  auto& point = guest::at<VolleyVec3>(base, q);
  point.x = cs.position.x.get();
  point.y = image(base, kReceivingHeight);
  point.z = cs.position.z.get() < image(base, kNeutralFloat) ? image(base, kReceivingDepthNeg)
                                                             : image(base, kReceivingDepthPos);
  if (out != 0) guest::copy_guest(base, out, q, sizeof(VolleyVec3));
  ctx.f1 = receiving_time(ctx, base, p, q);
}
