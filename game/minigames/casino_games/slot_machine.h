// The casino's slot hall at 0x83A8D558: nine three-reel machines with seven
// symbols (0-6), the player's girl at one of them (+171). Its credits are the
// girl's own money as the casino block's table money mirrors it; a spin's win
// reaches her money in the frame of the spin and the credit display counts up
// to it afterwards. Main thread only, no lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::casino_games {

using guest::be;

constexpr uint32_t kSlotHall = 0x83A8D558;
constexpr uint32_t kSlotMachineCount = 9;
constexpr uint32_t kSlotReelCount = 3;
constexpr int32_t kSlotSymbolCount = 7;
constexpr uint8_t kNoOutcome = 255;  // outcome entry of a spin without a win

// One reel of a machine, 44 bytes. The outcome routine writes the symbol the
// reel is to stop on; the reel frame turns the reel until that symbol stands
// under the window. Angles are in 1/65,536 of a turn (low 16 bits).
struct SlotReel {
  be<uint32_t> angle;  // +0x0
  uint8_t pad4[4];
  be<uint32_t> base_angle;  // +0x8 angle at the start of the current profile
  be<uint32_t> profile;     // +0xC guest address of the next profile word
  be<uint32_t> frames;      // +0x10 frames spent in the current motion
  be<int32_t> countdown;    // +0x14 frames before the reel may stop
  be<uint32_t> near_stop;   // +0x18 stop the third reel reaches in a near miss
  be<uint32_t> stop;        // +0x1C stop index under the window, 0-20
  uint8_t shown;            // +0x20 symbol under the window
  int8_t symbol;            // +0x21 target symbol 0-6
  uint8_t pad34;
  uint8_t busy;              // +0x23 reel state, 0 once the reel has stopped
  be<int32_t> distance;      // +0x24 to the stop angle, in angle units
  be<uint16_t> brake_left;   // +0x28 braking frames left
  be<uint16_t> brake_total;  // +0x2A braking frames in total
};
static_assert(offsetof(SlotReel, base_angle) == 0x8);
static_assert(offsetof(SlotReel, countdown) == 0x14);
static_assert(offsetof(SlotReel, stop) == 0x1C);
static_assert(offsetof(SlotReel, shown) == 0x20);
static_assert(offsetof(SlotReel, symbol) == 0x21);
static_assert(offsetof(SlotReel, busy) == 0x23);
static_assert(offsetof(SlotReel, distance) == 0x24);
static_assert(offsetof(SlotReel, brake_total) == 0x2A);
static_assert(sizeof(SlotReel) == 44);

// Reel states.
constexpr uint8_t kReelStopped = 0;
constexpr uint8_t kReelStart = 1;
constexpr uint8_t kReelSpinUp = 2;
constexpr uint8_t kReelFullSpeed = 3;
constexpr uint8_t kReelBrakeSetUp = 4;
constexpr uint8_t kReelBraking = 5;

struct SlotMachineReels {
  SlotReel reel[kSlotReelCount];
};
static_assert(sizeof(SlotMachineReels) == 132);

