// The tug of war's event routines that the launcher calls around its tasks:
// the launch-time initialisation of the state record, the players, the
// controller kinds and the display fade, and the teardown that marks the
// girls who won a bout against the player, releases the camera track and
// deletes the minigame's script tasks.
#include "minigames/pushing_contests/tug_of_war_steps.h"

using namespace velra::game::tug_of_war;

namespace {

// Every start-list entry is {u8 fiber slot, u32 entry at +4}; slot 0xFF ends
// the list. The walk stops after one entry per script slot at most.
constexpr uint32_t kStartListMost = 24;

void release_camera_track(uint8_t* base) {
  namespace cams = velra::game::scene_camera::minigame;
  const uint32_t slot = cams::current_camera_slot(base);
  if (slot != 0) {
    guest::at<velra::game::scene_timeline::SceneTrackSlot>(base, slot).constraintMode = -1;
  }
}

void mark_girl(uint8_t* base, uint8_t code) {
  const uint32_t girl = girl_of_code(base, code);
  if (girl < kGirlCount) guest::store_u8(base, kGirlMarks + 312 * girl, 1);
}

}  // namespace

// Tug of war initialisation: state record, both players, controller kinds
// (player 0 the pad, player 1 the computer) and the display fade.
PPC_FUNC_IMPL(__imp__sub_8269FBF8) {
  TugOfWarState& s = state_record(base);
  s.state = 0;
  s.step = 0;
  s.entered = 1;
  s.winner = 0xFF;
  s.bouts_needed = 3;
  s.wins[0] = 0;
  s.wins[1] = 0;
  s.bout_counter = 0;
  kStateCopy(base) = s.state;
  for (uint32_t p = 0; p < kPlayerCount; ++p) {
    ctx.r3 = p;
    sub_826A1560(ctx, base);
  }
  character(base, 0).computer = 0;
  character(base, 1).computer = 1;
  kByte839528FC(base) = 1;
  if (character(base, 3).computer == 1) kByte8395290C(base) = 0;
  reset_hud_fade(base);
}

// Tug of war teardown: girl marks, camera track release, the tasks of slot 4
// and of the start list, the characters' participant bytes.
PPC_FUNC_IMPL(__imp__sub_8269F9F0) {
  const TugOfWarState& s = state_record(base);
  if (s.wins[0].get() > 0) mark_girl(base, character(base, 1).code);
  if (s.wins[1].get() > 0) mark_girl(base, character(base, 0).code);
  release_camera_track(base);
  ctx.r3 = kStateFiberSlot;
  sub_8258CE60(ctx, base);
  for (uint32_t i = 0; i < kStartListMost; ++i) {
    const uint8_t slot = guest::load_u8(base, kStartList + 8 * i);
    if (slot == 0xFF) break;
    ctx.r3 = slot;
    sub_8258CE60(ctx, base);
  }
  for (uint32_t p = 0; p < 4; ++p) character(base, p).participant = 0;
  kEventActive(base) = 0;
  release_camera_track(base);
}
