// The flag sprint's shut-down, run by the minigame table's end routine: it
// clears the message word, closes the payout window, stops the scene camera
// tracks the sprint started, deletes the motion task and the sprint's own
// fiber, releases both characters and resets the state block. It does
// nothing once the sprint is no longer active, so a second call is harmless.
#include "minigames/flag_sprint/sprint_records.h"
#include "minigames/flag_sprint/start_phases.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::flag_sprint;

namespace {

void stop_camera_tracks(uint8_t* base) {
  reset_track_slot0(base, 1);
  stop_track_slots_1_2(base);
  const uint32_t current = static_cast<uint32_t>(kCurrentTrackSlot(base).get());
  if (current <= 7 && track_slot_active(base, current))
    put_track_word(base, current, kTrackHoldWord, 0xFFFFFFFFu);
}

}  // namespace

// No arguments.
PPC_FUNC_IMPL(__imp__sub_826AC4C0) {
  FlagSprintState& s = sprint_state(base);
  if (s.active.get() == 0) return;
  kUiRequest(base) = -1;
  sub_824F1AC8(ctx, base);
  if (guest::r32(ctx.r3) == 0) {
    ctx.r3 = kPayoutWindowSlot;
    ctx.r4 = 30;
    ctx.r5 = 0;
    sub_824C42E0(ctx, base);
  }
  stop_camera_tracks(base);
  ctx.r3 = kMotionFiberSlot;
  sub_8258CE60(ctx, base);
  ctx.r3 = kSprintFiberSlot;
  sub_8258CE60(ctx, base);
  s.active = 0;
  character(base, 0).in_minigame = 0;
  character(base, 1).in_minigame = 0;
  kSceneWordA(base) = 0;
  kSceneLoadedByte(base) = 0;
  ctx.r3 = kFlagSprintState;
  sub_826AC9D0(ctx, base);
}
