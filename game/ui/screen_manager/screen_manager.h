// Records and globals of the front end's screen manager: the manager record
// with its history and transition wait list, the 36-byte screen entries, the
// hook and screen-fiber records, the four menu input users, the menu sound
// table and the fade constants. Everything here runs on the main guest thread
// (the front-end fiber and other script fibers), so nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/game_flow/game_flow.h"
#include "core/main_loop/main_loop.h"
#include "guest.h"
#include "velra_pch.h"

namespace velra::game::screens {

using guest::be;
using guest::Global;

// ---- Screen manager ----

// One screen of the screen table; the overlay entry has the same layout.
// Every routine is called as (manager, argument).
struct ScreenEntry {
  be<uint32_t> enter;
  be<uint32_t> update;  // called without a null test
  be<uint32_t> draw;
  be<uint32_t> return_start;
  be<uint32_t> return_end;
  be<uint32_t> unused;
  be<uint32_t> change_start;
  be<uint32_t> change_end;
  be<uint32_t> argument;
};
static_assert(sizeof(ScreenEntry) == 36);

// A routine called with the manager when a change enters, or a completion
// leaves, the screen `screen`.
struct ScreenHookRecord {
  uint8_t screen;
  uint8_t pad[3];
  be<uint32_t> routine;
};
static_assert(sizeof(ScreenHookRecord) == 8);

// The script fiber that belongs to one screen.
struct ScreenFiberRecord {
  be<uint16_t> screen;
  be<uint16_t> slot;
  be<uint32_t> entry;
};
static_assert(sizeof(ScreenFiberRecord) == 8);

constexpr int32_t kStateEntering = 0;
constexpr int32_t kStateIdle = 1;
constexpr int32_t kStateChanging = 2;
constexpr int32_t kStateReturning = 3;

constexpr uint32_t kWaitHandlers = 1;  // wait bits: poll the wait handlers
constexpr uint32_t kWaitDuration = 2;  // wait bits: wait for the duration
constexpr uint32_t kWaitSlots = 4;
constexpr uint32_t kHistorySize = 10;
constexpr uint8_t kNoScreen = 255;
constexpr uint8_t kBackOneStep = 254;  // screen after fiber: return one step
constexpr int32_t kTransitionFrames = 30;

// The one screen manager of the front end.
struct ScreenManager {
  int8_t current;
  uint8_t previous;
  uint8_t next;
  uint8_t history[kHistorySize];
  uint8_t pad13[3];
  be<int32_t> depth;
  be<int32_t> return_steps;
  be<uint32_t> resumed;
  be<uint32_t> routines_running;
  be<int32_t> history_mode;       // 1: a completed change empties the history
  be<int32_t> redirect_argument;  // -1: enter the new screen normally
  be<int32_t> state;
  be<int32_t> state_at_frame_start;
  be<uint32_t> frame_counter;
  be<int32_t> frames_in_state;
  be<int32_t> duration;
  be<float> fade_level;
  be<float> fade_curve;
  be<uint32_t> table;
  be<uint32_t> overlay;  // 0 = no overlay
  be<uint32_t> redirect;
  be<uint32_t> wait_bits;
  be<uint32_t> wait_handler[kWaitSlots];
  be<uint32_t> wait_argument[kWaitSlots];
  uint8_t wait_done[kWaitSlots];
  be<uint32_t> wait_count;
  be<uint32_t> screen_set;
  be<uint32_t> enter_hooks;
  be<uint32_t> leave_hooks;
  be<int32_t> screen_count;
  be<int32_t> enter_hook_count;
  be<int32_t> leave_hook_count;
  be<uint32_t> defer_enter;
  be<uint32_t> enter_pending;
  be<uint32_t> fibers;
  be<int32_t> fiber_count;
  be<uint32_t> fiber_state;  // 0 none, 1 running, 2 finished
  uint8_t screen_after_fiber;
  uint8_t pad169[3];
  be<uint32_t> mirror;  // byte receiving each new current screen, 0 = none
};
static_assert(sizeof(ScreenManager) == 176);
static_assert(offsetof(ScreenManager, depth) == 16 && offsetof(ScreenManager, state) == 40);
static_assert(offsetof(ScreenManager, fade_level) == 60 && offsetof(ScreenManager, table) == 68);
static_assert(offsetof(ScreenManager, wait_bits) == 80 &&
              offsetof(ScreenManager, wait_done) == 116);
static_assert(offsetof(ScreenManager, wait_count) == 120 &&
              offsetof(ScreenManager, screen_count) == 136);
static_assert(offsetof(ScreenManager, fibers) == 156 &&
              offsetof(ScreenManager, screen_after_fiber) == 168);
static_assert(offsetof(ScreenManager, mirror) == 172);

constexpr uint32_t kScreenManager = 0x834BCFE0;
constexpr uint32_t kScreenTable = 0x82B83C80;
constexpr uint32_t kOverlayEntry = 0x821E23B4;
constexpr int32_t kScreenCount = 9;
constexpr uint32_t kRedirectRoutine = 0x825A3218;
constexpr uint32_t kEmptyRoutine = 0x827D8868;
constexpr Global<ScreenManager> kManager{kScreenManager};
constexpr Global<be<uint32_t>> kFirstPlayerInput{0x834BCFDC};

inline ScreenManager& manager(uint8_t* base) { return kManager(base); }
inline ScreenEntry& screen_entry(uint8_t* base, uint32_t address) {
  return guest::at<ScreenEntry>(base, address);
}

// ---- Front-end globals ----

constexpr Global<be<uint32_t>> kOnlineFlag{0x83985094};
constexpr Global<be<uint32_t>> kOnlineCompanion{0x83985098};
constexpr Global<be<uint32_t>> kSessionFlags{0x8342D690};
constexpr uint32_t kSessionInterrupted = 0x80000001;  // bit 0 or bit 31
constexpr Global<be<uint32_t>> kMenuInputBlock{0x83984130};
constexpr Global<be<int32_t>> kMessageBoxKind{0x82C09CD8};

// ---- Screen-state table ----

// One sequencer entry. States 0 to 3 are the sequencer's own; any other value
// belongs to the calling screen and is left alone by the step.
struct ScreenStateEntry {
  be<int32_t> state;  // 0 conditions, 1 line shown, 2 finished, 3 advance now
  be<int32_t> previous;
  be<int32_t> queue[3];
  be<uint32_t> condition[3];  // guest routines tested in state 0
  be<uint32_t> argument[3];
  be<uint16_t> frames;          // frames spent in state 0
  be<uint16_t> minimum_frames;  // of state 0
  uint8_t read_index;
  uint8_t queued;
  uint8_t wait_mode;    // of the line wait: 1 = an unvoiced line ends only on a press
  uint8_t keep_window;  // non-zero: the window stays open when a line ends
  uint8_t conditions;
  uint8_t pad53;
  be<uint16_t> line_frames;  // an unvoiced line's time-out (wait mode not 1)
  be<int32_t> spare;
};
static_assert(sizeof(ScreenStateEntry) == 60);
static_assert(offsetof(ScreenStateEntry, frames) == 44 &&
              offsetof(ScreenStateEntry, read_index) == 48 &&
              offsetof(ScreenStateEntry, line_frames) == 54);

// The counters, the queue position and count and the conditions cleared,
// unvoiced lines waiting for a press; the queued values, the condition
// arguments and the states stay.
inline void clear_screen_state_counters(ScreenStateEntry& s) {
  s.read_index = 0;
  s.queued = 0;
  s.keep_window = 0;
  s.conditions = 0;
  for (auto& c : s.condition) c = 0;
  s.frames = 0;
  s.minimum_frames = 0;
  s.line_frames = 0;
  s.wait_mode = 1;
  s.spare = -1;
}

constexpr uint32_t kScreenStateEntries = 0x834BC8E8;
inline ScreenStateEntry& screen_state_entry(uint8_t* base, uint32_t e) {
  return guest::at<ScreenStateEntry>(base, kScreenStateEntries + 60 * e);
}

// ---- Menu input users ----

// One menu input user: the directions a player holds and for how long.
struct MenuInputUser {
  uint8_t slot;         // cast slot (0-3, or 4) of the pad record
  uint8_t initialised;  // 0: the next update clears `frames` first
  uint8_t status;       // input status; 0 = the user is not updated
  uint8_t held;         // 0x01 up, 0x02 down, 0x04 left, 0x08 right
  be<uint32_t> frames;  // frames `held` has stayed unchanged
};
static_assert(sizeof(MenuInputUser) == 8);

constexpr uint32_t kMenuInputUsers = 0x82E2D948;
constexpr uint32_t kMenuInputUserCount = 4;
inline uint32_t menu_input_user(uint32_t k) { return kMenuInputUsers + 8 * k; }

constexpr uint32_t kInputRecords = 0x83DC78F8;  // 600 bytes each, status byte +88
constexpr uint32_t kInputRecordSize = 600;
constexpr uint32_t kInputStatus = 88;
constexpr Global<be<uint32_t>> kIndirectInput{0x83DC8604};  // the input of index 5
constexpr uint32_t kNoInput = 255;

// ---- Menu sounds and fade constants ----

// Byte offsets of the menu sound table.
enum MenuSound : uint32_t {
  kSoundBack = 8,
  kSoundCursor = 12,
  kSoundConfirm = 16,
  kSoundDecide = 20,
  kSoundCursorMove = 52,
  kSoundTab = 56,
  kSoundOpen = 60,
  kSoundDelete = 64,
  kSoundMark = 68,
  kSoundUnmark = 72,
  kSoundPage = 76,
  kSoundVertical = 80,
  kSoundHorizontal = 84,
  kSoundSettingsConfirm = 88,
  kSoundPhaseEnd = 100,
};

constexpr Global<be<uint32_t>> kSoundManager{0x83986698};
constexpr Global<be<uint32_t>> kMenuSoundTable{0x839866A0};

// Plays the menu sound at byte offset `offset` of the menu sound table, once,
// at the default volume.
inline void play_menu_sound(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  flow::play_menu_sound(ctx, base, offset);
}

// The rest and unit values of fades, motions and volumes (0.0 and 1.0).
constexpr uint32_t kFadeLow = 0x823E9434;
constexpr uint32_t kFadeHigh = 0x82063DE0;
inline float fade_low(const uint8_t* base) { return guest::load_f32(base, kFadeLow); }
inline float fade_high(const uint8_t* base) { return guest::load_f32(base, kFadeHigh); }

// ---- Waiting in a script fiber ----

// One frame's wait of the running script fiber: its task's wait count 1, the
// fresh flag cleared, then the switch to the scheduler fiber.
inline void wait_frame(PPCContext& ctx, uint8_t* base) { flow::wait_one_frame(ctx, base, false); }

// True while the session is interrupted (bit 0 or bit 31 of the session flags).
inline bool session_interrupted(uint8_t* base) {
  return (kSessionFlags(base).get() & kSessionInterrupted) != 0;
}

}  // namespace velra::game::screens
