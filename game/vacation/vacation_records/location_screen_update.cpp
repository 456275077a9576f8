// The per-frame update of the vacation location screen and its two leave
// routines. The update steps screen-state entry 0 while the text channels
// allow it, hands finished lines over to the menu's follow-up state and
// otherwise runs the location menu; the leave routines settle the main
// window, the pop-ups, the dialogue, the girl of the visit and the location
// sound by the screen that comes next.
#include "ui/text_messages/dialogue.h"
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_records/vacation_scene_state.h"
#include "vacation/vacation_records/vacation_visit_state.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u32;
using guest::load_u8;
using guest::store_u32;

constexpr uint32_t kPanelWord = 0x8397406C;
constexpr uint32_t kLocationSounds = 0x82B82E58;
constexpr uint32_t kLeaveBit = 0x40;
constexpr uint32_t kVisitGirlsCapacity = 8;  // the other girls at a place
constexpr uint32_t kMainWindowSlot = 18;

// The entry steps unless a text channel before the last is busy while the
// last is idle, which only a running screen change overrides.
bool entry_may_step(uint8_t* base) {
  return text_channels_idle(base) || channel_state(base, 3) != kChannelIdle ||
         screens::manager(base).state.get() == screens::kStateChanging;
}

void window_call(PPCContext& ctx, uint8_t* base, PPCFunc* f) {
  ctx.r3 = kMainWindowSlot;
  ctx.r4 = 8;
  ctx.r5 = 0;
  f(ctx, base);
}

// The girl of the visit as the menu chose her: the current girl, the one
// other girl at the place, or the highlighted one among them; a position
// past the list or a byte above 8 gives the current girl.
uint32_t chosen_visit_girl(PPCContext& ctx, uint8_t* base) {
  const VacationMenuWindow& w = menu_window(base);
  uint32_t g = kNoGirl;
  if (w.others_at_place == 0) {
    g = current_girl(ctx, base);
  } else if (w.others_at_place == 1) {
    g = w.visit_girls[0];
  } else if (w.second_highlight < kVisitGirlsCapacity) {
    g = load_u8(base, kMenuWindow + offsetof(VacationMenuWindow, visit_girls) + w.second_highlight);
  }
  return g > 8 ? current_girl(ctx, base) : g;
}

bool keeps_location_sound(uint32_t screen) {
  switch (screen) {
    case 2:
    case 3:
    case 5:
    case 7:
    case 9:
    case 11:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22: return true;
    default: return false;
  }
}

}  // namespace

void velra::game::vacation::close_request(PPCContext& ctx, uint8_t* base, uint32_t state,
                                          uint32_t descriptor) {
  ctx.r3 = state;
  ctx.r4 = descriptor;
  ctx.r5 = 8;
  ctx.r6 = 0;
  sub_824C41A0(ctx, base);
}

void velra::game::vacation::close_dialogue_window(PPCContext& ctx, uint8_t* base) {
  close_request(ctx, base, kDialogueWindow, kDialogueDescriptor);
}

