// The stance and facing steps of the volleyball players' scripts. Actions 10
// to 57 are six groups of eight, one action per facing direction: the
// stance follow-up moves a player from a class 1 or 2 stance into the stance
// group of its stance level in the same direction, or turns it toward a ball
// that comes near; the face-direction and idle-turn steps pick the direction
// action for the script's angle; the girl variant action picks one of the
// girl's variant actions for the serve. They act only through the action
// queue, the facing word and a few record bytes.
#include "minigames/volleyball/volleyball_action_queue.h"

#include <cmath>

#include "hooked_calls.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kApproachDistance = 0x83953DE0;
constexpr uint32_t kApproachTurns = 0x82AE2F88;  // eight direction actions
constexpr uint32_t kApproachDeadZone = 14563;
constexpr uint32_t kApproachStep = 1820;
constexpr uint32_t kLevelStances = 0x82AE3028;  // eight actions per stance level from 1
constexpr uint8_t kMovementPhase = 4;
constexpr uint16_t kFirstStance = 10, kSecondStance = 18;
constexpr uint32_t kVariantQueued = kServeBlock + offsetof(VolleyServeBlock, variant_queued);
constexpr uint32_t kVariant = kServeBlock + offsetof(VolleyServeBlock, variant);

uint32_t group_of(PPCContext& ctx, uint8_t* base, uint16_t a) {
  ctx.r3 = a;
  sub_8267C508(ctx, base);
  return guest::r32(ctx.r3);
}

uint32_t girl_position(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  ctx.r4 = character(base, p).action.get();
  sub_82678E50(ctx, base);
  return guest::r32(ctx.r3);
}

// First action of the class 3 stance group of a stance level.
uint16_t stance_group(uint8_t level) {
  switch (level) {
    case 2: return 34;
    case 3: return 42;
    case 4: return 50;
    default: return 26;
  }
}

bool is_approach_turn(uint8_t* base, uint16_t a) {
  for (uint32_t i = 0; i < 8; ++i) {
    const uint16_t turn = guest::load_u16(base, kApproachTurns + 2 * i);
    if (turn != kNoAction && turn == a) return true;
  }
  return false;
}

// The girl list entry that turns an idle position toward angle a; -1 none.
int idle_turn_entry(uint32_t position, uint32_t a) {
  struct Row {
    uint32_t position, angle;
    int entry;
  };
  constexpr Row kRows[] = {{0, 0x4000, 1}, {0, 0xC000, 4}, {2, 0xC000, 4},
                           {2, 0x0000, 3}, {5, 0x4000, 1}, {5, 0x0000, 6}};
  for (const Row& row : kRows) {
    if (row.position == position && row.angle == a) return row.entry;
  }
  return -1;
}

}  // namespace

// Stance follow-up of player r3: a class 1 or 2 stance moves on to the
// stance of the player's level in the same direction (in the movement phase
// only for the team the match flow names, the other team takes the level
// table); an unclassed action gives way to the ball-approach turn or action
// 0. With nothing queued after a stance the second movement vector becomes
// the movement vector.
PPC_FUNC_IMPL(__imp__sub_826792A0) {
  const guest::CallsFrom calls(ctx, 0x826792A0);
  const uint32_t p = guest::r32(ctx.r3);
  CharacterState& cs = character(base, p);
  const uint32_t k = group_of(ctx, base, cs.action);
  if (k == 3 || k == 4) return;
  if (k != 1 && k != 2) {
    ctx.r3 = p;
    sub_82679128(ctx, base);
    if (guest::r32(ctx.r3) == 0) queue_action(ctx, base, p, 0);
    return;
  }
  ctx.r3 = cs.action.get();
  sub_8267C570(ctx, base);
  const auto d = static_cast<uint16_t>(ctx.r3);
  if (kMatchPhase(base) != kMovementPhase || (p & 1) == kPhaseFourTeam(base)) {
    queue_action(ctx, base, p, static_cast<uint16_t>(d + stance_group(cs.stance)));
  } else if (cs.stance != 0) {
    queue_action(ctx, base, p,
                 guest::load_u16(base, kLevelStances + 2 * (8 * (cs.stance - 1u) + d)));
  }
  if (cs.queued == kNoAction) {
    VolleyMoveTarget& target = move_target(base, p);
    target.move = target.second;
  }
}

