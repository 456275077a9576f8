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
// The dialogue window's state record and its callback descriptor.
constexpr uint32_t kDialogueWindow = 0x833BC450;
constexpr uint32_t kDialogueDescriptor = 0x833BC464;
// Entries of the vacation script fibers: the scene fiber (slot 5) and the
// main window's pulse fiber (slot 12).
constexpr uint32_t kSceneFiber = 0x8259B730, kPulseFiber = 0x826B68A0;

// The four text channels (28-byte records); state 4 = idle.
constexpr uint32_t kTextChannels = 0x833BC7B0;
constexpr uint32_t kChannelIdle = 4;
// The pop-up layer word and the transition records of layers 0 and 1, which
// share one close callback descriptor.
constexpr uint32_t kPopUpWord = 0x833B93D0;
constexpr uint32_t kTransitions[2] = {0x833B9474, 0x833B955C};
constexpr uint32_t kTransitionDescriptor = 0x833B9774;  // close callback at +8

inline uint32_t channel_state(const uint8_t* base, uint32_t k) {
  return guest::load_u32(base, kTextChannels + 28 * k);
}
inline bool text_channels_idle(const uint8_t* base) {
  for (uint32_t k = 0; k < 4; ++k)
    if (channel_state(base, k) != kChannelIdle) return false;
  return true;
}

// The close request of a window state record: nothing while it closes or is
// closed, else closing over eight frames with its close callback.
void close_request(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t descriptor);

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

// The scene request of the current place: the place's scene code for the
// time of day, handed to the location switch with the loaded asset slot
// kept in vacation mode. r3 = the location switch's result.
void request_place_scene(PPCContext& ctx, uint8_t* base);

// Mode 3 request of scene-timeline track `slot` with a 48-byte parameter
// block: +0 = first, +4 = 1, +8 = 2, +20 = value, the rest 0.
void request_scene_track(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t first,
                         uint32_t value);

// Creates script fiber `slot` with entry `entry`.
void start_fiber(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t entry);

// The nine pair icons: their levels applied to the display entries, then a
// vacation frame at a time until every entry is ready.
void show_pair_icons(PPCContext& ctx, uint8_t* base);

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

// Clears the scene request word and switches to the location scene `code`
// (sub_8259B8E8, which installs the scene callback itself), into the asset
// entry other than the one the vacation mode holds: entry 1 - held, which is
// 2 outside the vacation mode or before a scene is held, an entry the switch
// posts into entry 0.
void request_location_scene(PPCContext& ctx, uint8_t* base, uint32_t code);

// Colour row `row` of the location menu's float records: normal or
// highlighted.
void set_colour_row(uint8_t* base, uint32_t row, bool highlighted);

}  // namespace velra::game::vacation
