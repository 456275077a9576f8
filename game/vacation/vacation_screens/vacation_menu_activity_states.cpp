// The vacation menu's states after the main menu (0x104-0x118): waiting for
// the inventory screen, the yes/no questions of the activity commands, the
// activity line with its time-slot advance (and the move to screen 10 once
// the vacation's last day is over), the presents other girls left for the
// current girl, the event-text loop, the pairing question, the move to the
// next time slot, the three-part announcement and the picture album. Every
// state is one row of a table; the menu's per-frame handler steps the row of
// the current state once per frame. Main thread only, inside the vacation
// screen's script fiber (the album's start may yield it for several frames).
#include "vacation/vacation_screens/vacation_menu_states.h"

#include <array>

#include "core/items/items.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_screens/vacation_menu_services.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::sign_extend;
using guest::store_u32;
using guest::store_u8;

enum : uint32_t {
  kInventoryItem = 0x104,
  kInventoryBrowse = 0x106,
  kQuestion = 0x107,
  kActivityChosen = 0x108,
  kActivity = 0x109,
  kFurtherItems = 0x10A,
  kEventText = 0x10D,
  kPairing = 0x10F,
  kNextSlot = 0x110,
  kNameLine = 0x112,
  kWindowSteps = 0x113,
  kWindowText = 0x114,
  kClosingText = 0x115,
  kAlbum = 0x118,
  kFirstState = 0x104,
  kLastState = 0x118,
};

enum : uint32_t { kBrowse = 2, kRest = 7, kGoOut = 8, kLastOuting = 9, kGoOutPaired = 13 };
constexpr uint32_t kNoCode = 0xFFFFFFFF;

// Dialogue lines of the activities.
enum : uint32_t {
  kOutingLineOdd = 0x99,
  kOutingLineEven = 0x9B,
  kLastDayLine = 0x9C,
  kRestLine = 0xA5,
  kRestLineFirstGirl = 0xA6,
};

constexpr int32_t kLastDay = 14;
constexpr uint32_t kCancelWindow = 30;  // frames in which state 0x108 may be cancelled
constexpr uint32_t kAlbumDelay = 8;
constexpr uint32_t kNoItem = 0xFFFF;
constexpr uint32_t kNoPartner = 254;

enum : uint32_t { kScreen1 = 1, kScreen7 = 7, kScreen10 = 10, kScreen22 = 22 };
constexpr int32_t kLongTransitionStyle = 4, kLongTransitionFrames = 16;
constexpr int32_t kNextSlotStyle = 1;

constexpr uint32_t kTextChannel0 = 0x833BC7B0, kTextChannel0Flags = 0x833BC72C;
constexpr uint32_t kIdleCallback = 0x826E4450;
constexpr uint32_t kReachedSlots = 0x82AB070C;  // 4-byte entries: s8 +1 the slot reached from
constexpr uint32_t kPairingDeclined = 0x83975789;

constexpr uint32_t kPairingFormats = 0x82E5DD88;
constexpr uint32_t kAnnouncementTexts = 0x82E6011C, kNameFormats = 0x82E60140;
constexpr uint32_t kWindowTexts = 0x82E60164, kClosingTexts = 0x82E60188;
constexpr uint32_t kFirstLineWait = 120, kLineFrames = 30, kClosingFrames = 90;
constexpr uint32_t kAnnouncementWait = 90, kNameLineWait = 20;
constexpr int32_t kDialogueIdle = 7, kDialogueErasing = 8, kDialogueShowing = 3;
constexpr int32_t kWindowTextFrames = 30;

constexpr uint32_t kAlbumObject = 0x82E2AEC0, kAlbumOverlay = 0x83C0EFAC;
constexpr uint32_t kCancelSound = 0x8;

struct Frame {
  uint32_t record;
  uint32_t state;
};

VacationScreenRecord& rec(uint8_t* base, const Frame& f) { return menu_record(base, f.record); }

// The code of the selected command; a cursor past the command slots selects
// nothing.
uint32_t selected_code(uint8_t* base, const Frame& f) {
  const VacationScreenRecord& r = rec(base, f);
  return r.command_index < kMenuCommandSlots ? r.commands[r.command_index].get() : kNoCode;
}

