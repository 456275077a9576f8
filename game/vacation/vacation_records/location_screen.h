// Shared pieces of the vacation location screen: its entry, its per-frame
// update and its leave routines, the event lines it queues and the location
// menu that runs inside it. Everything runs on the game-flow fiber of the
// main thread.
#pragma once

#include <cstdint>

#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "velra_pch.h"

namespace velra::game::vacation {

constexpr uint32_t kCurrentScreen = screens::kScreenManager;   // u8
constexpr uint32_t kLeftScreen = screens::kScreenManager + 1;  // s8, -1 = none
constexpr uint32_t kNextScreen = screens::kScreenManager + 2;  // u8

// The input block of the location menu (its first byte is the pad slot).
constexpr uint32_t kMenuInput = screens::kMenuInputUsers;
// Shared text buffer of the vacation messages.
constexpr uint32_t kMessageBuffer = 0x833BC4B8;

inline int32_t left_screen(uint8_t* base) {
  return static_cast<int8_t>(guest::load_u8(base, kLeftScreen));
}

// Starts a rising pulse of the main window over eight steps.
inline void start_rising_pulse(VacationMenuWindow& w) {
  w.pulse_mode = 0;
  w.pulse_step = 1;
  w.pulse_steps = 8;
}

// The menu state change of the main window (sub_826D5778).
inline void change_menu_state(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t at_end) {
  ctx.r3 = kMenuWindow;
  ctx.r4 = state;
  ctx.r5 = at_end;
  sub_826D5778(ctx, base);
}

// Resets screen-state entry 0 for a run of queued lines: counters, queue and
// conditions cleared, unvoiced lines waiting for a press (+50 = 1), the queue
// given the values 0 and 1 and one wait condition (the text channels' idle
// test, with `argument`), and the dialogue stack emptied.
void reset_line_entry(PPCContext& ctx, uint8_t* base, uint32_t argument);

// The language byte of the save data (0 without save data).
uint32_t save_language(uint8_t* base);

// Closes the dialogue window over eight frames, unless it is closing or
// closed already.
void close_dialogue_window(PPCContext& ctx, uint8_t* base);

// Requests the location scene `code` with the scene callback, into the asset
// slot other than the one the vacation mode holds (either, outside it).
void request_location_scene(PPCContext& ctx, uint8_t* base, uint32_t code);

// Colour row `row` of the location menu's float records: normal or
// highlighted.
void set_colour_row(uint8_t* base, uint32_t row, bool highlighted);

}  // namespace velra::game::vacation
