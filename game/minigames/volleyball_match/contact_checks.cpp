// Whether a volleyball player touches the ball this frame: the contact check
// of the action routines of action states 1 to 4, the block window check of
// state 5, the once-a-frame check for the ball flying into a player's body
// and the test for a player in action class 4. A check that succeeds marks
// the motion as having made contact, so one motion touches the ball once
// (every motion start clears the mark); the geometry is the hand and net
// window tests.
#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kBodyClearance = 0x82064494;
constexpr uint32_t kLeftHand = 5;
constexpr uint32_t kRightHand = 11;
constexpr uint32_t kChest = 2;
constexpr uint8_t kLateAttackKind = 7;
constexpr uint8_t kFirstTouchAttack = 9;
constexpr uint8_t kSecondTouchAttack = 10;
constexpr uint8_t kBodyHitKind = 8;
constexpr uint8_t kNoPendingContact = 0xFF;
constexpr uint8_t kLowFlight = 3;         // the flight kind whose previous step counts too
constexpr uint32_t kLowFlightFrames = 3;  // ... in its first frames
constexpr uint8_t kWindowOpen = 1;        // `CharacterState` +69 while the contact tests run

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

uint32_t joint_address(uint32_t p, uint32_t j) { return kJointMatrices + 2048 * p + 64 * j + 48; }

bool same_side(uint8_t* base, uint32_t p) {
  return !(image(base, kNeutralFloat) > character(base, p).position.z * ball(base).pos.z);
}

bool in_class_four(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_8267C418(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

bool anyone_in_class_four(PPCContext& ctx, uint8_t* base) {
  for (uint32_t p = 0; p < kPlayerCount; ++p) {
    if (in_class_four(ctx, base, p)) return true;
  }
  return false;
}

// The ball's flight position one step ahead, into `out`.
void next_position(PPCContext& ctx, uint8_t* base, uint32_t out) {
  ctx.r4 = out;
  ctx.f1 = image(base, kUnitFloat);
  sub_826852B0(ctx, base);
}

bool net_window(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t from, uint32_t to) {
  ctx.r3 = p;
  ctx.r4 = from;
  ctx.r5 = to;
  sub_8268DBF8(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

bool contact_check(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const VolleyBallState& b = ball(base);
  if (b.rally_mode == 2 || b.rally_mode == 3) return false;
  if (!same_side(base, p)) return false;
  CharacterState& cs = character(base, p);
  if (b.contact_code == kFirstTouchAttack || b.contact_code == kSecondTouchAttack) {
    if (anyone_in_class_four(ctx, base) && !in_class_four(ctx, base, p) &&
        cs.leave_to == kWindowOpen) {
      return false;
    }
  }
  if (cs.contact_made != 0 || cs.leave_to != kWindowOpen) return false;
  if (cs.action_state == 2 || cs.action_state == 3) {
    ctx.r3 = p;
    sub_8268DDC8(ctx, base);
    if (guest::r32(ctx.r3) == 0) return false;
  } else {
    if (!same_side(base, p)) return false;
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t next = frame.local(0x50);
    next_position(ctx, base, next);
    ctx.r3 = joint_address(p, cs.hand_side != 0 ? kLeftHand : kRightHand);
    ctx.r4 = kBallState;
    ctx.r5 = next;
    ctx.f1 = image(base, kGravityFactor);
    sub_8268DCF8(ctx, base);
    if (guest::r32(ctx.r3) == 0) return false;
  }
  cs.contact_made = 1;
  player_record(base, p).may_play = 0;
  return true;
}

bool block_check(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const VolleyBallState& b = ball(base);
  const uint8_t kind = b.contact_code;
  if (kind == kLateAttackKind || kind == kFirstTouchAttack || kind == kSecondTouchAttack) {
    return false;
  }
  CharacterState& cs = character(base, p);
  if (cs.contact_made != 0 || cs.leave_to != kWindowOpen) return false;
  bool touched;
  {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t next = frame.local(0x50);
    next_position(ctx, base, next);
    touched = net_window(ctx, base, p, kBallState, next);
  }
  if (!touched && b.ball_state == kLowFlight &&
      static_cast<uint32_t>(b.whole_frames.get()) < kLowFlightFrames) {
    touched = net_window(ctx, base, p, ball_field(offsetof(VolleyBallState, previous)), kBallState);
  }
  if (!touched) return false;
  cs.contact_made = 1;
  return true;
}

// The ball moves toward player p's body: its step and the way from the ball
// to her chest joint point the same way.
bool moving_toward(uint8_t* base, uint32_t p) {
  const VolleyBallState& b = ball(base);
  const auto& chest = guest::at<VolleyVec3>(base, joint_address(p, kChest));
  const float dx = b.pos.x - b.previous.x, dy = b.pos.y - b.previous.y, dz = b.pos.z - b.previous.z;
  const float ex = chest.x - b.pos.x, ey = chest.y - b.pos.y, ez = chest.z - b.pos.z;
  return dx * ex + dy * ey + dz * ez > image(base, kNeutralFloat);
}

void body_hit_check(PPCContext& ctx, uint8_t* base) {
  const VolleyBallState& b = ball(base);
  if (b.pending_code != kNoPendingContact) return;
  const uint8_t flight = b.ball_state;
  if (flight == 0 || flight == 4 || flight == 6 || flight == 7) return;
  const uint8_t phase = kMatchPhase(base);
  if (phase != 3 && phase != 4) return;
  if (anyone_in_class_four(ctx, base)) return;
  for (uint32_t p = 0; p < kPlayerCount; ++p) {
    ctx.r3 = p;
    ctx.r5 = kLaunchVector;
    ctx.f1 = image(base, kBodyClearance);
    sub_826902C0(ctx, base);
    if (guest::r32(ctx.r3) == 0) continue;
    if (!moving_toward(base, p)) continue;
    ctx.r3 = p;
    sub_826906B0(ctx, base);
    ctx.r3 = p;
    ctx.r4 = kBodyHitKind;
    ctx.f1 = image(base, kUnitFloat);
    sub_82682590(ctx, base);
    return;
  }
}

}  // namespace

// r3 = 1 when player r3's motion touches the ball this frame: the motion's
// hand point in states 2 and 3, else the hand of the motion's side, against
// the ball's next step. The contact marks the motion and clears the player's
// action-class flag.
PPC_FUNC_IMPL(__imp__sub_8268DF20) {
  ctx.r3 = contact_check(ctx, base, guest::r32(ctx.r3)) ? 1 : 0;
}

// r3 = 1 when player r3's block meets the ball: its next step, or for a low
// flight in its first frames its last step, crosses the net between her hands.
PPC_FUNC_IMPL(__imp__sub_8268E0F8) { ctx.r3 = block_check(ctx, base, guest::r32(ctx.r3)) ? 1 : 0; }

// r3 = 1 when a player is in action class 4 (players asked in index order).
PPC_FUNC_IMPL(__imp__sub_82690100) { ctx.r3 = anyone_in_class_four(ctx, base) ? 1 : 0; }

// Once a frame in the rally: the first player (by index) the flying ball
// meets with her body while moving toward her gets the hit reaction, and the
// ball commit takes the body hit for her.
PPC_FUNC_IMPL(__imp__sub_82690160) {
  const guest::CallsFrom calls(ctx, 0x82690160);
  body_hit_check(ctx, base);
}
