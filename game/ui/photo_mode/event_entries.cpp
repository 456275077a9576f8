// Start and end of the numbered events (the minigames and the casino): the
// event entry table at 0x82BF5FD8 holds {init, start, end, follow-up} per
// event; the current-event word 0x833B7454 and the active flag 0x834204BC
// are owned here.
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using namespace velra::game::minigame;

namespace {

// Closes the UI window mapped to a window slot (r4 = 8, r5 = 0).
void close_window_slot(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  ctx.r4 = 8;
  ctx.r5 = 0;
  sub_824C42E0(ctx, base);
}

}  // namespace

// Starts event r3 (-1 restarts the current one): stores the id, sets the
// pad-mode word from the pause-menu byte, runs the entry's start routine and
// only then marks the event active and re-arms the follow-up. The table has
// eight entries: an id above 7 (given, or the stored one on a restart) is
// refused and nothing changes.
PPC_FUNC_IMPL(__imp__sub_824FE3A8) {
  const int32_t requested = static_cast<int32_t>(guest::r32(ctx.r3));
  const uint32_t id =
      requested == -1 ? kCurrentEvent(base).get() : static_cast<uint32_t>(requested);
  if (id >= kEventCount) return;
  kCurrentEvent(base) = id;
  kPadMode(base) = kPauseMenuState(base) == 1 ? 1 : 0;
  guest::call_indirect(ctx, base,
                       guest::load_u32(base, kEventEntryTable + 16 * id + kEventStartSlot));
  kEventActive(base) = 1;
  kEventFollowUpDone(base) = 0;
}

// Ends the current event: clears the active flag, closes window slots 5 and
// 6 around the reset of the four players' display records and the stop of
// display entries of id 0. The current id stays, for a restart.
PPC_FUNC_IMPL(__imp__sub_824FE430) {
  kEventActive(base) = 0;
  close_window_slot(ctx, base, 5);
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    ctx.r3 = slot;
    sub_826F4518(ctx, base);
  }
  ctx.r3 = 0;
  sub_824F02D8(ctx, base);
  close_window_slot(ctx, base, 6);
}
