// The per-frame step of the location screen's main window: a state machine of
// thirteen menu states kept in the window record's state byte. Every call
// draws the window's command list and runs the current state once: the place
// cursor, the command lists of a place, the greeting and event lines, the
// acknowledge after a talk, the night choice, the item choice and the two
// visit presets. A state turns the player's choice into a change of screen, a
// change of menu state (always through the state-change routine, which runs
// the leave and enter actions), queued dialogue lines with their follow-up
// state, or presets of the visit the next screen plays. The states are one
// table walked by the frame step; the command codes of a place are one table
// of actions walked by one engine. Runs on the game-flow fiber of the main
// thread and never waits.
#include <array>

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
using guest::store_u8;

constexpr uint32_t kListA = 0x833B93D8;         // command list drawn every frame
constexpr uint32_t kListB = kListA + 232;       // second list of a place's commands
constexpr uint32_t kAvailability = 0x83974F50;  // per place: 0 not offered, 2 open
constexpr uint32_t kPlaces = 14;
constexpr uint32_t kUnitVolume = 0x82063DE0;
constexpr uint32_t kRefusedSound = 61;  // a literal event id, not a table offset
constexpr uint32_t kLeaveBit = 0x40, kNextPlaceBit = 0x8000, kPreviousPlaceBit = 0x4000;
constexpr uint32_t kEntryRecord = 0x83DC8FD0;     // DialogueEntry of a free text
constexpr uint32_t kGreetingLines = 0x83DCBC04;   // two u32 line ids
constexpr uint32_t kEventLineTable = 0x82AAE208;  // u16 line ids of the events 2 to 4
constexpr uint32_t kRandomPlaces = 0x82E71F78;    // four u32 places of a random visit
constexpr uint32_t kVisitPreset = 0x83975860;     // +48 kind, +49 girl, +52 place
constexpr uint32_t kPlace11Codes = 0x82AB114C;    // scene code by time of day 0-2
constexpr uint32_t kNightCodes = 0x82AB1180;      // scene code by night choice 0-4
constexpr uint32_t kDefaultNightChoices = 0x82AB0FE0;
constexpr uint32_t kNamesFirstLanguage = 0x82C0ABA8, kNamesOtherLanguages = 0x82C0ABD0;
constexpr uint32_t kRemarkNear = 0x82E5DDAC, kRemarkFar = 0x82E5DDF4;  // by language
constexpr uint32_t kNoEvent = 0xFFFFFFFF;
constexpr uint8_t kNoChoice = 4;  // night choice of no girl; the last night code
constexpr uint8_t kNarrator = 6;  // speaker column of the event lines
constexpr uint32_t kAcceptFrames = 15;
constexpr uint32_t kCommandSlots = sizeof(VacationMenuWindow::commands);
constexpr uint32_t kColourRows = 0x83C0ED30;  // 16-byte rows of four floats
constexpr uint32_t kColourA = 0x823E9434, kColourB = 0x82200B40;
constexpr uint32_t kColourC = 0x82063DE0, kColourD = 0x823ECA00;
constexpr uint32_t kSceneRequestWord = 0x839715F4;

// What one frame of the step works with.
struct MenuFrame {
  uint32_t manager;  // ScreenManager (r3)
  uint32_t params;   // the screen's VacationVisitState (r4)
  int32_t slot;      // time slot, signed
  int32_t time;      // its remainder modulo 4, the sign following the slot
  uint32_t event;    // pending event id of this slot and screen, -1 none
};

VacationVisitState& params_of(uint8_t* base, const MenuFrame& f) {
  return guest::at<VacationVisitState>(base, f.params);
}

// ---- Shared sequences ----

void change_screen(PPCContext& ctx, uint8_t* base, uint32_t screen) {
  auto& m = screens::manager(base);
  if (m.history_mode.get() != 4) m.history_mode = 0;
  ctx.r3 = screen;
  sub_825A15D8(ctx, base);
}

