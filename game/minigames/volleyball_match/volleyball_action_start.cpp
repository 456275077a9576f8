// Starting a volleyball player's actions: the one place an action (motion)
// begins. The start copies the action's table entry into the player's
// `CharacterState`, takes a snapshot of the pose, clears the per-action
// contact state and hands a ball action of the entry to the ball commit.
// Around it: starting the queued action, chaining to the following action
// once an action has played out, and retiming an action so that its contact
// frame falls on a given moment. All run on the match task's fiber.
#include "hooked_calls.h"
#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/volleyball_action_queue.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint16_t kNoBallAction = 255;
constexpr uint32_t kNotAPlayer = 4;  // ball-commit index of a record outside the four
constexpr int32_t kHandMark = -1;

// The ball-commit index of the character record at address: 0 to 3 for the
// four players' records, else 4.
uint32_t player_of_record(uint32_t address) {
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    if (address == character_address(i)) return i;
  }
  return kNotAPlayer;
}

void start_action(PPCContext& ctx, uint8_t* base, uint32_t record, uint16_t id, double rate) {
  ctx.r3 = record;
  ctx.r4 = id;
  ctx.f1 = rate;
  sub_8268DAE8(ctx, base);
}

}  // namespace

// Starts action r4 (low 16 bits; 0xFFFF none) on the `CharacterState` record
// at r3 with rate f1. An entry with a ball action reports it to the ball
// commit, as player 4 for a record that is not one of the four players, and
// stores the entry's ball word whether or not the commit took the action.
// An id past the 978 entries of the action table is no action either: it
// has no entry to copy.
PPC_FUNC_IMPL(__imp__sub_8268DAE8) {
  const guest::CallsFrom calls(ctx, 0x8268DAE8);
  const uint32_t record = guest::r32(ctx.r3);
  const auto id = static_cast<uint16_t>(ctx.r4);
  if (!known_action(id)) return;
  const auto& entry = guest::at<VolleyActionTable>(base, kActionTable + 32u * id);
  auto& cs = guest::at<CharacterState>(base, record);
  const float rate = static_cast<float>(ctx.f1);
  cs.played = guest::load_f32(base, kNeutralFloat);
  cs.action = id;
  cs.wait_done = 0;
  cs.motion_started = 1;
  cs.action_state = entry.action_class;
  cs.action_44 = guest::load_f32(base, kUnitFloat);
  cs.action_48 = rate;
  cs.motion_live = 1;
  cs.leave_to = 0;
  cs.contact_made = 0;
  cs.motion_71 = 0;
  cs.action_52 = entry.motion;
  cs.hand_side = entry.hand_flag.get() == kHandMark ? 1 : 0;
  cs.start_position = cs.position;
  cs.start_facing = cs.facing;

  const uint16_t ball_action = entry.ball_action;
  if (ball_action == kNoBallAction) return;
  const uint16_t word = entry.ball_word;
  ctx.r3 = player_of_record(record);
  ctx.r4 = ball_action;
  ctx.f1 = guest::load_f32(base, kUnitFloat);
  sub_82682590(ctx, base);
  ball(base).path_number = word;
}

// Starts player r3's queued action (+66) at the rate of its player record
// (+4) and clears the queue. A queued 0 is action 0.
PPC_FUNC_IMPL(__imp__sub_8268D9D8) {
  const guest::CallsFrom calls(ctx, 0x8268D9D8);
  const uint32_t p = guest::r32(ctx.r3);
  CharacterState& cs = character(base, p);
  start_action(ctx, base, character_address(p), cs.queued, player_record(base, p).committed);
  cs.queued = kNoAction;
}

// Chains player r3 to the following action of its current one once that has
// played out, unless an action is queued (a queued 0 counts as none here),
// and clears the aim the finished action used.
PPC_FUNC_IMPL(__imp__sub_8268DA38) {
  const guest::CallsFrom calls(ctx, 0x8268DA38);
  const uint32_t p = guest::r32(ctx.r3);
  CharacterState& cs = character(base, p);
  if (cs.queued != kNoAction && cs.queued != 0) return;
  start_action(ctx, base, character_address(p), following_action(base, cs.action),
               guest::load_f32(base, kUnitFloat));
  const float zero = guest::load_f32(base, kNeutralFloat);
  cs.aim_point.x = zero;
  cs.aim_point.y = zero;
  cs.aim_point.z = zero;
  cs.aim = 0;
  player_record(base, p).aim_given = 0;
  cs.aim_frames = 0;
}

// Retimes the current action of the `CharacterState` record at r3 so that
// its contact frame comes after f1 frames (at least the unit value): the
// rate +48 covers the frames left to the contact. An action without a valid
// contact entry plays at the unit rate.
PPC_FUNC_IMPL(__imp__sub_8268E590) {
  auto& cs = guest::at<CharacterState>(base, guest::r32(ctx.r3));
  const float unit = guest::load_f32(base, kUnitFloat);
  float frames = static_cast<float>(ctx.f1);
  if (unit > frames) frames = unit;
  const VolleyActionTiming timing = action_timing(base, cs.action);
  if (timing.contact_mark != 0) {
    const float left = static_cast<float>(timing.contact_frames.get()) - cs.played.get();
    cs.action_48 = left / frames;
  } else {
    cs.action_48 = guest::load_f32(base, kUnitFloat);
  }
}
