// The backdrop picture of the online menus, held in 2D resource slot 18:
// the menu screens' enter and leave routines that (re)load it while the
// online task fiber waits frame by frame, the enter routine that only resets
// the caption bar and the leave routine that is the common leave step.
#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/backdrop_load.h"
#include "online/lobby_screens/online_screen.h"
#include "online/lobby_screens/session_screens.h"
#include "sound/sound_manager/sound_records.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/menu_screens/caption_slots.h"
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

namespace d2 = drawing_2d;

constexpr uint32_t kBackdropSlot = 18;
constexpr uint32_t kBackdropChoice = 0x834A3250;  // bit 0 picks one of two pictures
constexpr uint32_t kBackdropBuffer = 0x82BFC8B8;  // word: the buffer the picture goes to
constexpr uint32_t kLoadMode = 5;
constexpr uint32_t kGameFlowMode = 0x833B7450;  // byte; 2 reloads the backdrop at enter
constexpr uint32_t kLeaveByte = 0x833B74B1;     // cleared when the menus are left
constexpr uint32_t kSessionStartScreen = 0x82E294B0;
constexpr uint32_t kMenuPrompts = 0x82E282E0;
constexpr uint32_t kMenuSettingsMode = 9;

// The UI text layer's draw descriptor, reset and drawn empty on a back
// transition, and its image constants.
constexpr uint32_t kTextDraw = 0x83DC9300;
constexpr uint32_t kTextX = 0x823EBDD0, kTextY = 0x821CE840;
constexpr uint32_t kTextZero = 0x823E9434, kTextScale = 0x8228BBA8;

void reset_text_draw(PPCContext& ctx, uint8_t* base) {
  auto& d = guest::at<captions::CaptionRequest>(base, kTextDraw);
  d.x = guest::load_f32(base, kTextX);
  d.y = guest::load_f32(base, kTextY);
  d.backdrop_arg = 0;
  d.placement = 0xAA;
  d.font = 2;
  d.backdrop = d.backdrop2 = d.blink = d.byte14 = d.freeze = 0;
  d.id = 0;
  d.display = -1;
  d.spacing = guest::load_f32(base, kTextZero);
  d.scale = guest::load_f32(base, kTextScale);
  d.vscale = guest::load_f32(base, kTextZero);
  d.text = 0;
  ctx.r3 = kTextDraw;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824EFF48(ctx, base);
}

}  // namespace

// Backdrop load, first half: the picture chosen, the slot's old content
// released, the slot bound to the backdrop buffer and the load queued.
// A slot without pictures (count 0 would give index 0xFFFF) is not loaded,
// and a load the queue refused is not waited for: false.
bool start_backdrop(PPCContext& ctx, uint8_t* base) {
  d2::Resource2DSlotInfo& info = d2::slot_info(base, kBackdropSlot);
  const uint32_t count = info.variant_count;
  if (count == 0) return false;
  const uint32_t choice = guest::load_u32(base, kBackdropChoice) & 1;
  info.variant = static_cast<uint16_t>(choice < count ? choice : count - 1);
  const uint32_t id = d2::slot_resource_id(base, kBackdropSlot);
  d2::unload_slot(ctx, base, kBackdropSlot);
  const uint32_t buffer = guest::load_u32(base, kBackdropBuffer);
  d2::slot_record(base, kBackdropSlot).content = buffer;
  ctx.r3 = buffer;
  ctx.r4 = kBackdropSlot;
  sub_824DC0C0(ctx, base);
  d2::count_2d_load(base);
  ctx.r3 = id;
  ctx.r4 = buffer;
  ctx.r5 = kLoadMode;
  ctx.r6 = 0;
  sub_82669FF8(ctx, base);
  if (sound_manager::load_accepted(id, ctx.r3)) return true;
  // Refused by the queue: the picture never arrives and is not waited for.
  d2::uncount_2d_load(base);
  return false;
}

// Backdrop load, second half: one frame after another until the picture
// has arrived, then the slot's content registered once.
void finish_backdrop(PPCContext& ctx, uint8_t* base) {
  for (;;) {
    ctx.r3 = d2::slot_resource_id(base, kBackdropSlot);
    ctx.r4 = d2::slot_record(base, kBackdropSlot).content.get();
    sub_8266A0B0(ctx, base);
    if (guest::r32(ctx.r3) != 0) break;
    flow::wait_one_frame(ctx, base, false);
  }
  if (guest::load_u32(base, d2::slot_refs(base, kBackdropSlot)) != 0) return;
  ctx.r3 = kBackdropSlot;
  sub_824DC1C8(ctx, base);
  d2::uncount_2d_load(base);
}

}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Leave handler of a menu screen r3 that brings the menus' backdrop back:
// the shared leave handler, the scene or event still shown stopped and
// ended, the backdrop reloaded (on a back transition the text layer's
// descriptor is reset and drawn empty meanwhile, and the secondary script
// fiber is waited for unless the session start screen follows), the effect
// display stopped and the settings block put into mode 9.
PPC_FUNC_IMPL(__imp__sub_82561620) {
  sub_8255C1A8(ctx, base);
  if (minigame::kEventActive(base) != 0) {
    // The table has eight entries; another id has no stop routine.
    const uint32_t event = minigame::kCurrentEvent(base);
    if (event < minigame::kEventCount) {
      guest::call_indirect(ctx, base,
                           guest::load_u32(base, minigame::kEventEntryTable + 16 * event + 8));
    }
    sub_824FE430(ctx, base);
  }
  const bool loading = start_backdrop(ctx, base);
  const bool back = screen_stack(base).pending_kind == kBackTransition;
  if (back) reset_text_draw(ctx, base);
  if (loading) finish_backdrop(ctx, base);
  if (back && screen_stack(base).pending_next != kSessionStartScreen) sub_8255B4B0(ctx, base);
  ctx.r3 = 0;
  sub_824F02D8(ctx, base);
  guest::store_u8(base, kLeaveByte, 0);
  ctx.r3 = kMenuSettingsMode;
  sub_82507FC8(ctx, base);
}

// Leave routine r3 that is the common leave step alone.
PPC_FUNC_IMPL(__imp__sub_82561EC8) { sub_8255C608(ctx, base); }

// Enter of a menu screen r3: the menu family's enter; in game-flow mode 2
// the backdrop is reloaded and the secondary script fiber waited for, else
// UI window slot 1 is re-opened. Then no help text and no prompt lists, and
// the menus' timer starts (length 60).
PPC_FUNC_IMPL(__imp__sub_82562200) {
  sub_82561D98(ctx, base);
  if (guest::load_u8(base, kGameFlowMode) != 2) {
    ctx.r3 = 30;
    sub_824D6BC8(ctx, base);
  } else {
    if (start_backdrop(ctx, base)) finish_backdrop(ctx, base);
    sub_8255B4B0(ctx, base);
  }
  clear_caption(ctx, base, 0);
  start_wait_timer(ctx, base);
}

// Enter of a menu screen r3 without the backdrop: the menu family's enter,
// no help text and the menus' prompt list, then the wait for the secondary
// script fiber.
PPC_FUNC_IMPL(__imp__sub_825626A8) {
  sub_82561D98(ctx, base);
  clear_caption(ctx, base, kMenuPrompts);
  sub_8255B4B0(ctx, base);
}