void play_sound(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  ctx.r3 = screens::kSoundManager(base).get();
  ctx.r4 = load_u32(base, screens::kMenuSoundTable(base).get() + offset);
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kUnitVolume);
  sub_82666EB0(ctx, base);
}

void play_refused_sound(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = screens::kSoundManager(base).get();
  ctx.r4 = kRefusedSound;
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kUnitVolume);
  sub_82666DA0(ctx, base);
}

// The current girl's night choice: 4 without a current girl 0 to 8.
uint32_t night_choice(PPCContext& ctx, uint8_t* base) {
  const uint32_t g = current_girl(ctx, base);
  return g < kGirls ? profile(base, g).status : kNoChoice;
}

bool pressed(PPCContext& ctx, uint8_t* base, PPCFunc* test) {
  ctx.r3 = kMenuInput;
  test(ctx, base);
  return guest::r32(ctx.r3) == 1;
}
bool confirm(PPCContext& ctx, uint8_t* base) { return pressed(ctx, base, sub_824C75F8); }
bool back(PPCContext& ctx, uint8_t* base) { return pressed(ctx, base, sub_824C7648); }

// The "went down" word of the menu's pad.
uint32_t pad_buttons(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = load_u8(base, kMenuInput);
  sub_824FFF20(ctx, base);
  return load_u32(base, guest::r32(ctx.r3) + 8);
}

