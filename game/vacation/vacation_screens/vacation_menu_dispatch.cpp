// The vacation menu screen's routines of the screen table: the per-frame
// dispatcher (message sequence 0, the return state of a finished message, the
// state handlers and the draw step), the two leave routines that tidy the
// scene track, the pop-up and the CharacterState bytes by the next screen, the
// transition and leave routines that close the menu's layers and the dialogue
// window, and the re-opening of layer 0. Each is called with r3 = the
// ScreenManager and answers r3 = 1. Main thread only, in the vacation task.
#include "core/items/items.h"
#include "ui/menu_screens/caption_slots.h"
#include "ui/screen_manager/scene_tracks.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_records/vacation_scene_state.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/vacation_menu_services.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::sign_extend;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kScreen4Button = 0x40;
constexpr uint32_t kMenuStateBit = 0x100, kReceivedStateBit = 0x200;
constexpr uint32_t kActivityState = 0x109, kFurtherItemsState = 0x10A;
constexpr uint32_t kLongTransitionStyle = 4;
constexpr int32_t kLongTransitionFrames = 90;

constexpr uint32_t kSpecialScreen = 0x82AA60DF;
constexpr uint8_t kNoSpecialScreen = 0xFE;
constexpr uint32_t kCharacterStates = 0x833B8520, kCharacterStateSize = 152;
constexpr uint32_t kTrackedCharacters = 4;
constexpr int32_t kNoConstraint = -1;

constexpr uint32_t kFirstUseFlag = 0x83971634;
constexpr uint32_t kEventCaption = 0x83DC9300;
constexpr uint32_t kCaptionX = 0x823EBDD0, kCaptionY = 0x821CE840, kCaptionScale = 0x8228BBA8;
constexpr uint32_t kSelectionCallback = 0x8259C0E0;
constexpr uint32_t kCallbackSlots = 4;
constexpr uint32_t kLastSelection = 28;  // selection stored on the way to screen 3

constexpr uint32_t kTextChannel0 = 0x833BC7B0, kTextChannel0Word = 0x833BC728;
constexpr uint32_t kLayerFrames = 8;

enum : uint32_t { kScreen1 = 1, kScreen3 = 3, kScreen4 = 4, kScreen6 = 6, kScreen7 = 7 };
enum : uint32_t { kScreen8 = 8, kScreen10 = 10, kScreen16 = 16, kScreen22 = 22 };
constexpr uint32_t kSceneFiberTask = 5, kPulseFiberTask = 12;

screens::ScreenManager& manager_at(uint8_t* base, uint32_t s) {
  return guest::at<screens::ScreenManager>(base, s);
}
uint32_t next_screen(const uint8_t* base, uint32_t s) {
  return load_u8(base, s + offsetof(screens::ScreenManager, next));
}

// The asset-group entry the vacation scene holds: -1 outside the vacation mode.
int32_t scene_entry(uint8_t* base) {
  return items::kGameMode(base).get() == items::kVacationMode ? scene_state(base).asset_slot : -1;
}

// Stores the vacation selection `code` for asset-group entry `entry`.
void store_selection(PPCContext& ctx, uint8_t* base, uint32_t code, int32_t entry) {
  ctx.r3 = code;
  ctx.r4 = sign_extend(entry);
  sub_8259BA60(ctx, base);
}

// Pushes the selection callback onto the screen manager's callback stack
// while it holds fewer than four; a full stack is left as it is.
void push_selection_callback(uint8_t* base, uint32_t s) {
  screens::ScreenManager& m = manager_at(base, s);
  const uint32_t n = m.wait_count;
  if (n >= kCallbackSlots) return;
  m.wait_handler[n] = kSelectionCallback;
  m.wait_argument[n] = 0;
  m.wait_done[n] = 0;
  m.wait_count = n + 1;
  m.wait_bits = m.wait_bits.get() | screens::kWaitHandlers;
}

void close_layer(PPCContext& ctx, uint8_t* base, uint32_t layer) {
  store_u32(base, ui::kCurrentLayer, layer);
  close_request(ctx, base, kTransitions[layer], kTransitionDescriptor);
}
void close_menu_layers(PPCContext& ctx, uint8_t* base) {
  close_layer(ctx, base, 0);
  close_layer(ctx, base, 1);
}

// The portrait element in variant 1, the transition waiting until it is shown.
void show_portrait(PPCContext& ctx, uint8_t* base) { sub_8259FE68(ctx, base); }

