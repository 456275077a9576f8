// The engine of the minigame event routines (see minigame_events.h).
#include "ui/photo_mode/minigame_events.h"

#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

namespace velra::game::minigame {

namespace {

// The camera track reset's hold value of the minigame events.
constexpr uint32_t kMinigameCameraHold = 11;
constexpr Global<uint8_t> kPairFlag{0x8349E1F7};
constexpr Global<uint8_t> kPairSource{0x839528FC};
constexpr uint32_t kPairWords[] = {0x839528EC, 0x839528F0, 0x839528F4, 0x839528F8, 0x839528E0};

void create_task(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t entry) {
  ctx.r3 = slot;
  ctx.r4 = entry;
  sub_8258CD58(ctx, base);
}

void delete_task(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  sub_8258CE60(ctx, base);
}

}  // namespace

// Each step is guarded by its own field, so a default row does nothing. Mode and event use a
// negative value for none because 0 is a valid value for both; address fields use 0.
void minigame_event(PPCContext& ctx, uint8_t* base, const MinigameEventRow& row) {
  if (row.mode >= 0) {
    ctx.r3 = static_cast<uint32_t>(row.mode);
    sub_82507FC8(ctx, base);
  }
  if (row.event >= 0) kCurrentEvent(base) = static_cast<uint32_t>(row.event);
  if (row.call != nullptr) {
    // Without an argument the routine receives r3 as it stands, which is the caller's value only
    // if no mode call ran before it.
    if (row.argument) ctx.r3 = *row.argument;
    row.call(ctx, base);
  }
  if (row.word != 0) guest::store_u32(base, row.word, row.value);
  if (row.task4 != 0) create_task(ctx, base, 4, row.task4);
  if (row.task9 != 0) create_task(ctx, base, 9, row.task9);
  if (row.start_list != 0) {
    ctx.r3 = row.start_list;
    sub_8250B438(ctx, base);
  }
  if (row.delete_tasks != 0) {
    delete_task(ctx, base, 4);
    delete_task(ctx, base, 9);
  }
  // With slots = 2, record 0 gets 0 in both bytes and record 1 gets 1; zero or a negative count
  // writes nothing.
  for (int32_t i = 0; i < row.slots; ++i) {
    const uint32_t record = character_state(static_cast<uint32_t>(i));
    guest::store_u8(base, record + 3, static_cast<uint8_t>(i));
    guest::store_u8(base, record + 4, static_cast<uint8_t>(i));
  }
  if (row.after != 0) guest::store_u32(base, row.after, row.after_value);
  if (row.camera != 0) reset_camera_track(base, kMinigameCameraHold);
  // The word is written in both cases, so a pause-menu byte other than 1 clears it.
  if (row.pad_mode != 0) kPadMode(base) = kPauseMenuState(base) == 1 ? 1 : 0;
  if (row.pair != 0) {
    // The source byte directly follows the word at 0x839528F8, so the clearing below leaves it
    // intact.
    kPairFlag(base) = kPairSource(base) == 1 ? 1 : 0;
    for (uint32_t word : kPairWords) guest::store_u32(base, word, 0);
  }
  if (row.location != 0) kCurrentLocationSlot(base) = 0;
}

}  // namespace velra::game::minigame
