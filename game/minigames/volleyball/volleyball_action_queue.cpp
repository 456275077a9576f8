// The action queue of the volleyball players and the small routines around
// it: the queued action word of a `CharacterState` is the action the match
// flow starts next, and every AI decision goes through the queue, which never
// lets a classed action be replaced by an unclassed one. Beside it: the
// search of the girl motion list, the movement vector that starts the idle
// or movement script, the follow-up script of a chosen action and a walk
// timing function.
#include "minigames/volleyball/volleyball_action_queue.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::game::volleyball {

namespace {

constexpr uint32_t kGirlIndex = 0x82BE4B58;    // u8 by character code
constexpr uint32_t kGirlMotions = 0x82ADEFAC;  // word by girl: address of a u16 list
constexpr uint32_t kGirlListLength = 11;
constexpr uint32_t kBallTurns = 0x82AE2F98;  // eight direction actions
constexpr uint32_t kBallTurnDeadZone = 910;
// Actions that keep the wait before the committed action: the alternative,
// turning and waiting actions.
constexpr uint16_t kKeepsDelay[] = {173, 471, 532};

constexpr uint32_t kIdleScript = 1, kMovementScript = 3;
constexpr uint32_t kNoChoiceScript = 8, kChoiceScript = 9;
constexpr uint32_t kZeroXSubstitute = 0x823EB93C;
constexpr uint32_t kRadiansToAngle = 0x823EB94C;
constexpr uint32_t kWalkTimeScale = 0x823EBD8C;

constexpr uint32_t kTurnFrameSize = 0x60;
constexpr uint32_t kTurnAngleOffset = 0x50;

void start_script(uint8_t* base, uint32_t p, uint32_t k) {
  ai_script(base, p).position = guest::load_u32(base, kAiScriptTable + 4 * k);
}

}  // namespace

uint16_t girl_motion(uint8_t* base, uint32_t p, uint32_t entry) {
  const uint8_t g = guest::load_u8(base, kGirlIndex + character(base, p).code);
  return guest::load_u16(base, guest::load_u32(base, kGirlMotions + 4 * g) + 2 * entry);
}

void queue_action(PPCContext& ctx, uint8_t* base, uint32_t p, uint16_t a) {
  ctx.r3 = p;
  ctx.r4 = a;
  sub_82678FF0(ctx, base);
}

TurnPick pick_turn(PPCContext& ctx, uint8_t* base, uint32_t facing, uint32_t target,
                   uint32_t dead_zone, uint32_t table) {
  guest::Frame frame(ctx, base, kTurnFrameSize);
  const uint32_t angle = frame.local(kTurnAngleOffset);
  ctx.r3 = facing & 0xFFFF;
  ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(target)));
  ctx.r5 = dead_zone;
  sub_8267C608(ctx, base);
  ctx.r4 = table;
  ctx.r5 = angle;
  sub_8267C670(ctx, base);
  return {static_cast<uint16_t>(ctx.r3), guest::load_u16(base, angle)};
}

void hand_aim(uint8_t* base, uint32_t p) {
  const VolleyAiScript& s = ai_script(base, p);
  CharacterState& cs = character(base, p);
  cs.aim_point = s.aim_point;
  cs.aim = 0;
  cs.aim_frames = s.aim_frames;
  player_record(base, p).aim_given = 1;
}

void stand_facing_target(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_826785B0(ctx, base);
  uint32_t angle = character(base, p).facing;
  if (guest::r32(ctx.r3) == 0) {
    ctx.r3 = character_address(p);
    ctx.r4 = player_record_address(p) + offsetof(VolleyPlayerRecord, target);
    sub_8268E5F8(ctx, base);
    angle = guest::r32(ctx.r3);
  }
  ctx.r3 = p;
  ctx.r4 = angle;
  sub_8267A080(ctx, base);
}

void queue_ball_turn(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_8268FF28(ctx, base);
  const uint32_t target = guest::r32(ctx.r3);
  CharacterState& cs = character(base, p);
  const TurnPick turn = pick_turn(ctx, base, cs.facing, target, kBallTurnDeadZone, kBallTurns);
  cs.queued = turn.action;
  cs.facing = cs.facing + turn.angle;
  ai_script(base, p).second_alternative = cs.queued;
}

}  // namespace velra::game::volleyball

