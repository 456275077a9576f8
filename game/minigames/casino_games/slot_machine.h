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
// reel is to show; the byte two further on is non-zero while the reel turns.
struct SlotReel {
  uint8_t pad0[0x21];
  int8_t symbol;  // +0x21 symbol 0-6 the reel shows
  uint8_t pad34;
  uint8_t busy;  // +0x23 0 once the reel has stopped
  uint8_t pad36[8];
};
static_assert(offsetof(SlotReel, symbol) == 0x21);
static_assert(offsetof(SlotReel, busy) == 0x23);
static_assert(sizeof(SlotReel) == 44);

struct SlotMachineReels {
  SlotReel reel[kSlotReelCount];
};
static_assert(sizeof(SlotMachineReels) == 132);

struct SlotHall {
  be<int64_t> payout_multiplier;          // +0 of the last outcome; the count reads its low word
  be<int32_t> count_left;                 // +8 amount still to count
  be<int32_t> count_step;                 // +12 amount counted per frame
  be<int32_t> credited;                   // +16 amount the last count start credited
  be<uint32_t> spins[kSlotMachineCount];  // +20
  uint8_t pad56[92 - 56];
  be<int32_t> win_multiplier;  // +92 of the current outcome
  uint8_t pad96[112 - 96];
  be<int32_t> count_frames;  // +112 frames before the count starts
  uint8_t pad116[152 - 116];
  uint8_t text_mode[kSlotMachineCount];  // +152 0, 1 or 2
  uint8_t coins[kSlotMachineCount];      // +161 coins inserted, 0-3
  uint8_t outcome;                       // +170 outcome entry, kNoOutcome = no win
  uint8_t machine;                       // +171 the player's machine
  uint8_t coin_request;                  // +172
  uint8_t pad173[200 - 173];
  SlotMachineReels machines[kSlotMachineCount];  // +200
  uint8_t pad1388[1396 - 1388];
  be<int32_t> result;  // +1396 3 a play round ended, 1 another may start
};
static_assert(offsetof(SlotHall, count_left) == 8);
static_assert(offsetof(SlotHall, credited) == 16);
static_assert(offsetof(SlotHall, spins) == 20);
static_assert(offsetof(SlotHall, win_multiplier) == 92);
static_assert(offsetof(SlotHall, count_frames) == 112);
static_assert(offsetof(SlotHall, text_mode) == 152);
static_assert(offsetof(SlotHall, coins) == 161);
static_assert(offsetof(SlotHall, outcome) == 170);
static_assert(offsetof(SlotHall, machine) == 171);
static_assert(offsetof(SlotHall, coin_request) == 172);
static_assert(offsetof(SlotHall, machines) + 33 == 233);
static_assert(offsetof(SlotHall, result) == 1396);
static_assert(sizeof(SlotHall) == 1400);

inline SlotHall& slot_hall(uint8_t* base, uint32_t address) {
  return guest::at<SlotHall>(base, address);
}

// Outcome scripts: per machine a pointer to 24-byte entries {opcode, symbol
// a, symbol b, ...}, ended by opcode 153.
constexpr uint32_t kSlotScripts = 0x82D69144;
constexpr uint32_t kSlotScriptEntrySize = 24;
constexpr uint32_t kSlotScriptEnd = 153;

// The slot machine's bytes of the casino block (0x82E22540).
constexpr uint32_t kSlotRoundEndByte = 0x82E22722;  // 3 when a play round ends
constexpr uint32_t kSlotRoundByte = 0x82E22723;     // cleared when a play round ends
constexpr uint32_t kSlotPhase = 0x82E2272C;         // s8, see the play frame
constexpr uint32_t kSlotSpunByte = 0x82E22731;      // 1 after a spin and a finished count
constexpr uint32_t kSlotCountStep = 0x82E22734;     // s8 count step of the credit display
constexpr uint32_t kSlotFrameTimer = 0x82E22710;    // frame-timer record (words from +40)

// Phases of the play frame's dialogue.
constexpr int8_t kSlotPhaseOpen = 0;
constexpr int8_t kSlotPhaseClosing = 10;
constexpr int8_t kSlotPhaseClose = 11;
constexpr int8_t kSlotPhaseWaitClosed = 12;
constexpr int8_t kSlotPhaseLeaving = 20;
constexpr int8_t kSlotPhaseReady = 127;

}  // namespace velra::game::casino_games
