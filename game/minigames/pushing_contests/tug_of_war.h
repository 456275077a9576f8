// Records of the tug of war: the state task's record, the two players, the
// computer player's counters, the pad input rings, the display fade, the
// motion table rows of the game image and the minigame's global words. All
// live at fixed guest addresses; the state task and the player task are
// fibers of the main thread, so nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::tug_of_war {

using guest::be;
using guest::Global;

constexpr uint32_t kPlayerCount = 2;

// ---- State task record (0x83957910) ----

struct TugOfWarState {
  uint8_t state;             // +0: handler table index (0, 1, 3, 4, 7)
  uint8_t entered;           // +1: 1 in a state's first frame
  uint8_t step;              // +2: sub-step, 0 on entry
  uint8_t winner;            // +3: winner of the last bout, 0xFF at start
  be<int32_t> state_frames;  // +4: frames in the state
  be<int32_t> countdown;     // +8: pre-bout countdown in frames
  be<int32_t> bouts_needed;  // +12: 3
  be<int32_t> wins[2];       // +16 player 0, +20 player 1
  be<int32_t> bout_counter;  // +24: 0 in the first bout
};
static_assert(sizeof(TugOfWarState) == 28);
static_assert(offsetof(TugOfWarState, state_frames) == 4 &&
              offsetof(TugOfWarState, countdown) == 8);
static_assert(offsetof(TugOfWarState, bouts_needed) == 12 && offsetof(TugOfWarState, wins) == 16);
static_assert(offsetof(TugOfWarState, bout_counter) == 24);

constexpr uint32_t kStateAddress = 0x83957910;
inline TugOfWarState& state_record(uint8_t* base) {
  return guest::at<TugOfWarState>(base, kStateAddress);
}

// ---- Computer player counters (0x8395792C + 16 * p) ----

struct TugOfWarCpu {
  be<int32_t> wait;          // +0: frames before the next decision
  be<int32_t> effort;        // +4: effort accumulator
  be<int32_t> kind4_phase;   // +8: 0, 1 or 2
  be<uint32_t> setup_range;  // +12: address of the set-up {lo, hi} pair
};
static_assert(sizeof(TugOfWarCpu) == 16 && offsetof(TugOfWarCpu, setup_range) == 12);

constexpr uint32_t kCpuAddress = 0x8395792C;
inline TugOfWarCpu& cpu(uint8_t* base, uint32_t p) {
  return guest::at<TugOfWarCpu>(base, kCpuAddress + 16 * p);
}

// ---- Pad input rings (0x83957960 + 200 * p) ----

struct TugOfWarInputEntry {
  be<int32_t> frames;    // +0: frames held, stops at 999
  be<uint32_t> buttons;  // +4
  be<uint32_t> pressed;  // +8: newly pressed buttons
};
static_assert(sizeof(TugOfWarInputEntry) == 12);

constexpr uint32_t kInputRingEntries = 16;
constexpr int32_t kInputHeldCap = 999;

struct TugOfWarInputRing {
  TugOfWarInputEntry entries[kInputRingEntries];  // +0
  be<int32_t> newest;                             // +192: 0..15
  be<uint32_t> previous_buttons;                  // +196
};
static_assert(sizeof(TugOfWarInputRing) == 200);
static_assert(offsetof(TugOfWarInputRing, newest) == 192 &&
              offsetof(TugOfWarInputRing, previous_buttons) == 196);

constexpr uint32_t kInputRingAddress = 0x83957960;
inline TugOfWarInputRing& input_ring(uint8_t* base, uint32_t p) {
  return guest::at<TugOfWarInputRing>(base, kInputRingAddress + 200 * p);
}

// ---- Players (0x83957C80 + 64 * p) ----

struct TugOfWarPlayer {
  be<uint32_t> character;    // +0: address of the player's CharacterState
  be<int32_t> motion_class;  // +4: class of the current motion, 1 after set-up
  uint8_t unused_8[8];
  be<float> position[3];  // +16, +20, +24: position taken at set-up
  uint8_t unused_28[4];
  be<int32_t> class_changed;     // +32
  be<int32_t> effort_frames;     // +36
  be<uint16_t> previous_motion;  // +40: C+64 of the previous frame
  uint8_t previous_kind;         // +42: C+62
  uint8_t previous_window;       // +43: C+59
  uint8_t previous_flag70;       // +44: C+70
  uint8_t previous_phase;        // +45: C+69
  uint8_t unused_46[2];
  be<uint32_t> opening_variant;  // +48: variant index of motion 36
  be<uint32_t> kind4_variant;    // +52: variant index of a kind-4 motion
  be<uint32_t> random_variant;   // +56: variant index chosen at random
  uint8_t unused_60[4];
};
static_assert(sizeof(TugOfWarPlayer) == 64);
static_assert(offsetof(TugOfWarPlayer, motion_class) == 4 &&
              offsetof(TugOfWarPlayer, position) == 16);