// Ball-approach turn of player r3: a free player near the ball turns toward
// it. r3 = 1 when the player already plays one of the approach turns or has
// been given one, 0 when it is busy, far from the ball, or its side leaves
// the ball to the partner. Unless busy or far it also steps its facing
// toward the ball.
PPC_FUNC_IMPL(__imp__sub_82679128) {
  const uint32_t p = guest::r32(ctx.r3);
  CharacterState& cs = character(base, p);
  if (cs.action_state != 0 || cs.approach_block != 0) {
    ctx.r3 = 0;
    return;
  }
  const VolleyBallState& b = ball(base);
  const float dx = b.pos.x.get() - cs.position.x.get();
  const float dz = b.pos.z.get() - cs.position.z.get();
  const float dist = std::sqrt(guest::fma(dz, dz, dx * dx));
  if (!(guest::load_f32(base, kApproachDistance) > dist)) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = p;
  sub_8268FF28(ctx, base);
  const uint32_t angle = guest::r32(ctx.r3);
  uint32_t result;
  if (is_approach_turn(base, cs.action)) {
    result = 1;
  } else if ((p & 1) == kBallSide(base) &&
             ((b.contact_player & 1) == (p & 1) || player_record(base, p ^ 2).may_play != 0)) {
    result = 0;
  } else {
    const TurnPick turn = pick_turn(ctx, base, cs.facing, angle, kApproachDeadZone, kApproachTurns);
    cs.queued = turn.action;
    cs.facing = cs.facing + turn.angle;
    result = cs.queued != kNoAction ? 1 : 0;
  }
  ctx.r3 = character_address(p);
  ctx.r4 = angle & 0xFFFF;
  ctx.r5 = kApproachStep;
  ctx.r6 = kApproachDeadZone;
  sub_8268E658(ctx, base);
  ctx.r3 = result;
}

// Face direction of player r3: the script's angle rounded to one of eight
// directions starts the direction's stance, unless the player already
// stands in that direction or plays a class 4 action; the direction is
// remembered either way.
PPC_FUNC_IMPL(__imp__sub_82679438) {
  const guest::CallsFrom calls(ctx, 0x82679438);
  const uint32_t p = guest::r32(ctx.r3);
  if (character(base, p).action_state != 0) return;
  const auto angle = static_cast<int32_t>(ai_script(base, p).angle.get() + 4096);
  const auto dir = static_cast<uint32_t>(angle >> 13) & 7;
  VolleyMoveTarget& target = move_target(base, p);
  const uint32_t k = group_of(ctx, base, character(base, p).action);
  const bool same = target.facing == dir;
  if (k == 1) {
    if (!same) queue_action(ctx, base, p, static_cast<uint16_t>(kFirstStance + dir));
  } else if (k == 2) {
    if (!same) queue_action(ctx, base, p, static_cast<uint16_t>(kSecondStance + dir));
  } else if (k != 4) {
    queue_action(ctx, base, p, static_cast<uint16_t>(kFirstStance + dir));
  }
  target.facing = dir;
}

// Idle turn of player r3: from the idle positions 0, 2 and 5 of the girl's
// list the script's angle picks the turn entry of the list.
PPC_FUNC_IMPL(__imp__sub_82679518) {
  const guest::CallsFrom calls(ctx, 0x82679518);
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t i = girl_position(ctx, base, p);
  const int entry = idle_turn_entry(i, ai_script(base, p).angle);
  if (entry < 0) return;
  queue_action(ctx, base, p, girl_motion(base, p, static_cast<uint32_t>(entry)));
}

// Girl variant action r4 (1 and 2 the variants, any other the base serve
// action) for the character record at r3; when it is not already playing,
// it is queued and the serve block remembers the variant for the ball's
// serve event. A record that is not one of the four players is left alone.
PPC_FUNC_IMPL(__imp__sub_826796F8) {
  const guest::CallsFrom calls(ctx, 0x826796F8);
  const uint32_t cs_address = guest::r32(ctx.r3);
  const auto v = static_cast<uint8_t>(ctx.r4);
  const uint32_t offset = cs_address - kCharacterStates;
  if (offset % sizeof(CharacterState) != 0 || offset / sizeof(CharacterState) >= kPlayerCount) {
    return;
  }
  const uint32_t p = offset / sizeof(CharacterState);
  const uint16_t a = girl_motion(base, p, v == 1 ? 9 : v == 2 ? 10 : 8);
  if (character(base, p).action == a) return;
  queue_action(ctx, base, p, a);
  guest::store_u8(base, kVariant, v);
  guest::store_u8(base, kVariantQueued, 1);
}
