// The per-frame update of the four volleyball players, run by the
// player-action task once per frame: the teamwork bonus poll, each active
// player's routine for the current match phase, the body block test, one step
// of the slow motion, the snapshot of every player's action fields for the
// next frame, and outside the replay the movement steps, the ground height of
// the players and the ball's own frame. A paused frame runs none of it.
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/slow_motion.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint8_t kReplayPhase = 5;
constexpr uint32_t kVoiceWindowSlot = 5;
constexpr uint32_t kVoiceWindowArgument = 8;

void for_player(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*),
                uint32_t p) {
  ctx.r3 = p;
  routine(ctx, base);
}

// r3 of a step that answers whether it moved the player.
uint32_t step_result(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*),
                     uint32_t p) {
  for_player(ctx, base, routine, p);
  return guest::r32(ctx.r3);
}

void reset_voice_reaction(uint8_t* base, uint32_t p) {
  auto& voice = guest::at<VoiceReactionRecord>(base, kVoiceReactions + 24 * p);
  voice.state = 0xFF;
  voice.called = 0;
  voice.delayed_voice = 0xFFFFFFFFu;
  voice.delayed_variant = 0xFFFF;
  voice.delay = 0;
  voice.timer = 0;
  voice.call_lock = 0;
}

void take_snapshot(uint8_t* base, uint32_t p) {
  const CharacterState& cs = character(base, p);
  auto& snapshot = guest::at<PlayerSnapshot>(base, kPlayerSnapshots + 6 * p);
  snapshot.motion = cs.action;
  snapshot.pose_key = cs.action_52;
  snapshot.action_state = cs.action_state;
  snapshot.jump_step = cs.jump_allowed;
}

}  // namespace

// The frame of the players. Once one player's path or flight step answers
// that it moved her, no later player of the frame is put on the ground: the
// answers are gathered over the players, not taken one at a time.
PPC_FUNC_IMPL(__imp__sub_8268B3D8) {
  if (kPauseByte(base) == 1) return;
  sub_8268FA38(ctx, base);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    if (guest::load_u8(base, kPlayerPresent + i) == 0) continue;
    for_player(ctx, base, sub_8268B5A0, i);
    if (kReplayMode(base) != 1) for_player(ctx, base, sub_82692BD8, i);
  }
  sub_82690160(ctx, base);
  step_slow_motion(base);
  for (uint32_t i = 0; i < kPlayerCount; ++i) take_snapshot(base, i);
  if (kMatchPhase(base) == kReplayPhase) return;

  uint32_t moved = 0;
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    for_player(ctx, base, sub_82690970, i);
    moved |= step_result(ctx, base, sub_82691088, i);
    moved |= step_result(ctx, base, sub_826911A0, i);
    if (moved != 0) continue;
    CharacterState& cs = character(base, i);
    cs.position.y = scene_ground_height(ctx, base, cs.position.x, cs.position.z);
  }
  sub_82681628(ctx, base);
}

// Player r3's routine of the current match phase: the intro routine, the
// action dispatch and voice update of the serve, rally and point phases
// (the serve phase's first frame first closes the voice window and resets
// the player's voice reaction), and the reaction and set-end routines.
PPC_FUNC_IMPL(__imp__sub_8268B5A0) {
  const uint32_t p = guest::r32(ctx.r3);
  switch (kMatchPhase(base)) {
    case 1: for_player(ctx, base, sub_826914B8, p); break;
    case 2:
      if (kMatchModeFlag(base) != 0) {
        ctx.r3 = kVoiceWindowSlot;
        ctx.r4 = kVoiceWindowArgument;
        ctx.r5 = 0;
        sub_824C42E0(ctx, base);
        reset_voice_reaction(base, p);
      }
      [[fallthrough]];
    case 3:
    case 4:
      for_player(ctx, base, sub_8268B6D8, p);
      for_player(ctx, base, sub_8268EE68, p);
      break;
    case 6: for_player(ctx, base, sub_82691FE0, p); break;
    case 7: for_player(ctx, base, sub_82691CC0, p); break;
    default: break;
  }
}
