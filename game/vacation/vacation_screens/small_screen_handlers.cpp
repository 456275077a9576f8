// Small one-action handlers of the vacation screens, reached only through
// the routine tables of the image, and the engine of the table entries that
// call one routine and answer 1. Main thread, from the screen manager's
// update; none blocks.
#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_screens/event_call_entries.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kPlaceLayerSlot = 25;  // 2D resource slot
constexpr uint32_t kPlaceLayerDraw = 0x826B8970;
constexpr uint32_t kPlaceLayerArgument = 0x83971378;
constexpr uint32_t kPlaceLayer = 3;
constexpr uint32_t kKeptCategory = 10;
constexpr uint32_t kPopUpFrames = 8;

}  // namespace

void velra::game::vacation::event_call_entry(PPCContext& ctx, uint8_t* base,
                                             const EventCallEntryRow& row) {
  if (row.input != 0) ctx.r5 = row.input;
  row.call(ctx, base);
  ctx.r3 = 1;
}

// Refresh: the screen manager's pending screen-exit step, then, once 2D slot
// 25 is loaded, the place layer's draw callback on layer 3. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D7698) {
  sub_825A18A8(ctx, base);
  ctx.r3 = kPlaceLayerSlot;
  ctx.r4 = 0;
  sub_824DBB98(ctx, base);
  if (guest::r32(ctx.r3) != 0) {
    ctx.r3 = kPlaceLayerDraw;
    ctx.r4 = kPlaceLayerArgument;
    ctx.r5 = kPlaceLayer;
    sub_824DF150(ctx, base);
  }
  ctx.r3 = 1;
}

// Closes the menu and the dialogue after an event: the event end (for the
// screen manager's current screens), map layer 0 (focus word 0 first), the
// dialogue window and the shared pop-up. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D76E8) {
  ctx.r3 = screens::kScreenManager;
  sub_826E2C18(ctx, base);
  guest::store_u32(base, kPopUpWord, 0);
  close_request(ctx, base, kTransitions[0], kTransitionDescriptor);
  close_dialogue_window(ctx, base);
  ctx.r3 = kPopUpFrames;
  sub_824C54F0(ctx, base);
  ctx.r3 = 1;
}

// Stops the scene's sounds: the sound-group stop of level 10, then the
// release of every voice outside the events 649-706. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D7800) {
  ctx.r3 = kKeptCategory;
  ctx.r4 = 0;
  sub_82669290(ctx, base);
  ctx.r3 = 5;
  sub_82669B48(ctx, base);
  ctx.r3 = 1;
}
