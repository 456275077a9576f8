// The flag sprint's shut-down, run by the minigame table's end routine: it
// clears the message word, closes the payout window, stops the scene camera
// tracks the sprint started, deletes the motion task and the sprint's own
// fiber, releases both characters and resets the state block. It does
// nothing once the sprint is no longer active, so a second call is harmless.
#include "minigames/flag_sprint/sprint_records.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::flag_sprint;

namespace {

uint32_t slot_address(uint8_t* base, uint32_t i) {
  return kTrackSlotArray(base) + kTrackSlotSize * i;
}
bool slot_active(uint8_t* base, uint32_t i) {
  return guest::load_u32(base, slot_address(base, i) + kTrackSlotActive) != 0;
}
void put(uint8_t* base, uint32_t slot, uint32_t field, uint32_t value) {
  guest::store_u32(base, slot_address(base, slot) + field, value);
}

void stop_camera_tracks(uint8_t* base) {
  if (slot_active(base, 0)) {
    kCurrentTrackSlot(base) = 0;
    put(base, 0, 0xDD0, 0);
    put(base, 0, 0xDDC, 0);
    put(base, 0, 0xDE0, 0);
    put(base, 0, 0xB70, 1);
    put(base, 0, 0xB74, 1);
    guest::fill_guest(base, slot_address(base, 0) + 0xB40, 0, 48);
  }
  for (uint32_t i = 1; i <= 2; ++i) {
    if (!slot_active(base, i)) continue;
    put(base, i, 0xE0C, 0);
    put(base, i, kTrackSlotActive, 0);
    put(base, i, 0xE4C, 0);
    if (kCurrentTrackSlot(base).get() == static_cast<int32_t>(i)) kCurrentTrackSlot(base) = -1;
  }
  const uint32_t current = static_cast<uint32_t>(kCurrentTrackSlot(base).get());
  if (current <= 7 && slot_active(base, current)) put(base, current, 0x1024, 0xFFFFFFFFu);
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
