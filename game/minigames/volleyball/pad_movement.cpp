// The pad-driven volleyball player's movement and its other pad decisions:
// the walking direction from the stick or the d-pad turned to the team's end
// of the court, the serve, the jump of action state 4, the target point of
// the held direction, and the commands the pad player gives a computer
// partner with the second stick.
#include <cmath>

#include "hooked_calls.h"
#include "minigames/volleyball/pad_input.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kForwardStep = 0x8228B9B0;     // K1: the d-pad's first direction of a pair
constexpr uint32_t kAngleToRadians = 0x823EB9AC;  // angle units to radians
constexpr uint32_t kNearJump = 0x821CE5A0;        // G
constexpr uint32_t kFarJump = 0x821CE108;         // N
constexpr uint32_t kStickDirections = 0xF0000;    // the stick bits of the held pad word
constexpr uint32_t kPartnerButton = 0x800;        // of the pad's press word
constexpr uint32_t kFirstButtons = 0x300;
constexpr uint32_t kSecondButtons = 0xC00;
constexpr uint32_t kAutoServeFrames = 300;
constexpr uint16_t kNearJumpAction = 558, kMiddleJumpAction = 546, kFarJumpAction = 560;
constexpr uint16_t kSecondJumpAction = 548;
constexpr uint32_t kGridPick = 3;
constexpr uint32_t kFrameSize = 0x70, kVectorAt = 0x50;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

VolleyMovePlan& move_plan(uint8_t* base, uint32_t p) {
  return guest::at<VolleyMovePlan>(base, kMovePlans + sizeof(VolleyMovePlan) * p);
}
uint32_t pad_record(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_824FFF20(ctx, base);
  return guest::r32(ctx.r3);
}

float unary(PPCContext& ctx, uint8_t* base, PPCFunc* fn, float x) {
  ctx.f1 = x;
  fn(ctx, base);
  return static_cast<float>(ctx.f1);
}

void start_action(PPCContext& ctx, uint8_t* base, uint32_t p, uint16_t action) {
  ctx.r3 = p;
  ctx.r4 = action;
  sub_82678FF0(ctx, base);
}

// One axis of the d-pad: the first bit of the pair wins.
float pad_axis(const uint8_t* base, uint32_t code, uint32_t first, uint32_t second, float zero) {
  if (code & first) return image(base, kForwardStep);
  if (code & second) return image(base, kUnitFloat);
  return zero;
}

}  // namespace

// Movement direction of player r3: the stick's axes, or the d-pad's held
// direction when no stick direction is held, turned by the team's court angle
// into court coordinates and normalised (no input stays the zero vector). It
// becomes the pad movement vector and the player's movement of the frame.
PPC_FUNC_IMPL(__imp__sub_82680378) {
  const uint32_t p = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t zero_word = guest::load_u32(base, kNeutralFloat);
  const float zero = image(base, kNeutralFloat);
  const uint32_t movement = kMoveTargets + sizeof(VolleyMoveTarget) * p;
  for (uint32_t i = 0; i < 3; ++i) guest::store_u32(base, movement + 4 * i, zero_word);
  const uint32_t pad = pad_record(ctx, base, p);
  float a, b;
  if ((guest::load_u32(base, pad) & kStickDirections) == 0) {
    const uint32_t h = held_now(ctx, base, p);
    a = pad_axis(base, h, 1, 2, zero);
    b = pad_axis(base, h, 4, 8, zero);
  } else {
    a = -image(base, pad + 24);
    b = image(base, pad + 20);
  }
  const auto court_angle = static_cast<uint32_t>(team_record(base, p).court_angle.get());
  const float angle =
      static_cast<float>(static_cast<int32_t>(0u - court_angle)) * image(base, kAngleToRadians);
  const float c = unary(ctx, base, sub_829ECF20, angle);
  const float s = unary(ctx, base, sub_829ECE48, angle);
  const float sa = s * a, cb = c * b;
  const float ca = c * a, sb = s * b;
  const float vx = cb - sa, vz = ca + sb;
  const uint32_t v = frame.local(kVectorAt);
  guest::store_f32(base, v, vx);
  guest::store_u32(base, v + 4, zero_word);
  guest::store_f32(base, v + 8, vz);
  guest::store_u32(base, v + 12, 0);
  if (!(vx == zero && vz == zero)) {
    ctx.r3 = v;
    sub_8262C2F8(ctx, base);
  }
  guest::store_u32(base, movement, guest::load_u32(base, v));
  guest::store_u32(base, movement + 8, guest::load_u32(base, v + 8));
  ctx.r3 = p;
  ctx.r4 = v;
  sub_82678EB0(ctx, base);
}