static_assert(offsetof(TugOfWarPlayer, class_changed) == 32 &&
              offsetof(TugOfWarPlayer, effort_frames) == 36);
static_assert(offsetof(TugOfWarPlayer, previous_motion) == 40 &&
              offsetof(TugOfWarPlayer, previous_kind) == 42 &&
              offsetof(TugOfWarPlayer, previous_phase) == 45);
static_assert(offsetof(TugOfWarPlayer, opening_variant) == 48 &&
              offsetof(TugOfWarPlayer, kind4_variant) == 52 &&
              offsetof(TugOfWarPlayer, random_variant) == 56);

constexpr uint32_t kPlayerAddress = 0x83957C80;
inline TugOfWarPlayer& player(uint8_t* base, uint32_t p) {
  return guest::at<TugOfWarPlayer>(base, kPlayerAddress + 64 * p);
}

// ---- Display fade (0x83952DC8) ----

struct TugOfWarHudFade {
  be<int32_t> step;         // +0: 1 fade in, -1 fade out, 0
  be<int32_t> level;        // +4: 0..maximum, nothing drawn at 0
  be<int32_t> maximum;      // +8: 20
  be<int32_t> start_timer;  // +12: bout-start timer, -1 idle
  be<int32_t> word_16;      // +16
  be<int32_t> word_20;      // +20
};
static_assert(sizeof(TugOfWarHudFade) == 24 && offsetof(TugOfWarHudFade, start_timer) == 12);

constexpr uint32_t kHudFadeAddress = 0x83952DC8;
inline TugOfWarHudFade& hud_fade(uint8_t* base) {
  return guest::at<TugOfWarHudFade>(base, kHudFadeAddress);
}
// Every reset of the fade stores {0, 0, 20, -1, 0, 0}.
inline void reset_hud_fade(uint8_t* base) {
  auto& f = hud_fade(base);
  f.step = 0;
  f.level = 0;
  f.maximum = 20;
  f.start_timer = -1;
  f.word_16 = 0;
  f.word_20 = 0;
}

// ---- Motion table rows (game image data, 0x82AC03E8 + 8 * motion id) ----

struct TugOfWarMotionTable {
  uint8_t kind;           // +0: copied into C+62 (6 = fallen)
  uint8_t motion_class;   // +1: copied into the player's class
  be<uint16_t> next;      // +2: motion started when this one ends, 0xFFFF none
  be<uint32_t> variants;  // +4: address of the u16 animation ids, ended by 0xFFFF
};
static_assert(sizeof(TugOfWarMotionTable) == 8 && offsetof(TugOfWarMotionTable, next) == 2 &&
              offsetof(TugOfWarMotionTable, variants) == 4);

constexpr uint32_t kMotionTable = 0x82AC03E8;
constexpr uint16_t kNoMotion = 0xFFFF;
inline TugOfWarMotionTable& motion_row(uint8_t* base, uint16_t motion) {
  return guest::at<TugOfWarMotionTable>(base, kMotionTable + 8u * motion);
}

// ---- The fields of a player's CharacterState the tug of war uses ----

struct TugOfWarCharacter {
  uint8_t computer;  // +0: 0 pad, non-zero computer
  uint8_t code;      // +1: character code
  uint8_t unused_2;
  uint8_t slot3, slot4, slot5;  // +3, +4, +5
  uint8_t unused_6[4];
  uint8_t participant;     // +10
  uint8_t flag11;          // +11
  be<float> position[3];   // +12, +16, +20
  be<uint32_t> facing;     // +24
  be<uint32_t> facing_28;  // +28
  uint8_t unused_32[16];
  be<float> effort_rate;   // +48
  be<uint16_t> animation;  // +52
  uint8_t unused_54[2];
  uint8_t motion_change;  // +56
  uint8_t unused_57;
  uint8_t mirror;        // +58
  uint8_t window;        // +59
  uint8_t motion_ended;  // +60
  uint8_t hold;          // +61
  uint8_t kind;          // +62
  uint8_t unused_63;
  be<uint16_t> motion;   // +64
  be<uint16_t> request;  // +66: 0xFFFF none
  uint8_t unused_68;
  uint8_t phase;   // +69
  uint8_t flag70;  // +70
  uint8_t byte71;  // +71
  uint8_t unused_72[20];
  uint8_t byte92;  // +92
  uint8_t placed;  // +93
  uint8_t unused_94[2];
  be<float> effort;             // +96: effort accumulator
  be<float> start_position[3];  // +100, +104, +108
  be<uint32_t> start_facing;    // +112
  uint8_t unused_116[36];
};
static_assert(sizeof(TugOfWarCharacter) == 152);
static_assert(offsetof(TugOfWarCharacter, participant) == 10 &&
              offsetof(TugOfWarCharacter, position) == 12 &&
              offsetof(TugOfWarCharacter, facing) == 24);
