// Contact responses of actions 2, 3 and 4: each starts the aimed flight of
// the contact toward the committed target point and then corrects it for the
// net, relaunching the ball from where it is with a vertical speed that
// clears the net or with a bounded velocity when the flight would meet the
// net. Actions 3 and 4 hand the ball to the team tactic on the far side and
// end with the random deflection of the contact.
#include <cmath>

#include "hooked_calls.h"
#include "minigames/volleyball/ball_contact_calls.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kDepthFactor = 0x820BD90C;      // KG: the z factor of a clamped relaunch
constexpr uint32_t kNetHeight = 0x821CE4A4;        // KC
constexpr uint32_t kHighNet = 0x823EBEA4;          // KN2
constexpr uint32_t kServeClearance = 0x823EBEB8;   // KN3
constexpr uint32_t kBandWidth = 0x821CD814;        // KZ: half width of the band at the net
constexpr uint32_t kBandSlope = 0x821CE420;        // KY
constexpr uint32_t kLongestRelaunch = 0x8228BBA8;  // KV
constexpr uint32_t kHighestRise = 0x821CE85C;      // KU
constexpr uint32_t kClearHeight = 0x82C09C4C;      // NH, a variable of the game

constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kVector = 0x50;

// `target` = the committed target point, then the aimed flight in time T.
void aim_at_commit(PPCContext& ctx, uint8_t* base, double time) {
  VolleyBallState& b = ball(base);
  b.target = b.commit_target;
  ctx.f1 = time;
  sub_82684B08(ctx, base);
}

// The vertical speed that passes the net plane at height h when the ball
// moves toward it, else the ball's own.
float rise_over(PPCContext& ctx, uint8_t* base, float h) {
  if (towards_net(base)) return clear_height(ctx, base, h);
  return ball(base).velocity.y;
}

// The ball is close to the net plane and low.
bool in_net_band(uint8_t* base) {
  const VolleyBallState& b = ball(base);
  const float width = image_float(base, kBandWidth);
  const float z = std::fabs(b.pos.z.get());
  if (z > width) return false;
  return b.pos.y.get() < (width - z) * image_float(base, kBandSlope);
}

// A flight that would meet the net below KN2 is relaunched: with its own
// velocity inside the band at the net, otherwise with the velocity that
// clears the net, its z motion scaled and its length bounded by KV. Action
// 3 caps the vertical speed at KU.
void relaunch_off_net(PPCContext& ctx, uint8_t* base, bool cap_rise) {
  if (!would_hit_net(ctx, base, image_float(base, kHighNet))) return;
  const VolleyBallState& b = ball(base);
  VolleyVec3 v = b.velocity;
  if (!in_net_band(base)) {
    guest::Frame frame(ctx, base, kFrameSize);
    const uint32_t at = frame.local(kVector);
    auto& clamped = guest::at<VolleyVec3>(base, at);
    clamped.x = b.velocity.x;
    clamped.y = rise_over(ctx, base, guest::load_f32(base, kClearHeight));
    clamped.z = image_float(base, kDepthFactor) * b.velocity.z.get();
    ctx.r3 = at;
    ctx.f1 = image_float(base, kNeutralFloat);
    ctx.f2 = image_float(base, kLongestRelaunch);
    sub_82684EF0(ctx, base);
    v = clamped;
  }
  if (cap_rise && image_float(base, kHighestRise) < v.y.get())
    v.y = image_float(base, kHighestRise);
  relaunch(ctx, base, v.x, v.y, v.z);
}

// The net step of actions 3 and 4 on the far side: the team tactic takes the
// ball, or a flight into the net is relaunched.
void far_side_net_step(PPCContext& ctx, uint8_t* base, uint32_t p, bool cap_rise) {
  if (!target_on_far_side(base, p)) return;
  if (tactic_hand_over(base, p)) {
    sub_82685BE0(ctx, base);
    return;
  }
  relaunch_off_net(ctx, base, cap_rise);
}

bool tactic_allows_deflection(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_8267D2A8(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

void deflect(PPCContext& ctx, uint8_t* base, float argument) {
  ctx.r3 = kBallState;
  ctx.r4 = kBallSnapshot;
  ctx.f1 = argument;
  sub_826838B8(ctx, base);
}

}  // namespace

// Contact action 2, the serve: the aimed flight in the serve's flight time,
// then a relaunch that clears the net.
PPC_FUNC_IMPL(__imp__sub_82682610) {
  const guest::CallsFrom calls(ctx, 0x82682610);
  VolleyBallState& b = ball(base);
  const uint8_t p = b.contact_player;
  ctx.r3 = guest::at<VolleyServeBlock>(base, kServeBlock).variant;
  ctx.r4 = kServeChoice(base);
  ctx.r5 = p;
  sub_8268EB28(ctx, base);
  const uint16_t frames = guest::load_u16(base, guest::r32(ctx.r3) + 2);
  aim_at_commit(ctx, base, static_cast<float>(frames));
  if (character_action_value(ctx, base, b.contact_code, p) == kTopActionValue) {
    if (would_hit_net(ctx, base, image_float(base, kNetHeight))) return;
    const float vy = rise_over(ctx, base, image_float(base, kNetHeight));
    relaunch(ctx, base, b.velocity.x, vy, b.velocity.z);
    return;
  }
  const float vy = rise_over(ctx, base, image_float(base, kServeClearance));
  if (b.velocity.y.get() < vy) relaunch(ctx, base, b.velocity.x, vy, b.velocity.z);
}

// Contact action 3: unless the deflection choice has taken the contact, the
// aimed flight in the planned time; the net step with the vertical cap; then
// the random deflection with the contact argument, or with K0 when the team
// tactic allows it.
PPC_FUNC_IMPL(__imp__sub_82682750) {
  const guest::CallsFrom calls(ctx, 0x82682750);
  VolleyBallState& b = ball(base);
  const uint8_t p = b.contact_player;
  sub_82682B00(ctx, base);
  if (guest::r32(ctx.r3) == 0) {
    sub_82686780(ctx, base);
    aim_at_commit(ctx, base, b.planned_T.get());
  }
  far_side_net_step(ctx, base, p, true);
  float argument = b.contact_argument;
  if (tactic_allows_deflection(ctx, base, p)) {
    argument = image_float(base, kNeutralFloat);
    guest::store_u32(base, ball_field(offsetof(VolleyBallState, contact_argument)),
                     guest::load_u32(base, kNeutralFloat));
  }
  deflect(ctx, base, argument);
}

// Contact action 4: the aimed flight in the planned time, the net step, and
// the random deflection with K0 only when the team tactic allows it.
PPC_FUNC_IMPL(__imp__sub_82682D78) {
  const guest::CallsFrom calls(ctx, 0x82682D78);
  VolleyBallState& b = ball(base);
  const uint8_t p = b.contact_player;
  sub_82686780(ctx, base);
  aim_at_commit(ctx, base, b.planned_T.get());
  far_side_net_step(ctx, base, p, false);
  if (!tactic_allows_deflection(ctx, base, p)) return;
  guest::store_u32(base, ball_field(offsetof(VolleyBallState, contact_argument)),
                   guest::load_u32(base, kNeutralFloat));
  deflect(ctx, base, image_float(base, kNeutralFloat));
}