struct SlotHall {
  be<int64_t> payout_multiplier;          // +0 still to count out, in coins of the chip value
  be<int32_t> count_left;                 // +8 amount still to count
  be<int32_t> count_step;                 // +12 amount counted per frame
  be<int32_t> credited;                   // +16 amount the last count start credited
  be<uint32_t> spins[kSlotMachineCount];  // +20
  be<int32_t> stakes[kSlotMachineCount];  // +56 money put into machine k
  be<int32_t> win_multiplier;             // +92 payout value of the drawn prize
  be<uint32_t> symbol_bit;                // +96 which of the prize's two symbols shows
  be<uint32_t> drawn_prize;               // +100 prize drawn by weight
  be<uint32_t> near_miss;                 // +104 kNearMiss* of a losing spin
  be<int32_t> luck_period;                // +108 period the luck factors were rolled for
  be<int32_t> count_frames;               // +112 frames before the count starts
  be<float> luck[kSlotMachineCount];      // +116 per machine: odds of its jackpot prizes
  uint8_t text_mode[kSlotMachineCount];   // +152 availability of machine k: 0, 1 or 2
  uint8_t coins[kSlotMachineCount];       // +161 coins inserted, 0-3
  uint8_t outcome;                        // +170 prize of this spin, kNoOutcome = none
  uint8_t machine;                        // +171 the player's machine
  uint8_t coin_request;                   // +172
  uint8_t view_changed;                   // +173 the view changed this frame
  uint8_t pad174[2];
  be<int32_t> requested_view;  // +176
  uint8_t pad180[4];
  be<int32_t> visit_count;  // +184 visits counted while the free-play word is set
  uint8_t script_running;   // +188 1 while a visit script runs
  uint8_t pad189[3];
  be<int32_t> leave_frames;  // +192 frames of the leaving sequence
  uint8_t leaving;           // +196 1 while the leaving sequence runs
  uint8_t pad197[3];
  SlotMachineReels machines[kSlotMachineCount];  // +200
  be<int32_t> sub_step;                          // +1388 step of the play state
  be<int32_t> view;                              // +1392 current view
  be<int32_t> result;  // +1396 state of the hall's visit (its handler index)
};
static_assert(offsetof(SlotHall, count_left) == 8);
static_assert(offsetof(SlotHall, credited) == 16);
static_assert(offsetof(SlotHall, spins) == 20);
static_assert(offsetof(SlotHall, stakes) == 0x38);
static_assert(offsetof(SlotHall, win_multiplier) == 0x5C);
static_assert(offsetof(SlotHall, symbol_bit) == 0x60);
static_assert(offsetof(SlotHall, drawn_prize) == 0x64);
static_assert(offsetof(SlotHall, near_miss) == 0x68);
static_assert(offsetof(SlotHall, luck_period) == 0x6C);
static_assert(offsetof(SlotHall, count_frames) == 112);
static_assert(offsetof(SlotHall, luck) == 0x74);
static_assert(offsetof(SlotHall, text_mode) == 152);
static_assert(offsetof(SlotHall, coins) == 161);
static_assert(offsetof(SlotHall, outcome) == 170);
static_assert(offsetof(SlotHall, machine) == 171);
static_assert(offsetof(SlotHall, coin_request) == 172);
static_assert(offsetof(SlotHall, view_changed) == 173);
static_assert(offsetof(SlotHall, requested_view) == 176);
static_assert(offsetof(SlotHall, visit_count) == 184);
static_assert(offsetof(SlotHall, script_running) == 188);
static_assert(offsetof(SlotHall, leave_frames) == 192);
static_assert(offsetof(SlotHall, leaving) == 196);
static_assert(offsetof(SlotHall, machines) + 33 == 233);
static_assert(offsetof(SlotHall, sub_step) == 1388);
static_assert(offsetof(SlotHall, view) == 1392);
static_assert(offsetof(SlotHall, result) == 1396);
static_assert(sizeof(SlotHall) == 1400);

// Near-miss modes of a losing spin: the third reel stops one step after, or
// one step before, the symbol the first two show.
constexpr uint32_t kNearMissNone = 0;
constexpr uint32_t kNearMissAfter = 1;
constexpr uint32_t kNearMissBefore = 2;

inline SlotHall& slot_hall(uint8_t* base, uint32_t address) {
  return guest::at<SlotHall>(base, address);
}

// Outcome scripts: per machine a pointer to 24-byte SlotOutcome entries,
// ended by kind 153.
constexpr uint32_t kSlotScripts = 0x82D69144;
constexpr uint32_t kSlotScriptEntrySize = 24;
constexpr uint32_t kSlotScriptEnd = 153;
// A list is read up to its end entry; one that lost its end is not read past
// this many entries.
constexpr uint32_t kSlotListLimit = 1024;