static_assert(offsetof(TugOfWarCharacter, effort_rate) == 48 &&
              offsetof(TugOfWarCharacter, animation) == 52 &&
              offsetof(TugOfWarCharacter, motion_change) == 56);
static_assert(offsetof(TugOfWarCharacter, mirror) == 58 &&
              offsetof(TugOfWarCharacter, kind) == 62 &&
              offsetof(TugOfWarCharacter, motion) == 64 &&
              offsetof(TugOfWarCharacter, request) == 66);
static_assert(offsetof(TugOfWarCharacter, phase) == 69 &&
              offsetof(TugOfWarCharacter, byte92) == 92 &&
              offsetof(TugOfWarCharacter, effort) == 96);
static_assert(offsetof(TugOfWarCharacter, start_position) == 100 &&
              offsetof(TugOfWarCharacter, start_facing) == 112);

constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
inline uint32_t character_address(uint32_t p) { return kCharacterStates + kCharacterStateSize * p; }
inline TugOfWarCharacter& character(uint8_t* base, uint32_t p) {
  return guest::at<TugOfWarCharacter>(base, character_address(p));
}

// Motion playback record of player p: elapsed frames and length.
constexpr uint32_t kMotionPlayback = 0x834271A0;
inline be<int32_t>& motion_elapsed(uint8_t* base, uint32_t p) {
  return guest::at<be<int32_t>>(base, kMotionPlayback + 288 * p + 80);
}

// ---- Global words ----

constexpr Global<uint8_t> kStateCopy{0x833B745D};  // state last dispatched
constexpr Global<uint8_t> kAssetSlot{0x833B745F};  // slot of asset 20
constexpr Global<uint8_t> kModeByte{0x833B8515};   // 1 stops the state handlers
constexpr Global<uint8_t> kEventActive{0x833B8514};
constexpr Global<uint8_t> kEventFinished{0x833B74B3};
constexpr Global<uint8_t> kPauseByte{0x833B4C68};
constexpr Global<be<int32_t>> kCueWord{0x82E253F4};   // -1 none
constexpr Global<be<int32_t>> kModeWord{0x82BE4A90};  // 1 while the mode byte is 1
constexpr Global<be<int32_t>> kSceneWord{0x82E2DD28};
constexpr Global<uint8_t> kByte839528FC{0x839528FC};
constexpr Global<uint8_t> kByte8395290C{0x8395290C};
constexpr uint32_t kHandlerTable = 0x82AC0A88;  // 8 handler addresses
constexpr uint32_t kStartList = 0x82AC0AA8;     // {u8 slot, u32 entry}, slot 0xFF ends
constexpr uint32_t kStateFiberSlot = 4;
constexpr uint32_t kCharacterGirls = 0x82BE4B58;  // girl index per character code
constexpr uint32_t kGirlCount = 9;
constexpr uint32_t kGirlMarks = 0x83986D98 + 0x13D4;  // GirlProfile +276, 312 bytes each
constexpr uint32_t kOpeningVariants = 0x83950124;     // address of motion 36's list

// Request tables: u16 motion ids indexed by the receiving player's class.
constexpr uint32_t kOwnSideRequests = 0x82AC0296;
constexpr uint32_t kOtherSideRequests = 0x82AC029C;
constexpr uint32_t kOwnSideKind4Requests = 0x82AC02BA;
constexpr uint32_t kOtherSideKind4Requests = 0x82AC02C0;

// Constants of the image.
constexpr uint32_t kZero = 0x823E9434;      // K0
constexpr uint32_t kRestRate = 0x82063DE0;  // K1, the effort rate at rest
constexpr uint32_t kEffortRate = 0x821CE4A4;

inline uint16_t request_entry(uint8_t* base, uint32_t table, uint32_t player_index) {
  return guest::at<be<uint16_t>>(base, table + 2 * player(base, player_index).motion_class);
}

}  // namespace velra::game::tug_of_war