// The caption that ends the activity's event text: an empty request started
// in caption slot 0.
void end_event_caption(PPCContext& ctx, uint8_t* base) {
  auto& c = guest::at<captions::CaptionRequest>(base, kEventCaption);
  store_u32(base, kEventCaption, load_u32(base, kCaptionX));
  store_u32(base, kEventCaption + 4, load_u32(base, kCaptionY));
  c.backdrop_arg = 0;
  c.placement = 170;
  c.font = 2;
  c.backdrop = 0;
  c.backdrop2 = 0;
  c.blink = 0;
  c.byte14 = 0;
  c.freeze = 0;
  c.id = 0;
  store_u16(base, kEventCaption + 20, 0xFFFF);
  store_u32(base, kEventCaption + 24, load_u32(base, ui::kRestProgress));
  store_u32(base, kEventCaption + 28, load_u32(base, kCaptionScale));
  store_u32(base, kEventCaption + 32, load_u32(base, ui::kRestProgress));
  c.text = 0;
  ctx.r3 = kEventCaption;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824EFF48(ctx, base);
}

// The leave routine of the menu and its neighbours. Outside the last slot of
// a day the running scene track loses its camera constraint (and, for the
// menu's own leave, the special screen byte is cleared); the pop-up closes;
// the CharacterState bytes +10 are cleared unless the next screen is 4, or 1
// within a day. The menu's own leave also stops caption 0.
void leave_screen(PPCContext& ctx, uint8_t* base, uint32_t s, bool own_leave) {
  const bool last_slot = menu_slot_of_day(base) == 3;
  if (!last_slot) {
    const auto track = static_cast<uint32_t>(screens::scene_player(base).currentSlot.get());
    if (screens::scene_track_active(base, track))
      screens::scene_track_record(base, track).constraintMode = kNoConstraint;
    if (own_leave) store_u8(base, kSpecialScreen, kNoSpecialScreen);
  }
  close_menu_popup(ctx, base);
  const uint32_t next = next_screen(base, s);
  if (next != kScreen4 && !(next == kScreen1 && !last_slot)) {
    for (uint32_t k = 0; k < kTrackedCharacters; ++k)
      store_u8(base, kCharacterStates + kCharacterStateSize * k + 10, 0);
  }
  if (own_leave) {
    ctx.r3 = 0;
    sub_824F02D8(ctx, base);
  }
  ctx.r3 = 1;
}

}  // namespace

// Per-frame dispatcher of the vacation menu screen: r3 = ScreenManager, r4 =
// VacationScreenRecord. Nothing runs while a screen change or return is under
// way. Otherwise message sequence 0 steps; the frame in which it finishes
// enters the record's return state (0x207 reads as the main menu) with the
// screen-4 button latched; a frame with no message running steps the current
// state's handler (bit 0x100 first, then bit 0x200). Then the state's frame
// count grows and the screen is drawn. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DBB60) {
  const uint32_t s = r32(ctx.r3), record = r32(ctx.r4);
  const int32_t phase = manager_at(base, s).state;
  if (phase == screens::kStateChanging || phase == screens::kStateReturning) {
    ctx.r3 = 1;
    return;
  }
  {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t result = frame.local(0x50);
    ctx.r3 = 0;
    ctx.r4 = result;
    ctx.r5 = kMenuPad;
    sub_8259DED0(ctx, base);
    const uint32_t stepped = r32(ctx.r3);
    const uint32_t sequence = load_u32(base, result);
    if (stepped == 1 && sequence == 2) {
      VacationScreenRecord& r = menu_record(base, record);
      if (r.return_state.get() == kMenuNoState) r.return_state = kMenuMainMenu;
      ctx.r3 = load_u8(base, kMenuPad);
      sub_824FFF20(ctx, base);
      const uint32_t buttons = load_u32(base, r32(ctx.r3) + 8);
      menu_record(base, record).button_latch = (buttons & kScreen4Button) != 0 ? 1 : 0;
      enter_menu_state(ctx, base, record, menu_record(base, record).return_state, 1);
    } else if (sequence == 2) {
      const uint32_t state = menu_record(base, record).state;
      ctx.r3 = record;
      ctx.r4 = kMenuPad;
      if ((state & kMenuStateBit) != 0)
        sub_826DD590(ctx, base);
      else if ((state & kReceivedStateBit) != 0)
        sub_826DF1F0(ctx, base);
    }
  }
  VacationScreenRecord& r = menu_record(base, record);
  r.state_frames = r.state_frames.get() + 1;
  ctx.r3 = s;
  ctx.r4 = record;
  ctx.r5 = kMenuPad;
  sub_826DFEA0(ctx, base);
  ctx.r3 = 1;
}

