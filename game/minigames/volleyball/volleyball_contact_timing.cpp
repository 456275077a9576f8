// The contact timing of a chosen action: how many frames are left until the
// ball comes down through the action's contact height, where the ball will
// be then, and, for a contact ahead on the player's side, how the action is
// started: at once or after a bridging action, with the countdowns of the
// script's waits set so that the action meets the ball on time. The wait
// mode of the action picks the start: modes 0 and 1 may play action 472
// first, mode 3 plays 471 until the contact frames are reached and then
// starts the action turned toward the target, mode 4 plays the turning
// action or 471 first.
#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_action_queue.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kHalf = kGravityFactor;  // 0x820BD90C: rounds frames to nearest
constexpr uint32_t kNoTime = 0x8228B9B0;    // KN
constexpr uint16_t kWaitAction = 471, kSecondWaitAction = 472;
constexpr uint32_t kVariantDeadZone = 910;

// Actions with a turned variant for each of the eight direction sectors.
struct TurnedVariant {
  uint16_t action;
  uint32_t table;
};
constexpr TurnedVariant kTurnedVariants[] = {
    {473, 0x82AE2FA8}, {481, 0x82AE2FB8}, {489, 0x82AE2FC8}};

float image(uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// Records that the action is committed now.
void commit(uint8_t* base, uint32_t p) {
  guest::store_u32(base, player_record_address(p) + offsetof(VolleyPlayerRecord, committed),
                   guest::load_u32(base, kUnitFloat));
}

// Frames T left until the contact less the contact frames of action a.
float lead_frames(uint8_t* base, uint32_t p, uint16_t a) {
  return ai_script(base, p).frames_left.get() -
         static_cast<float>(action_timing(base, a).contact_frames.get());
}

bool on_own_side(uint8_t* base, uint32_t p, float z) {
  const uint32_t far = z > image(base, kNeutralFloat) ? 1 : 0;
  return (far ^ kSideWord(base).get()) == (p & 1);
}

}  // namespace

// Times player r3's chosen action against the ball's flight and starts it
// by its wait mode when the contact lies ahead on the player's side; else
// the script's countdowns are cleared.
PPC_FUNC_IMPL(__imp__sub_8267A1A0) {
  const uint32_t p = guest::r32(ctx.r3);
  VolleyAiScript& s = ai_script(base, p);
  const uint16_t a = s.chosen;
  const VolleyActionTiming timing = action_timing(base, a);
  const uint8_t state = ball(base).ball_state;
  if (state == 1 || state == 2 || state == 3 || state == 5) {
    ctx.f1 = timing.contact.y.get();
    sub_82685198(ctx, base);
    const float g = static_cast<float>(ctx.f1) - ball(base).ball_t.get();
    const int32_t n = guest::to_s32(g + image(base, kHalf));
    float e = static_cast<float>(n);
    if (timing.wait_mode == 4) e = e - static_cast<float>(s.turn_frames.get());
    s.frames_left = e;
    ctx.f1 = e;
    ctx.r4 = move_target_address(p) + offsetof(VolleyMoveTarget, contact);
    sub_826852B0(ctx, base);
  } else {
    guest::store_u32(
        base, kAiScripts + sizeof(VolleyAiScript) * p + offsetof(VolleyAiScript, frames_left),
        guest::load_u32(base, kNoTime));
  }
  VolleyPlayerRecord& r = player_record(base, p);
  if (image(base, kNeutralFloat) > s.frames_left.get() ||
      !on_own_side(base, p, move_target(base, p).contact.z)) {
    r.delay10 = 0;
    r.delay12 = 0;
    return;
  }
  switch (timing.wait_mode.get()) {
    case 0:
    case 1:
      ctx.r3 = p;
      sub_82679F60(ctx, base);
      s.alternative = kWaitAction;
      s.second_alternative = kSecondWaitAction;
      ctx.r3 = p;
      sub_8267A3D8(ctx, base);
      break;
    case 3:
      s.alternative = kWaitAction;
      ctx.r3 = p;
      sub_8267A638(ctx, base);
      break;
    case 4:
      ctx.r3 = p;
      sub_82679F60(ctx, base);
      s.alternative = kWaitAction;
      ctx.r3 = p;
      sub_8267A508(ctx, base);
      break;
    default: break;
  }
}