// One frame of the location screen: r3 = ScreenManager, r4 = parameter
// record. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D2FC8) {
  const uint32_t manager = guest::r32(ctx.r3), params = guest::r32(ctx.r4);
  {
    VacationMenuWindow& w = menu_window(base);
    w.partner_spoke = w.partner_speaks;
  }
  const auto& stack = ui_text::dialogue_stack(base);
  const uint32_t window_state = stack.window.state;
  const uint8_t speaker = stack.speaker;
  bool speaks = (window_state == 1 || window_state == 2) && speaker != kNoGirl &&
                current_partner(ctx, base) == speaker;
  menu_window(base).partner_speaks = speaks ? 1 : 0;

  if (entry_may_step(base)) {
    store_u32(base, params + 8, load_u32(base, params + 8) + 1);
    menu_window(base).state_frames = menu_window(base).state_frames.get() + 1;
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t result = frame.local(0x50);
    ctx.r3 = 0;
    ctx.r4 = result;
    ctx.r5 = kMenuInput;
    sub_8259DED0(ctx, base);
    const uint32_t stepped = guest::r32(ctx.r3);
    const uint32_t state = load_u32(base, result);
    if (stepped == 1 && state == 2 && screens::screen_state_entry(base, 0).previous.get() == 1) {
      VacationMenuWindow& w = menu_window(base);
      if (w.follow_up_state == 0) w.follow_up_state = 1;
      ctx.r3 = load_u8(base, kMenuInput);
      sub_824FFF20(ctx, base);
      const uint32_t cast = guest::r32(ctx.r3);
      menu_window(base).leave = (load_u32(base, cast + 8) & kLeaveBit) != 0;
      change_menu_state(ctx, base, menu_window(base).follow_up_state, 1);
    } else if (stepped != 1 && state == 2) {
      ctx.r3 = manager;
      ctx.r4 = params;
      ctx.r5 = kMenuInput;
      sub_826D3948(ctx, base);
    }
  }
  ctx.r3 = manager;
  ctx.r4 = params;
  ctx.r5 = kMenuInput;
  sub_826C4738(ctx, base);
  ctx.r3 = 1;
}

// Leave routine: the main window by the next screen. r3 = ScreenManager;
// r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D3178) {
  const uint32_t next = load_u8(base, kNextScreen);
  if (next == 2 || next == 7 || next == 11) {
    ctx.r3 = 0;
    sub_824DA740(ctx, base);
    change_menu_state(ctx, base, menu_window(base).menu_state, 0);
  } else if (next == 4) {
    if (menu_window(base).menu_state == 7) {
      if (menu_window(base).pulse_value != 255) start_rising_pulse(menu_window(base));
      change_menu_state(ctx, base, 1, 0);
    }
    menu_window(base).pulse_value = 255;
    sub_826C5A80(ctx, base);
  } else {
    sub_826C5BD0(ctx, base);
  }
  ctx.r3 = 1;
}

// Leave routine: pop-ups, dialogue, the girl of the visit, window 18 and the
// location sound by the next screen. r3 = ScreenManager, r4 = parameter
// record; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D3270) {
  const uint32_t params = guest::r32(ctx.r4);
  store_u32(base, kPanelWord, 0);
  store_u32(base, kPopUpWord, 0);
  close_request(ctx, base, kTransitions[0], kTransitionDescriptor);
  store_u32(base, kPopUpWord, 1);
  close_request(ctx, base, kTransitions[1], kTransitionDescriptor);

  const uint32_t next = load_u8(base, kNextScreen);
  if (next == 2 || next == 7) {
    guest::store_u8(base, params + 72, static_cast<uint8_t>(chosen_visit_girl(ctx, base)));
    ctx.r3 = next;
    sub_8259FE68(ctx, base);
    close_dialogue_window(ctx, base);
  } else if (next == 11) {
    ctx.r3 = 11;
    sub_8259FE68(ctx, base);
  } else if (next == 23) {
    window_call(ctx, base, sub_824C4258);
  } else {
    ctx.r3 = next;
    sub_826E3E18(ctx, base);
    if (guest::r32(ctx.r3) != 0)
      window_call(ctx, base, sub_824C4258);
    else if (next == 4)
      window_call(ctx, base, sub_824C42E0);
  }

  if (keeps_location_sound(next)) {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t parameter = frame.local(0x50);
    store_u32(base, parameter, 15);
    ctx.r3 = screens::kSoundManager(base).get();
    ctx.r4 = 0;
    ctx.r5 = load_u32(base, kLocationSounds + 4 * scene_state(base).scene_code);
    ctx.r6 = guest::sign_extend(-2);
    ctx.r7 = guest::sign_extend(-1);
    ctx.r8 = guest::sign_extend(-2);
    ctx.r9 = parameter;
    sub_82667B00(ctx, base);
  }
  ctx.r3 = 1;
}