int32_t list_position(PPCContext& ctx, uint8_t* base, uint32_t list) {
  ctx.r3 = list;
  sub_824C4B80(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

bool list_step(PPCContext& ctx, uint8_t* base, uint32_t list) {
  ctx.r3 = list;
  ctx.r4 = kMenuInput;
  ctx.r5 = 1;
  sub_8259CF40(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

// The availability byte of a place; a place outside the fourteen is not
// offered (the array has no byte for it).
uint32_t availability(uint8_t* base, int32_t place) {
  if (place < 0 || place >= static_cast<int32_t>(kPlaces)) return 0;
  return load_u8(base, kAvailability + static_cast<uint32_t>(place));
}

uint32_t random_word(PPCContext& ctx, uint8_t* base) {
  sub_8273FA10(ctx, base);
  return guest::r32(ctx.r3);
}

// Pushes a free text on the dialogue stack with the stack's default speaker.
void push_text(PPCContext& ctx, uint8_t* base, uint32_t text) {
  auto& e = guest::at<ui_text::DialogueEntry>(base, kEntryRecord);
  e.text = text;
  e.speaker = ui_text::dialogue_stack(base).speaker;
  e.voice = -1;
  ctx.r3 = kEntryRecord;
  sub_824D9588(ctx, base);
}

// ---- One engine for the choices that leave a state ----

enum class Partner : uint8_t { kKeep, kNone, kCurrent };
constexpr int8_t kKeep = -1;
constexpr int8_t kModeByHighlight = -2;  // screen 7 mode 1 when a second-list girl is highlighted
constexpr int8_t kByPartner = -2;        // one participant without a partner, else two

// A choice: presets of the visit and of the activity for screen 16, then a
// menu state change or a change of screen, with its sound before or after.
struct MenuAction {
  int8_t screen = kKeep;
  int8_t state = kKeep;
  int8_t screen7_mode = kKeep;
  int8_t visit_kind = kKeep;
  int8_t activity = kKeep;
  int8_t participants = kKeep;
  Partner partner = Partner::kKeep;
  uint16_t sound = 0;  // byte offset in the sound table, 0 = none
  bool sound_first = false;
};

void run_action(PPCContext& ctx, uint8_t* base, const MenuAction& a) {
  VacationMenuWindow& w = menu_window(base);
  if (a.screen7_mode == kModeByHighlight)
    w.screen7_mode = w.second_highlight != 0 ? 1 : 0;
  else if (a.screen7_mode != kKeep)
    w.screen7_mode = static_cast<uint8_t>(a.screen7_mode);
  if (a.visit_kind != kKeep) w.visit_kind = static_cast<uint8_t>(a.visit_kind);
  if (a.activity != kKeep) scene_state(base).activity = static_cast<uint32_t>(a.activity);
  if (a.partner == Partner::kNone) scene_state(base).partner = kNoGirl;
  if (a.partner == Partner::kCurrent)
    scene_state(base).partner = static_cast<uint8_t>(current_partner(ctx, base));
  if (a.participants == kByPartner)
    scene_state(base).participants = scene_state(base).partner == kNoGirl ? 1 : 2;
  else if (a.participants != kKeep)
    scene_state(base).participants = static_cast<uint32_t>(a.participants);
  if (a.sound != 0 && a.sound_first) play_sound(ctx, base, a.sound);
  if (a.state != kKeep)
    change_menu_state(ctx, base, static_cast<uint32_t>(a.state), 0);
  else if (a.screen != kKeep)
    change_screen(ctx, base, static_cast<uint32_t>(a.screen));
  if (a.sound != 0 && !a.sound_first) play_sound(ctx, base, a.sound);
}

constexpr MenuAction kToNight{.screen = 5, .sound = 128};
constexpr MenuAction kLeaveScreen{.screen = 4, .sound = 244};
constexpr MenuAction kBackToPlaces{.state = 1, .sound = 8};

// The command codes 0 to 11 of a place's command list.
constexpr std::array<MenuAction, 12> kCommands{{
    {.screen = 7, .screen7_mode = kModeByHighlight, .sound = 120},
    {.screen = 11, .sound = 124},
    {.screen = 2, .visit_kind = 0, .sound = 120},
    {.state = 4, .visit_kind = 1, .sound = 120},
    {},
    {.screen = 16, .activity = 3, .participants = 2, .sound = 124, .sound_first = true},
    {.screen = 16, .activity = 4, .participants = 1, .partner = Partner::kNone, .sound = 124},
    {.screen = 16, .activity = 0, .participants = kByPartner, .sound = 124},
    {.screen = 16, .activity = 2, .participants = 2, .sound = 124},
    {.screen = 16, .activity = 1, .participants = 2, .sound = 124},
    {.screen = 7, .screen7_mode = 2, .sound = 120},
    {.screen = 7, .screen7_mode = 3, .sound = 120},
}};

// The command code at list record A's position; -1 past the code slots.
int32_t command_code(PPCContext& ctx, uint8_t* base) {
  const int32_t q = list_position(ctx, base, kListA);
  if (q < 0 || q >= static_cast<int32_t>(kCommandSlots)) return -1;
  return menu_window(base).commands[q];
}

// ---- State 1: place selection ----

bool first_group_place(int32_t p) { return (p >= 0 && p <= 3) || p == 5 || p == 10; }

void confirm_place(PPCContext& ctx, uint8_t* base, const MenuFrame& f) {
  const int32_t p = params_of(base, f).place;
  VacationMenuWindow& w = menu_window(base);
  w.chosen_place = static_cast<uint32_t>(p);
  if (availability(base, p) != 2) {
    play_refused_sound(ctx, base);
    return;
  }
  if (first_group_place(p)) {
    // The others there, listed into the window's four-byte visit field: the
    // count is all of them, the field takes the first four.
    const uint32_t n =
        list_girls_at_location(ctx, base, static_cast<uint32_t>(p),
                               kMenuWindow + offsetof(VacationMenuWindow, visit_girls),
                               sizeof(VacationMenuWindow::visit_girls));
    menu_window(base).others_at_place = static_cast<uint8_t>(n);
    if (n > 2) return;
    if (f.event == 7)
      run_action(ctx, base,
                 n == 2 ? MenuAction{.screen = 11, .sound = 124}
                        : MenuAction{.screen = 7, .screen7_mode = 0, .sound = 120});
    else if (f.event == 6)
      run_action(ctx, base,
                 {.screen = 16,
                  .activity = 0,
                  .participants = 2,
                  .partner = Partner::kCurrent,
                  .sound = 124});
    else
      run_action(ctx, base, {.state = 2, .sound = 120});
  } else if (p == 4) {
    run_action(ctx, base,
               f.event == 5 ? MenuAction{.screen = 23, .sound = 124}
                            : MenuAction{.state = 10, .sound = 120});
  } else if (p == 11) {
    run_action(ctx, base, kToNight);
  } else {
    run_action(ctx, base, {.screen = static_cast<int8_t>(p == 13 ? 9 : 3), .sound = 128});
  }
}

// Up to fourteen passes of the cursor over the places; a move keeps going
// in its direction over places that are not offered. Returns the place the
// passes ended on.
uint32_t move_cursor(PPCContext& ctx, uint8_t* base, const MenuFrame& f) {
  VacationVisitState& v = params_of(base, f);
  for (uint32_t pass = 0; pass < kPlaces; ++pass) {
    const uint32_t old = v.cursor_place.get();
    ctx.r3 = old;
    ctx.r4 = kPlaces;
    ctx.r5 = kMenuInput;
    sub_825A1E48(ctx, base);
    const uint32_t moved = guest::r32(ctx.r3) & 0xFFFF;
    params_of(base, f).cursor_place = static_cast<uint16_t>(moved);
    if (moved == old && f.time != 3) {
      const uint32_t buttons = pad_buttons(ctx, base);
      if (buttons & kNextPlaceBit)
        params_of(base, f).cursor_place =
            static_cast<uint16_t>(moved + 1 == kPlaces ? 0 : moved + 1);
      else if (buttons & kPreviousPlaceBit)
        params_of(base, f).cursor_place =
            static_cast<uint16_t>(moved == 0 ? kPlaces - 1 : moved - 1);
    }
    if (availability(base, params_of(base, f).cursor_place.get()) != 0) break;
  }
  return params_of(base, f).cursor_place.get();
}

void show_place(PPCContext& ctx, uint8_t* base, const MenuFrame& f, uint32_t ended) {
  VacationVisitState& v = params_of(base, f);
  const uint32_t c = v.cursor_place.get();
  if (c == v.shown_place.get()) return;
  v.cursor_frames = 0;
  v.shown_place = static_cast<uint16_t>(c);
  v.place = static_cast<int8_t>(c);
  ctx.r3 = guest::sign_extend(static_cast<int8_t>(c));
  ctx.r4 = guest::sign_extend(f.time);
  ctx.r5 = 255;
  sub_826B8978(ctx, base);
  request_location_scene(ctx, base, guest::r32(ctx.r3));
  play_sound(ctx, base, 108);
  set_colour_row(base, 0, true);
  for (uint32_t row = 1; row < 4; ++row) set_colour_row(base, row, false);
  if (ended == 4) set_colour_row(base, 4, false);
}

void place_selection(PPCContext& ctx, uint8_t* base, const MenuFrame& f) {
  if (f.time == 3 && night_choice(ctx, base) != 0) return run_action(ctx, base, kToNight);
  if (confirm(ctx, base)) return confirm_place(ctx, base, f);
  if (pad_buttons(ctx, base) & kLeaveBit) return run_action(ctx, base, kLeaveScreen);
  // A pending event freezes the cursor; what it shows is still brought up.
  const uint32_t ended = f.event == kNoEvent ? move_cursor(ctx, base, f) : kPlaces;
  show_place(ctx, base, f, ended);
}

// ---- States 2 and 10: the command lists ----

void command_list(PPCContext& ctx, uint8_t* base, const MenuFrame&) {
  if (back(ctx, base)) return run_action(ctx, base, kBackToPlaces);
  list_step(ctx, base, kListB);
  const VacationMenuWindow& w = menu_window(base);
  const uint32_t n = w.others_at_place;
  const uint32_t row_base = n != 0 ? 2 : 0;
  bool highlight = true;
  if (n == 0) {
    ctx.r3 = w.chosen_place.get();
    sub_826D1D30(ctx, base);
    highlight = guest::r32(ctx.r3) == 1;
  }
  if (highlight) {
    const int32_t q = list_position(ctx, base, kListB);
    if (q != menu_window(base).second_highlight) {
      set_colour_row(base, row_base + menu_window(base).second_highlight, false);
      play_sound(ctx, base, 112);
      const int32_t now = list_position(ctx, base, kListB);
      menu_window(base).second_highlight = static_cast<uint8_t>(now);
      set_colour_row(base, row_base + static_cast<uint8_t>(now), true);
      return;
    }
  }
  if (confirm(ctx, base)) {
    const int32_t code = command_code(ctx, base);
    if (code >= 0 && code < static_cast<int32_t>(kCommands.size()))
      run_action(ctx, base, kCommands[static_cast<uint32_t>(code)]);
    return;
  }
  if (list_step(ctx, base, kListA)) play_sound(ctx, base, 116);
}

void place4_list(PPCContext& ctx, uint8_t* base, const MenuFrame&) {
  if (back(ctx, base)) return run_action(ctx, base, kBackToPlaces);
  if (!confirm(ctx, base)) return;
  const int32_t code = command_code(ctx, base);
  if (code == 0) run_action(ctx, base, {.screen = 7, .sound = 124});
  if (code == 4) run_action(ctx, base, {.screen = 23, .sound = 120});
}

// ---- States 3 to 9 and 11 to 13: dialogue and visits ----

void wait_state(PPCContext&, uint8_t*, const MenuFrame&) {}

void item_choice(PPCContext& ctx, uint8_t* base, const MenuFrame&) {
  ctx.r3 = 1;  // the inventory's message entry
  sub_826E5928(ctx, base);
  if (guest::r32(ctx.r3) != 1) return;
  ctx.r3 = 0;
  sub_826E5AA8(ctx, base);
  if ((guest::r32(ctx.r3) & 0xFFFF) == 0xFFFF)
    change_menu_state(ctx, base, 2, 0);
  else
    change_screen(ctx, base, 2);
}

// The remark naming girl d after the greeting pair, by her night choice.
void push_remark(PPCContext& ctx, uint8_t* base, uint32_t d) {
  const uint32_t choice = d < kGirls ? profile(base, d).status : kNoChoice;
  const uint32_t lang = save_language(base);
  const uint32_t names = lang == 0 ? kNamesFirstLanguage : kNamesOtherLanguages;
  const uint32_t formats = choice <= 3 ? kRemarkNear : kRemarkFar;
  ctx.r3 = kMessageBuffer;
  ctx.r4 = load_u32(base, formats + 4 * lang);
  ctx.r5 = load_u32(base, names + 4 * (d >= 10 ? 0 : d));
  sub_82781950(ctx, base);
  push_text(ctx, base, kMessageBuffer);
}

void greeting(PPCContext& ctx, uint8_t* base, const MenuFrame& f) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t speakers = frame.local(0x50);
  store_u8(base, speakers, kNoGirl);
  for (uint32_t k = 1; k < 5; ++k) store_u8(base, speakers + k, 0);
  const uint32_t partner = current_partner(ctx, base);
  const uint32_t g = current_girl(ctx, base);
  // Only girls 0 to 8 have a byte of their own.
  const uint32_t named = g < kGirls ? records::game_state(base).greeting_girl[g] : kNoGirl;
  if (f.slot <= 0) return change_menu_state(ctx, base, 1, 0);

  VacationMenuWindow& w = menu_window(base);
  uint32_t lines[2] = {164, 0};
  uint32_t count = 1;
  int32_t remark_girl = -1;
  auto coin = [&] { return 1 - (random_word(ctx, base) & 1); };
  switch (f.time) {
    case 3: lines[0] = night_choice(ctx, base) == 0 ? 105 : 147 + coin(); break;
    case 0:
      if (partner != kNoGirl) {
        lines[0] = 160;
        store_u8(base, speakers, static_cast<uint8_t>(partner));
      } else if (named == kNoGirl) {
        lines[0] = 149 + coin();
      } else {
        remark_girl = static_cast<int32_t>(named);
      }
      break;
    case 1:
      if (w.greeting2 != 0) {
        remark_girl = static_cast<uint8_t>(w.greeting2 - 1);
        menu_window(base).greeting2 = 0;
      }
      break;
    default: break;
  }
  if (remark_girl >= 0) {
    lines[0] = 162;
    lines[1] = 163;
    count = 2;
  }
  store_u32(base, kGreetingLines, lines[0]);
  store_u32(base, kGreetingLines + 4, lines[1]);
  if (lines[0] != 160) {
    const auto speaker = static_cast<uint8_t>(current_girl(ctx, base));
    for (uint32_t k = 0; k < count; ++k) store_u8(base, speakers + k, speaker);
  }
  const bool events_follow = menu_window(base).greeting1 != 0;
  menu_window(base).follow_up_state = events_follow ? 6 : lines[0] == 105 ? 11 : 1;
  ctx.r3 = 0;
  ctx.r4 = kGreetingLines;
  ctx.r5 = speakers;
  ctx.r6 = count;
  sub_8259E1D0(ctx, base);
  auto& entry = screens::screen_state_entry(base, 0);
  entry.keep_window = 1;
  entry.wait_mode = lines[0] == 105 && !events_follow ? 0 : 1;
  // The remark follows the two lines on the stack.
  if (remark_girl >= 0) push_remark(ctx, base, static_cast<uint32_t>(remark_girl));
}

void event_texts(PPCContext& ctx, uint8_t* base, const MenuFrame& f) {
  menu_window(base).greeting1 = 0;
  ctx.r3 = kMessageBuffer;
  ctx.r4 = 1;
  sub_826CC268(ctx, base);
  if (const uint32_t text = guest::r32(ctx.r3); text != 0) {
    reset_line_entry(ctx, base, 0);
    push_text(ctx, base, text);
    auto& entry = screens::screen_state_entry(base, 0);
    entry.keep_window = 1;
    entry.wait_mode = 1;
    menu_window(base).follow_up_state = 6;
    return;
  }
  VacationMenuWindow& w = menu_window(base);
  const auto k = static_cast<int32_t>(w.entry_event.get());
  if (k >= 5 && k <= 7) {
    change_menu_state(ctx, base, 8, 0);
    menu_window(base).entry_event = kNoEvent;
  } else if (k >= 2 && k <= 4) {
    change_menu_state(ctx, base, 9, 0);
    menu_window(base).entry_event = kNoEvent;
  } else if (k == 8) {
    change_menu_state(ctx, base, 5, 0);
  } else if (f.time == 3 && night_choice(ctx, base) == 0) {
    // The girl first: her look-up answers in r3.
    const uint32_t girl = current_girl(ctx, base);
    ctx.r3 = kMenuWindow;
    ctx.r4 = 11;
    ctx.r5 = 105;
    ctx.r6 = girl;
    sub_826D6450(ctx, base);
    screens::screen_state_entry(base, 0).wait_mode = 0;
  } else {
    change_menu_state(ctx, base, 1, 1);
  }
}

void acknowledge(PPCContext& ctx, uint8_t* base, const MenuFrame&) {
  if (confirm(ctx, base)) {
    close_dialogue_window(ctx, base);
    change_menu_state(ctx, base, 1, 0);
    play_sound(ctx, base, 120);
  } else if (pad_buttons(ctx, base) & kLeaveBit) {
    change_screen(ctx, base, 4);
    close_dialogue_window(ctx, base);
    play_sound(ctx, base, 244);
  }
}

void return_lines(PPCContext& ctx, uint8_t* base, const MenuFrame& f) {
  ctx.r3 = load_u8(base, f.manager + 1);
  sub_826D36D8(ctx, base);
  menu_window(base).follow_up_state = 1;
}

// The lines of the events 2 to 4: {event, first line offset, lines}.
struct EventLineRow {
  uint32_t event, offset, count;
};
constexpr std::array<EventLineRow, 3> kEventLineRows{{{2, 0, 2}, {3, 4, 3}, {4, 12, 2}}};

void event_lines(PPCContext& ctx, uint8_t* base, const MenuFrame& f) {
  ctx.r3 = guest::sign_extend(f.slot);
  ctx.r4 = load_u8(base, kCurrentScreen);
  sub_826CC098(ctx, base);
  const uint32_t e = guest::r32(ctx.r3);
  for (const EventLineRow& row : kEventLineRows) {
    if (row.event != e) continue;
    screens::clear_screen_state_counters(screens::screen_state_entry(base, 0));
    ctx.r3 = 0;
    ctx.r4 = 1;
    sub_8259E330(ctx, base);
    auto& stack = ui_text::dialogue_stack(base);
    stack.depth = 0;
    stack.entry = 0;
    for (uint32_t i = 0; i < row.count; ++i) {
      ctx.r3 = 0;
      ctx.r4 = guest::load_u16(base, kEventLineTable + row.offset + 2 * i);
      ctx.r5 = kNarrator;
      sub_8259E2B8(ctx, base);
    }
  }
  menu_window(base).follow_up_state = 1;
}

// The scene of the night choice w, or of place 11 by the time of day.
uint32_t night_scene_code(uint8_t* base, const MenuFrame& f, uint32_t w) {
  if (f.time == 3) return load_u8(base, kNightCodes + (w < kNoChoice ? w : kNoChoice));
  return load_u8(base, kPlace11Codes + static_cast<uint32_t>(f.time < 0 ? 0 : f.time));
}

void night_choice_state(PPCContext& ctx, uint8_t* base, const MenuFrame& f) {
  VacationMenuWindow& w = menu_window(base);
  if (w.state_frames.get() >= kAcceptFrames && night_choice(ctx, base) != 0 && confirm(ctx, base)) {
    menu_window(base).chosen_place = static_cast<uint32_t>(int32_t{params_of(base, f).place});
    return run_action(ctx, base, kToNight);
  }
  const uint32_t g = current_girl(ctx, base);
  if (night_choice(ctx, base) == 0) {
    profile(base, g).status = load_u8(base, kDefaultNightChoices + g);
    request_location_scene(ctx, base, night_scene_code(base, f, night_choice(ctx, base)));
    menu_window(base).pulse_value = 255;
  }
  const auto index = static_cast<uint8_t>(night_choice(ctx, base) - 1);
  ctx.r3 = index;
  ctx.r4 = 3;
  ctx.r5 = kMenuInput;
  sub_825A1E48(ctx, base);
  const uint32_t chosen = guest::r32(ctx.r3);
  if (chosen == index) return;
  play_sound(ctx, base, 196);
  if (g < kGirls) profile(base, g).status = static_cast<uint8_t>(chosen + 1);
  request_location_scene(ctx, base, night_scene_code(base, f, night_choice(ctx, base)));
}

void mark_events_done(uint8_t* base) {
  for (uint8_t& done : records::game_state(base).event_done) done = 1;
}

// The visit settled by state 12 or 13 goes to screen 2 with one girl.
void preset_visit(uint8_t* base, const MenuFrame& f, bool shown_too) {
  VacationMenuWindow& w = menu_window(base);
  VacationVisitState& v = params_of(base, f);
  const uint32_t place = w.chosen_place.get();
  v.place = static_cast<int8_t>(place);
  v.cursor_place = static_cast<uint16_t>(place);
  if (shown_too) v.shown_place = static_cast<uint16_t>(place);
  w.others_at_place = 1;
  w.second_highlight = 0;
}

void random_visit(PPCContext& ctx, uint8_t* base, const MenuFrame& f) {
  ctx.r3 = kMenuInput;
  ctx.r4 = 1;
  ctx.r5 = 1;
  sub_8259CA88(ctx, base);
  const auto answer = static_cast<int32_t>(guest::r32(ctx.r3));
  if (answer == -1) return;
  auto random_place = [&] {
    return load_u32(base, kRandomPlaces + 4 * (random_word(ctx, base) & 3));
  };
  if (answer == 1) {
    menu_window(base).visit_kind = 3;
    menu_window(base).chosen_place = random_place();
    sub_826CA9F0(ctx, base);
    menu_window(base).visit_girls[0] = static_cast<uint8_t>(ctx.r3);
  } else {
    mark_events_done(base);
    menu_window(base).visit_kind = 2;
    menu_window(base).chosen_place = random_place();
    const uint32_t g = current_girl(ctx, base);
    uint32_t girl;
    do {
      girl = (random_word(ctx, base) & 0x7FFFFFFF) % kGirls;
    } while (g < kGirls && girl == g);
    menu_window(base).visit_girls[0] = static_cast<uint8_t>(girl);
  }
  preset_visit(base, f, false);
  change_screen(ctx, base, 2);
  close_dialogue_window(ctx, base);
  ctx.r3 = 8;
  sub_824C54F0(ctx, base);
}

void prepared_visit(PPCContext& ctx, uint8_t* base, const MenuFrame& f) {
  VacationMenuWindow& w = menu_window(base);
  w.chosen_place = load_u32(base, kVisitPreset + 52);
  w.visit_kind = load_u8(base, kVisitPreset + 48);
  w.visit_girls[0] = load_u8(base, kVisitPreset + 49);
  preset_visit(base, f, true);
  if (w.visit_kind == 2) mark_events_done(base);
  change_screen(ctx, base, 2);
}

using StateCode = void (*)(PPCContext&, uint8_t*, const MenuFrame&);

// The thirteen menu states by their state byte; 0 has no code.
constexpr std::array<StateCode, 14> kStates{
    nullptr,     place_selection,    command_list, wait_state,     item_choice,
    greeting,    event_texts,        acknowledge,  return_lines,   event_lines,
    place4_list, night_choice_state, random_visit, prepared_visit,
};

}  // namespace

// One frame of the location menu: r3 = ScreenManager, r4 = the screen's
// parameter record. Nothing happens while a screen change runs. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D3948) {
  MenuFrame f{guest::r32(ctx.r3), guest::r32(ctx.r4), items::kTimeSlot(base), 0, 0};
  f.time = f.slot % 4;
  ctx.r3 = guest::sign_extend(f.slot);
  ctx.r4 = load_u8(base, kCurrentScreen);
  sub_826CC098(ctx, base);
  f.event = guest::r32(ctx.r3);
  const auto mode = static_cast<int32_t>(load_u32(base, f.manager + 40));
  if (mode != 2 && mode != 3) {
    ctx.r3 = kListA;
    sub_8259CD50(ctx, base);
    const uint32_t state = menu_window(base).menu_state;
    if (state < kStates.size() && kStates[state] != nullptr) kStates[state](ctx, base, f);
  }
  ctx.r3 = 1;
}

namespace velra::game::vacation {

void request_location_scene(PPCContext& ctx, uint8_t* base, uint32_t code) {
  const int32_t held =
      items::kGameMode(base).get() == items::kVacationMode ? scene_state(base).asset_slot : -1;
  store_u32(base, kSceneRequestWord, 0);
  // The switch takes the location code in r3 and the entry in r4 (a signed
  // byte) and installs its own after-apply routine.
  ctx.r3 = code;
  ctx.r4 = guest::sign_extend(static_cast<int8_t>(1 - held));
  sub_8259B8E8(ctx, base);
}

void set_colour_row(uint8_t* base, uint32_t row, bool highlighted) {
  const uint32_t record = kColourRows + 16 * row;
  const uint32_t a = load_u32(base, kColourA);
  store_u32(base, record, a);
  store_u32(base, record + 4, a);
  store_u32(base, record + 8, load_u32(base, highlighted ? kColourB : kColourD));
  store_u32(base, record + 12, load_u32(base, kColourC));
}

}  // namespace velra::game::vacation