// Leave routine of the vacation menu: r3 = ScreenManager. Besides the shared
// leave steps it clears the special screen byte within a day and stops
// caption 0. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DBFA0) { leave_screen(ctx, base, r32(ctx.r3), true); }

// Leave routine of the menu's neighbour screens: r3 = ScreenManager; the
// shared leave steps only. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DC458) { leave_screen(ctx, base, r32(ctx.r3), false); }

// Transition routine of the vacation menu: r3 = ScreenManager, r4 =
// VacationScreenRecord. A long transition (style 4) runs 90 frames; any
// other ends the event text of an activity (states 0x109 and 0x10A: the
// caption, and the selection of the place's activity unless an appointment
// is due) and re-selects the scene. Then both menu layers and the dialogue
// window close and the place sound ends. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DBC60) {
  const uint32_t s = r32(ctx.r3), record = r32(ctx.r4);
  store_u8(base, kFirstUseFlag, 0);
  const bool long_transition =
      manager_at(base, s).history_mode.get() == static_cast<int32_t>(kLongTransitionStyle);
  if (long_transition) {
    manager_at(base, s).duration = kLongTransitionFrames;
  } else {
    const uint32_t state = menu_record(base, record).state;
    if (state == kActivityState || state == kFurtherItemsState) {
      end_event_caption(ctx, base);
      sub_826CC6A8(ctx, base);
      if (r32(ctx.r3) == 0) {
        ctx.r3 = sign_extend(visit_state(base).place);
        ctx.r4 = sign_extend(menu_slot_of_day(base));
        ctx.r5 = 255;
        sub_826B8978(ctx, base);
        store_selection(ctx, base, r32(ctx.r3), 1 - scene_entry(base));
        push_selection_callback(base, s);
      }
    }
  }
  if (!long_transition) sub_826CF280(ctx, base);
  close_menu_layers(ctx, base);
  close_dialogue_window(ctx, base);
  sub_826E5238(ctx, base);
  ctx.r3 = 1;
}

// Leave routine that closes the menu's windows and acts by the next screen:
// r3 = ScreenManager. Screen 1 re-selects the scene; 7, 16 and 22 show the
// portrait; all but 6 close the dialogue window; 10 ends the scene and pulse
// fibers; 8 and 3 close layer 0 once more and show the portrait, and 3 also
// stores the selection 28 with its callback. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DC158) {
  const uint32_t s = r32(ctx.r3);
  const uint32_t next = next_screen(base, s);
  close_menu_layers(ctx, base);
  if (next == kScreen1) sub_826CF280(ctx, base);
  if (next == kScreen7 || next == kScreen16 || next == kScreen22) show_portrait(ctx, base);
  if (next != kScreen6) close_dialogue_window(ctx, base);
  if (next == kScreen10) {
    ctx.r3 = kSceneFiberTask;
    sub_8258CE60(ctx, base);
    ctx.r3 = kPulseFiberTask;
    sub_8258CE60(ctx, base);
    sub_826CF280(ctx, base);
    ctx.r3 = 1;
    return;
  }
  if (next == kScreen8 || next == kScreen3) {
    close_layer(ctx, base, 0);
    show_portrait(ctx, base);
    if (next == kScreen3) {
      store_selection(ctx, base, kLastSelection, scene_entry(base));
      push_selection_callback(base, s);
    }
  }
  ctx.r3 = 1;
}

// Opens the menu window (layer 0) again over eight frames and sets text
// channel 0 idle. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DC0B8) {
  store_u32(base, ui::kCurrentLayer, 0);
  auto& t = guest::at<ui::UiWindow>(base, kTransitions[0]);
  t.state = ui::kWindowOpening;
  t.delay = 0;
  const auto& callbacks = guest::at<ui::UiWindowCallbacks>(base, kTransitionDescriptor);
  if (const uint32_t open = callbacks.open; open != 0) {
    ctx.r3 = kTransitions[0];
    ctx.r4 = uint32_t{callbacks.argument};
    guest::call_indirect(ctx, base, open);
  }
  auto& opened = guest::at<ui::UiWindow>(base, kTransitions[0]);
  opened.frames = kLayerFrames;
  store_u32(base, kTransitions[0] + 16, load_u32(base, ui::kRestProgress));
  opened.counter = 1;
  store_u32(base, kTextChannel0, kChannelIdle);
  store_u32(base, kTextChannel0Word, 0);
  ctx.r3 = 1;
}