// Serve control of the serving player r3 once the serve phase has run for
// three frames and no girl variant action is queued: the held side direction
// picks the serve stance script with its angle; a button press serves (long,
// short or plain by the held depth direction), and the automatic serve, where
// it is allowed, starts after 300 frames.
PPC_FUNC_IMPL(__imp__sub_82680220) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t after = kAfterFrames(base).get();
  if (!(after > 2 && guest::at<VolleyServeBlock>(base, kServeBlock).variant_queued == 0)) return;
  const uint8_t d = held_direction(ctx, base, p, own_end(base, p));
  uint32_t angle = 0, script = 4;
  if (d & 4) {
    angle = 0x4000;
    script = 6;
  } else if (d & 8) {
    angle = 0xC000;
    script = 6;
  }
  guest::at<VolleyAiScript>(base, kAiScripts + sizeof(VolleyAiScript) * p).angle = angle;
  start_ai_script(base, p, script);
  if (pressed_now(ctx, base, p) & kFirstButtons) {
    start_ai_script(base, p, (d & 2) ? 13 : (d & 1) ? 14 : 12);
  } else if (kOnlineMode(base).get() != 0 && after > kAutoServeFrames) {
    start_ai_script(base, p, 12);
  }
}

// Control of player r3 in action state 4. In the later stages (3, 4) a
// press turns stage byte 5 into 4 unless the contact action is 5. In the
// first stages, while a jump is allowed and no jump action (546, 548) runs,
// the first buttons start a jump toward the held direction's target point,
// chosen by its distance across the net, and the second buttons the second
// jump aimed over the net.
PPC_FUNC_IMPL(__imp__sub_82680768) {
  const guest::CallsFrom calls(ctx, 0x82680768);
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t b = pressed_now(ctx, base, p);
  VolleyPlayerRecord& r = player_record(base, p);
  const CharacterState& cs = character(base, p);
  if (r.stage == 3 || r.stage == 4) {
    if (r.stage59 == 5 && ball(base).contact_code != 5 && (b & kFirstButtons) != 0) r.stage59 = 4;
    return;
  }
  if (r.stage != 1 && r.stage != 2) return;
  if (cs.jump_allowed != 2 && cs.jump_allowed != 3) return;
  const uint16_t current = cs.action;
  if (current == kMiddleJumpAction || current == kSecondJumpAction) return;
  if (b & kFirstButtons) {
    r.decided = 1;
    ctx.r3 = p;
    sub_82680B60(ctx, base);
    const float d = std::fabs(cs.position.z.get() - r.target.z.get());
    uint16_t action = kFarJumpAction;
    if (d <= image(base, kNearJump)) {
      action = kNearJumpAction;
    } else if (d < image(base, kFarJump)) {
      action = kMiddleJumpAction;
    }
    start_action(ctx, base, p, action);
  } else if (b & kSecondButtons) {
    r.decided = 1;
    start_action(ctx, base, p, kSecondJumpAction);
    const uint8_t d = held_direction(ctx, base, p, far_end(base, p));
    ctx.r3 = p;
    ctx.r4 = d;
    sub_8267A8B8(ctx, base);
  }
}

// Target point of player r3: the grid point of its held direction, seen from
// the far end, into its player record's target point.
PPC_FUNC_IMPL(__imp__sub_82680B60) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint8_t d = held_direction(ctx, base, p, far_end(base, p));
  ctx.r3 = kPlayerRecords + sizeof(VolleyPlayerRecord) * p + offsetof(VolleyPlayerRecord, target);
  ctx.r4 = p;
  ctx.r5 = d;
  ctx.r6 = kGridPick;
  sub_82683CF8(ctx, base);
}

// Partner command of a pad player r3 whose partner is a computer player:
// a second-stick direction becomes the partner's command direction (kind 0),
// else the partner button posts command kind 4.
PPC_FUNC_IMPL(__imp__sub_82680FB0) {
  const uint32_t p = guest::r32(ctx.r3);
  if (team_record(base, p).pad_member == 0 || character(base, p).control != 0 ||
      character(base, p ^ 2).control == 0) {
    return;
  }
  uint32_t k = 0;
  if (held_now(ctx, base, p) & 16) {
    k = 1;
  } else if (held_now(ctx, base, p) & 32) {
    k = 2;
  }
  if (held_now(ctx, base, p) & 64) {
    k |= 4;
  } else if (held_now(ctx, base, p) & 128) {
    k |= 8;
  }
  const uint8_t d = court_direction(ctx, base, p, own_end(base, p), k);
  VolleyMovePlan& plan = move_plan(base, p);
  if (d & 0xF) {
    if (d != 0xFF) plan.slot_bits = d;
    plan.pending_request = 0;
  } else if (guest::load_u32(base, pad_record(ctx, base, p) + 8) & kPartnerButton) {
    plan.pending_request = 4;
  }
}