struct SlotOutcome {
  be<uint32_t> kind;      // +0 kSlotKind*
  be<uint32_t> symbol_a;  // +4
  be<uint32_t> symbol_b;  // +8
  be<uint32_t> word12;    // +12
  be<int32_t> payout;     // +16 payout value per coin
  be<int32_t> odds_base;  // +20 odds of a jackpot-style prize
};
static_assert(sizeof(SlotOutcome) == kSlotScriptEntrySize);

// Outcome kinds.
constexpr uint32_t kSlotKindTriple = 119;        // three of A
constexpr uint32_t kSlotKindMix = 120;           // A and B, never three alike
constexpr uint32_t kSlotKindEitherTriple = 121;  // three of A or three of B
constexpr uint32_t kSlotKindPair = 122;          // two of A and one other
constexpr uint32_t kSlotKindSingle = 123;        // one A and two others
constexpr uint32_t kSlotKindEitherPair = 124;    // two of A or of B and one other

// Weight lists, parallel to the outcome lists: per machine a pointer to
// 8-byte {weight, percent} entries ended by a weight of 0x9999.
constexpr uint32_t kSlotWeights = 0x82D69168;
constexpr uint32_t kSlotWeightEnd = 0x9999;
struct SlotWeight {
  be<uint32_t> weight;
  be<int32_t> percent;  // chance of the prize in percent, 0 = by the odds base
};
static_assert(sizeof(SlotWeight) == 8);

// Reel strips: per machine a pointer to three rows of 21 symbol bytes.
constexpr uint32_t kSlotStrips = 0x82D690D8;
constexpr uint32_t kSlotStops = 21;

inline uint32_t slot_strip_row(const uint8_t* base, uint32_t machine, uint32_t reel) {
  return guest::load_u32(base, kSlotStrips + 4 * machine) + kSlotStops * reel;
}

// The money per coin of the stake chosen at the hub: the hub's game word
// 0x82E2254C picks its option word (0x82E22558) and its list of stake ids
// (0x82D711F0); the id names the amount (0x82D711A0).
inline int32_t slot_stake_value(const uint8_t* base) {
  using guest::load_u32;
  const uint32_t game = load_u32(base, 0x82E2254C);
  const uint32_t option = load_u32(base, 0x82E22558 + 4 * game);
  const uint32_t id = load_u32(base, load_u32(base, 0x82D711F0 + 4 * game) + 4 * option);
  return static_cast<int32_t>(load_u32(base, 0x82D711A0 + 4 * id));
}

// The slot machine's bytes of the casino block (0x82E22540).
constexpr uint32_t kSlotRoundEndByte = 0x82E22722;  // 3 when a play round ends
constexpr uint32_t kSlotRoundByte = 0x82E22723;     // cleared when a play round ends
constexpr uint32_t kSlotPhase = 0x82E2272C;         // s8, see the play frame
constexpr uint32_t kSlotSpunByte = 0x82E22731;      // 1 after a spin and a finished count
constexpr uint32_t kSlotCountStep = 0x82E22734;     // s8 count step of the credit display
constexpr uint32_t kSlotFrameTimer = 0x82E22710;    // frame-timer record (words from +40)
constexpr uint32_t kSlotHallSetUp = 0x82E22735;     // phase of the hall's entry set-up
constexpr uint32_t kSlotCoinSound = 492;
constexpr uint32_t kSlotSpinSound = 494;
constexpr uint32_t kSlotStopSound = 495;

// Phases of the play frame's dialogue.
constexpr int8_t kSlotPhaseOpen = 0;
constexpr int8_t kSlotPhaseClosing = 10;
constexpr int8_t kSlotPhaseClose = 11;
constexpr int8_t kSlotPhaseWaitClosed = 12;
constexpr int8_t kSlotPhaseLeaving = 20;
constexpr int8_t kSlotPhaseReady = 127;

}  // namespace velra::game::casino_games