// Start for wait modes 0 and 1: the action at once when the frames before
// its contact are fewer than the second alternative needs, else the second
// alternative with the countdowns that bridge the difference.
PPC_FUNC_IMPL(__imp__sub_8267A3D8) {
  const guest::CallsFrom calls(ctx, 0x8267A3D8);
  const uint32_t p = guest::r32(ctx.r3);
  const VolleyAiScript& s = ai_script(base, p);
  const uint16_t a = s.chosen, w = s.second_alternative;
  const float x = lead_frames(base, p, a);
  const auto y = static_cast<float>(action_timing(base, w).contact_frames.get() - 1);
  VolleyPlayerRecord& r = player_record(base, p);
  if (x < y) {
    queue_action(ctx, base, p, a);
    commit(base, p);
    r.delay12 = 0;
    r.delay10 = 0;
    r.aim_given = 1;
    return;
  }
  queue_action(ctx, base, p, w);
  commit(base, p);
  r.aim_given = 1;
  r.delay12 = static_cast<uint16_t>(guest::to_s32(y));
  r.delay10 = static_cast<uint16_t>(guest::to_s32(x - y));
}

// Start for wait mode 4: the turning action while turn frames are planned
// (the facing blend counts them), else the alternative action while frames
// are left before the contact, else the action itself.
PPC_FUNC_IMPL(__imp__sub_8267A508) {
  const guest::CallsFrom calls(ctx, 0x8267A508);
  const uint32_t p = guest::r32(ctx.r3);
  const VolleyAiScript& s = ai_script(base, p);
  const uint16_t a = s.chosen;
  const int32_t n = guest::to_s32(lead_frames(base, p, a));
  const uint16_t k = s.turn_frames;
  queue_action(ctx, base, p, k != 0 ? s.turning.get() : n > 0 ? s.alternative.get() : a);
  VolleyPlayerRecord& r = player_record(base, p);
  r.blend14 = k;
  if (n > 0) {
    r.delay10 = static_cast<uint16_t>(n);
    r.aim_given = 0;
  } else {
    r.delay10 = 0;
    r.aim_given = 1;
  }
  commit(base, p);
  r.delay12 = action_timing(base, a).contact_frames;
}

// Start for wait mode 3: the alternative action while frames are left
// before the contact; else the action at once with its aim, the player
// standing for it toward the target point.
PPC_FUNC_IMPL(__imp__sub_8267A638) {
  const guest::CallsFrom calls(ctx, 0x8267A638);
  const uint32_t p = guest::r32(ctx.r3);
  const VolleyAiScript& s = ai_script(base, p);
  const uint16_t a = s.chosen;
  const uint16_t contact = action_timing(base, a).contact_frames;
  const int32_t n = guest::to_s32(lead_frames(base, p, a));
  VolleyPlayerRecord& r = player_record(base, p);
  if (n > 0) {
    queue_action(ctx, base, p, s.alternative);
    commit(base, p);
    r.delay10 = static_cast<uint16_t>(n);
    r.delay12 = contact;
    if (r.delay10 != 0) {
      r.aim_given = 0;
      return;
    }
  }
  queue_action(ctx, base, p, a);
  commit(base, p);
  r.delay10 = 0;
  r.delay12 = contact;
  hand_aim(base, p);
  stand_facing_target(ctx, base, p);
}

// Replaces player r3's chosen action 473, 481 or 489 by its variant for the
// direction sector of the target point, turning the facing by the sector's
// angle; r3 = 1 then, 0 for any other action.
PPC_FUNC_IMPL(__imp__sub_826785B0) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint16_t a = ai_script(base, p).chosen;
  const TurnedVariant* variant = nullptr;
  for (const TurnedVariant& v : kTurnedVariants) {
    if (v.action == a) variant = &v;
  }
  if (variant == nullptr) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = character_address(p);
  ctx.r4 = player_record_address(p) + offsetof(VolleyPlayerRecord, target);
  sub_8268E5F8(ctx, base);
  CharacterState& cs = character(base, p);
  const TurnPick turn =
      pick_turn(ctx, base, cs.facing, guest::r32(ctx.r3), kVariantDeadZone, variant->table);
  ai_script(base, p).chosen = turn.action;
  cs.facing = cs.facing + turn.angle;
  ctx.r3 = 1;
}