using namespace velra::game::volleyball;

// Makes action r4 player r3's queued action, unless that would replace a
// classed queued action by an unclassed one. Every queue clears the aim
// handed to the player and, unless the action only bridges the wait, the
// wait before the committed action.
PPC_FUNC_IMPL(__imp__sub_82678FF0) {
  const uint32_t p = guest::r32(ctx.r3);
  const auto a = static_cast<uint16_t>(ctx.r4);
  CharacterState& cs = character(base, p);
  if (action_class(base, cs.queued) != 0 && action_class(base, a) == 0) return;
  cs.queued = a;
  VolleyPlayerRecord& record = player_record(base, p);
  if (std::find(std::begin(kKeepsDelay), std::end(kKeepsDelay), a) == std::end(kKeepsDelay)) {
    record.delay10 = 0;
  }
  cs.aim = 0;
  cs.aim_frames = 0;
  const uint32_t neutral = guest::load_u32(base, kNeutralFloat);
  const uint32_t aim = character_address(p) + offsetof(CharacterState, aim_point);
  for (uint32_t i = 0; i < 3; ++i) guest::store_u32(base, aim + 4 * i, neutral);
  record.aim_given = 0;
}

// Position 0 to 10 of action r4 in player r3's girl motion list; 11 when
// none of the eleven entries holds it.
PPC_FUNC_IMPL(__imp__sub_82678E50) {
  const uint32_t p = static_cast<uint8_t>(ctx.r3);
  const auto a = static_cast<uint16_t>(ctx.r4);
  uint32_t i = 0;
  while (i < kGirlListLength && girl_motion(base, p, i) != a) ++i;
  ctx.r3 = i;
}

// Sets player r3's movement vector from the x and z of the vector at r4:
// none starts the idle script, any other the movement script with the
// vector's direction as the angle relative to the player's facing, and the
// movement vector scaled to unit length.
PPC_FUNC_IMPL(__imp__sub_82678EB0) {
  const uint32_t p = guest::r32(ctx.r3);
  const VolleyVec3& v = guest::at<VolleyVec3>(base, guest::r32(ctx.r4));
  const float k0 = guest::load_f32(base, kNeutralFloat);
  const float vx = v.x, vz = v.z;
  VolleyMoveTarget& target = move_target(base, p);
  if (vx == k0 && vz == k0) {
    target.move = {k0, k0, k0};
    start_script(base, p, kIdleScript);
    return;
  }
  const float x = vx == k0 ? guest::load_f32(base, kZeroXSubstitute) : vx;
  target.move = {x, k0, vz};
  start_script(base, p, kMovementScript);
  const float angle = velra::crt::math_atan2(ctx, base, -vz, x);
  const int32_t n = guest::to_s32(guest::load_f32(base, kRadiansToAngle) * angle);
  ai_script(base, p).angle = character(base, p).facing - static_cast<uint32_t>(n);
  ctx.r3 = move_target_address(p);
  sub_8262C2F8(ctx, base);
}

// f1 = the walk time from the travel measure between the points r3 and r4
// less f1, never below the neutral value, scaled.
PPC_FUNC_IMPL(__imp__sub_826790C0) {
  const auto x = static_cast<float>(ctx.f1);
  sub_826912B8(ctx, base);
  const float k0 = guest::load_f32(base, kNeutralFloat);
  float e = static_cast<float>(ctx.f1) - x;
  if (e < k0) e = k0;
  ctx.f1 = e * guest::load_f32(base, kWalkTimeScale);
}

// Starts player r3's follow-up script: script 9 when a fixed-height option
// fits, else script 8.
PPC_FUNC_IMPL(__imp__sub_82679698) {
  const uint32_t p = guest::r32(ctx.r3);
  sub_82678688(ctx, base);
  start_script(base, p,
               static_cast<uint16_t>(ctx.r3) == kNoAction ? kNoChoiceScript : kChoiceScript);
}