void enter(PPCContext& ctx, uint8_t* base, const Frame& f, uint32_t state, uint32_t after = 0) {
  enter_menu_state(ctx, base, f.record, state, after);
}

bool random_odd(PPCContext& ctx, uint8_t* base) {
  sub_8273FA10(ctx, base);
  return (r32(ctx.r3) & 1) != 0;
}

int32_t popup_answer(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kMenuPad;
  ctx.r4 = 1;
  ctx.r5 = 1;
  sub_8259CA88(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// The current girl's line `line`; the message's end enters `state`.
void girl_line(PPCContext& ctx, uint8_t* base, const Frame& f, uint32_t state, uint32_t line) {
  ctx.r3 = f.record;
  ctx.r4 = state;
  ctx.r5 = line;
  sub_826DD3F0(ctx, base);
}

// The text `text` as a message whose end enters `state`.
void message(PPCContext& ctx, uint8_t* base, const Frame& f, uint32_t state, uint32_t text) {
  ctx.r3 = f.record;
  ctx.r4 = state;
  ctx.r5 = text;
  sub_826DD388(ctx, base);
}

// The line of an outing: the last day's line from day 14 on, else one of two
// at random.
uint32_t outing_line(PPCContext& ctx, uint8_t* base) {
  if (menu_day(base) >= kLastDay) return kLastDayLine;
  return random_odd(ctx, base) ? kOutingLineOdd : kOutingLineEven;
}

void commit_play_time(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = sign_extend(-1);
  ctx.r4 = items::current_girl(base);
  sub_826E4650(ctx, base);
}

// Back one screen over a long transition of 16 frames.
void long_return(PPCContext& ctx, uint8_t* base) {
  screens::ScreenManager& m = screens::manager(base);
  m.redirect_argument = kLongTransitionFrames;
  m.history_mode = kLongTransitionStyle;
  menu_back_one_screen(ctx, base);
}

void advance_time_slot(PPCContext& ctx, uint8_t* base, uint32_t commit, uint32_t count_down,
                       uint32_t part) {
  ctx.r3 = commit;
  ctx.r4 = sign_extend(-1);
  ctx.r5 = count_down;
  ctx.r6 = part;
  sub_826CB1A0(ctx, base);
}

// The end of the presents: the owed second time-slot advance, then back.
void end_presents(PPCContext& ctx, uint8_t* base, const Frame& f) {
  VacationScreenRecord& r = rec(base, f);
  if (r.advance_owed != 0) {
    r.advance_owed = 0;
    advance_time_slot(ctx, base, 1, 1, 1);
  }
  menu_back_one_screen(ctx, base);
}

void set_line_timing(uint8_t* base) {
  screens::ScreenStateEntry& s = screens::screen_state_entry(base, 0);
  s.wait_mode = 0;
  s.line_frames = kLineFrames;
  s.keep_window = 1;
  s.spare = -1;
}

// Takes the next present another girl left for the current girl and builds
// its giver-and-item line in `line`; false when there is none.
bool next_present(PPCContext& ctx, uint8_t* base, uint32_t present, uint32_t line) {
  ctx.r3 = present;
  sub_826BA818(ctx, base);
  if (r32(ctx.r3) == 0) return false;
  ctx.r3 = line;
  ctx.r4 = present;
  sub_826DFDA0(ctx, base);
  return true;
}

// Message sequence 0 reset and queued for a wait of `frames` followed by a
// line.
void queue_wait_and_line(PPCContext& ctx, uint8_t* base, uint16_t frames) {
  reset_sequence(base);
  queue_sequence_state(ctx, base, 0);
  screens::ScreenStateEntry& s = screens::screen_state_entry(base, 0);
  s.frames = 0;
  s.minimum_frames = frames;
  queue_sequence_state(ctx, base, 1);
}

// ---- States ----

void inventory_wait(PPCContext& ctx, uint8_t* base, const Frame& f) {
  ctx.r3 = 1;
  sub_826E5928(ctx, base);
  if (r32(ctx.r3) != 1) return;
  reset_dialogue_mode(ctx, base);
  if (f.state == kInventoryBrowse) {
    enter(ctx, base, f, kMenuMainMenu);
    return;
  }
  ctx.r3 = 0;
  sub_826E5AA8(ctx, base);
  if ((r32(ctx.r3) & 0xFFFF) == kNoItem) {
    enter(ctx, base, f, kMenuMainMenu);
    return;
  }
  menu_change_screen(ctx, base, kScreen22);
}

// Command 7 answered yes: at the end of a day before the last one the girl
// rests with a line; otherwise only the play time is committed on the way
// back.
void rest(PPCContext& ctx, uint8_t* base, const Frame& f) {
  if (menu_slot_of_day(base) == 3 && menu_day(base) < kLastDay) {
    uint32_t line = kRestLine;
    if (items::current_girl(base) == 0 && random_odd(ctx, base)) line = kRestLineFirstGirl;
    girl_line(ctx, base, f, kActivity, line);
    rec(base, f).return_at_once = 1;
    return;
  }
  rec(base, f).return_at_once = 0;
  commit_play_time(ctx, base);
  long_return(ctx, base);
  sub_8259FE68(ctx, base);
}

void question(PPCContext& ctx, uint8_t* base, const Frame& f) {
  const int32_t answer = popup_answer(ctx, base);
  if (answer == -1) return;
  if (answer != 1) {
    enter(ctx, base, f, kMenuMainMenu);
    close_menu_popup(ctx, base);
    return;
  }
  switch (selected_code(base, f)) {
    case kBrowse: {
      menu_change_screen(ctx, base, kScreen7);
      const uint8_t cursor = rec(base, f).name_cursor;
      menu_window(base).screen7_mode = cursor != kNoNameList && cursor != 0 ? 1 : 0;
      break;
    }
    case kRest: rest(ctx, base, f); break;
    case kGoOut:
    case kGoOutPaired:
      girl_line(ctx, base, f, kActivity, outing_line(ctx, base));
      rec(base, f).return_at_once = 0;
      break;
    case kLastOuting:
      girl_line(ctx, base, f, kActivity, kLastDayLine);
      rec(base, f).return_at_once = 0;
      break;
    default: break;
  }
  close_menu_popup(ctx, base);
}

void activity_chosen(PPCContext& ctx, uint8_t* base, const Frame& f) {
  if (rec(base, f).state_frames.get() < kCancelWindow) {
    ctx.r3 = kMenuPad;
    sub_824C7648(ctx, base);
    if (r32(ctx.r3) != 0) {
      enter(ctx, base, f, kMenuMainMenu);
      menu_sound(ctx, base, kCancelSound);
    }
    return;
  }
  const uint32_t code = selected_code(base, f);
  if (code != kGoOut && code != kGoOutPaired) {
    enter(ctx, base, f, kMenuMainMenu);
    return;
  }
  girl_line(ctx, base, f, kActivity, outing_line(ctx, base));
  if (code == kGoOutPaired) {
    rec(base, f).advance_owed = 1;
    menu_window(base).greeting2 = static_cast<uint8_t>(current_partner(ctx, base) + 1);
  } else {
    rec(base, f).advance_owed = 0;
    menu_window(base).greeting2 = 0;
  }
}

void activity(PPCContext& ctx, uint8_t* base, const Frame& f) {
  const uint32_t channel = load_u32(base, kTextChannel0);
  if (channel != 2 && channel != 4 && (load_u8(base, kTextChannel0Flags) & 3) != 0) return;
  const uint32_t code = selected_code(base, f);
  const bool last_outing = code == kLastOuting;
  const uint32_t count_down = !last_outing && menu_day(base) < kLastDay ? 1 : 0;
  advance_time_slot(ctx, base, last_outing ? 0 : 1, count_down, 0);
  if (rec(base, f).return_at_once == 1) {
    long_return(ctx, base);
    return;
  }
  if (menu_day(base) > kLastDay || last_outing) {
    menu_change_screen(ctx, base, kScreen10);
    return;
  }
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t present = frame.local(0x50), line = frame.local(0x60);
  if (!next_present(ctx, base, present, line)) {
    end_presents(ctx, base, f);
    return;
  }
  queue_wait_and_line(ctx, base, kFirstLineWait);
  push_line_record(ctx, base, line);
  set_line_timing(base);
  VacationScreenRecord& r = rec(base, f);
  r.return_state = kFurtherItems;
  r.received_lines = static_cast<uint8_t>(r.received_lines + 1);
}

void further_items(PPCContext& ctx, uint8_t* base, const Frame& f) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t present = frame.local(0x50), line = frame.local(0x60);
  if (!next_present(ctx, base, present, line)) {
    end_presents(ctx, base, f);
    return;
  }
  push_line_record(ctx, base, line);
  set_sequence_state(ctx, base, 1);
  set_sequence_state(ctx, base, 1);
  ctx.r3 = f.record;
  ctx.r4 = f.state;
  sub_826DD4A8(ctx, base);
  set_line_timing(base);
  VacationScreenRecord& r = rec(base, f);
  r.received_lines = static_cast<uint8_t>(r.received_lines + 1);
}

void event_text(PPCContext& ctx, uint8_t* base, const Frame& f) {
  ctx.r3 = kMenuTextBuffer;
  ctx.r4 = 1;
  sub_826CC268(ctx, base);
  if (r32(ctx.r3) == 0) {
    if (rec(base, f).text_loop_to_201 != 0)
      enter(ctx, base, f, kMenuReceivedFirst);
    else
      enter(ctx, base, f, kMenuMainMenu, 1);
    return;
  }
  rec(base, f).return_state = rec(base, f).state.get();
  reset_sequence(base);
  queue_sequence_state(ctx, base, 0);
  add_sequence_wait(base, kIdleCallback, 0);
  queue_sequence_state(ctx, base, 1);
  push_menu_line(ctx, base, kMenuTextBuffer, load_u8(base, kMenuLineStyle));
  screens::ScreenStateEntry& s = screens::screen_state_entry(base, 0);
  s.wait_mode = 1;
  s.keep_window = 1;
}

void pairing_question(PPCContext& ctx, uint8_t* base, const Frame& f) {
  const int32_t answer = popup_answer(ctx, base);
  if (answer == -1) return;
  rec(base, f).pairing_answer = answer == 1 ? 1 : 0;
  store_u8(base, kPairingDeclined, answer == 1 ? 0 : 1);
  enter(ctx, base, f, kPairing);
}

void pairing(PPCContext& ctx, uint8_t* base, const Frame& f) {
  sub_826CA9F0(ctx, base);
  const uint32_t other = r32(ctx.r3) & 0xFF;
  if (rec(base, f).pairing_answer != 0) {
    ctx.r3 = current_girl(ctx, base);
    ctx.r4 = other;
    sub_826B9BD8(ctx, base);
  }
  const uint32_t partner = current_partner(ctx, base);
  format_into_buffer(ctx, base, language_text(base, kPairingFormats), girl_name(base, partner));
  message(ctx, base, f, kNextSlot, kMenuTextBuffer);
}

void next_slot(PPCContext& ctx, uint8_t* base, const Frame&) {
  const int32_t slot = menu_time_slot(base);
  if (current_partner(ctx, base) == kNoPartner) {
    records::GameStateBlock& g = records::game_state(base);
    for (uint32_t i = 0; i < records::kGirlCount; ++i)
      if (static_cast<int8_t>(load_u8(base, kReachedSlots + 4 * i + 1)) <= slot)
        g.event_done[i] = 1;
  }
  ctx.r3 = sign_extend(slot);
  sub_826CBA00(ctx, base);
  if (current_partner(ctx, base) == kNoPartner) sub_826B9290(ctx, base);
  commit_play_time(ctx, base);
  screens::manager(base).history_mode = kNextSlotStyle;
  ctx.r3 = kScreen1;
  sub_825A15D8(ctx, base);
}

void announcement(PPCContext& ctx, uint8_t* base, const Frame& f) {
  play_activity_sound(ctx, base, false);
  ctx.r3 = 4;
  ctx.r4 = sign_extend(-1);
  ctx.r5 = sign_extend(-2);
  sub_826CF340(ctx, base);
  queue_wait_and_line(ctx, base, kAnnouncementWait);
  push_menu_line(ctx, base, language_text(base, kAnnouncementTexts), kPlainLineStyle);
  screens::ScreenStateEntry& s = screens::screen_state_entry(base, 0);
  s.keep_window = 1;
  s.wait_mode = 1;
  s.spare = -1;
  rec(base, f).return_state = kNameLine;
}

void name_line(PPCContext& ctx, uint8_t* base, const Frame& f) {
  queue_wait_and_line(ctx, base, kNameLineWait);
  format_into_buffer(ctx, base, language_text(base, kNameFormats),
                     girl_name(base, items::current_girl(base)));
  push_menu_line(ctx, base, kMenuTextBuffer, kPlainLineStyle);
  screens::ScreenStateEntry& s = screens::screen_state_entry(base, 0);
  s.keep_window = 1;
  s.wait_mode = 0;
  rec(base, f).return_state = kWindowSteps;
}

void window_steps(PPCContext& ctx, uint8_t* base, const Frame& f) {
  ui_text::DialogueStack& d = ui_text::dialogue_stack(base);
  if (d.state.get() != kDialogueIdle) return;
  d.erase_lines = static_cast<int16_t>(menu_language(base) == 0 ? 1 : 2);
  d.erase_countdown = d.revealed.get();
  if (d.erase_countdown.get() > 0) {
    d.state = kDialogueErasing;
    d.frame = 0;
  }
  enter(ctx, base, f, kWindowText);
}

void window_text(PPCContext& ctx, uint8_t* base, const Frame& f) {
  ui_text::DialogueStack& d = ui_text::dialogue_stack(base);
  if (d.state.get() != kDialogueIdle) return;
  d.state = kDialogueShowing;
  d.entry = 0;
  d.depth = 1;
  d.source = language_text(base, kWindowTexts);
  d.page = 0;
  enter(ctx, base, f, kClosingText);
}

void closing_text(PPCContext& ctx, uint8_t* base, const Frame& f) {
  const ui_text::DialogueStack& d = ui_text::dialogue_stack(base);
  if (d.state.get() != kDialogueIdle || d.frame.get() < kWindowTextFrames) return;
  message(ctx, base, f, kMenuMainMenu, language_text(base, kClosingTexts));
  screens::ScreenStateEntry& s = screens::screen_state_entry(base, 0);
  s.wait_mode = 0;
  s.line_frames = kClosingFrames;
}

void album_start(PPCContext& ctx, uint8_t* base, const Frame& f) {
  if (rec(base, f).state_frames.get() < kAlbumDelay) return;
  ctx.r3 = kAlbumObject;
  sub_825947F8(ctx, base);
  enter(ctx, base, f, kAlbum);
}

void album(PPCContext& ctx, uint8_t* base, const Frame& f) {
  ctx.r3 = 0;
  sub_82594890(ctx, base);
  if (r32(ctx.r3) == 0) {
    ctx.r3 = kAlbumOverlay;
    sub_824E7890(ctx, base);
    return;
  }
  sub_82594A00(ctx, base);
  enter(ctx, base, f, kMenuMainMenu);
}

using Step = void (*)(PPCContext&, uint8_t*, const Frame&);

// One row per state from 0x104; nullptr: the state has nothing to step.
constexpr std::array<Step, kLastState - kFirstState + 1> kStates = {{
    inventory_wait,    // 0x104 the inventory screen chooses an item
    nullptr,           // 0x105
    inventory_wait,    // 0x106 the inventory screen is browsed
    question,          // 0x107 yes/no question of an activity command
    activity_chosen,   // 0x108 activity chosen without a question
    activity,          // 0x109 after the activity line
    further_items,     // 0x10A after a present line
    nullptr,           // 0x10B
    nullptr,           // 0x10C
    event_text,        // 0x10D event-text loop
    pairing_question,  // 0x10E
    pairing,           // 0x10F
    next_slot,         // 0x110
    announcement,      // 0x111
    name_line,         // 0x112
    window_steps,      // 0x113
    window_text,       // 0x114
    closing_text,      // 0x115
    nullptr,           // 0x116
    album_start,       // 0x117
    album,             // 0x118
}};

}  // namespace

namespace velra::game::vacation {

void menu_activity_states(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t state) {
  const uint32_t k = state - kFirstState;
  if (k < kStates.size() && kStates[k] != nullptr) kStates[k](ctx, base, Frame{record, state});
  ctx.r3 = 1;
}

}  // namespace velra::game::vacation
