// The casino hub's record at 0x82E22540: the hub's state machine, its cursor
// and stake choices, the seating of the girls and the money words of the
// table being played. The games, the vacation set-up and the port's hooks
// read these bytes at fixed offsets. Main thread only, no lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "minigames/casino_games/roulette_ball.h"

namespace velra::game::casino_games {

using guest::be;

constexpr uint32_t kCasinoBlockAddress = 0x82E22540;

// States of the hub's machine (block +4 current, +8 requested).
enum CasinoState : int32_t {
  kCasinoLoading = 0,
  kCasinoHub = 1,
  kCasinoRoulette = 2,
  kCasinoBlackjack = 3,
  kCasinoSlots = 4,
  kCasinoPoker = 5,
  kCasinoLeaving = 6,
};
constexpr int32_t kCasinoStateCount = 7;

// Games as the hub cursor, the stake options and the seating index them;
// cursor k starts state k + 2.
enum CasinoGame : int32_t {
  kGameRoulette = 0,
  kGameBlackjack = 1,
  kGameSlots = 2,
  kGamePoker = 3,
  kGameNone = 4,
};
constexpr int32_t kCasinoGameCount = 4;
constexpr int32_t kCasinoGirlCount = 9;

// 7 entries {enter, update, leave} of guest routine addresses (image data).
constexpr uint32_t kCasinoStateTable = 0x82D712D0;
constexpr uint32_t kCasinoStateEntrySize = 12;

// Frames of the change between the hub and a game.
constexpr int32_t kCasinoFadeFrames = 10;

struct CasinoBlock {
  be<uint32_t> running;          // +0 1 while the casino runs
  be<int32_t> state;             // +4 current CasinoState
  be<int32_t> next_state;        // +8 requested CasinoState
  be<int32_t> cursor;            // +12 game under the hub cursor, 0..3
  be<int32_t> fade_counter;      // +16 hub <-> game fade, 0..10
  be<int32_t> input_delay;       // +20 hub reads confirm/cancel at <= 0
  be<int32_t> stake_option[4];   // +24 per game: chosen stake level
  be<uint32_t> hub_first_frame;  // +40 1 at hub entry
  be<int32_t> girl_game[9];      // +44 CasinoGame of girl 0..8
  be<int32_t> girl_seat[9];      // +80 seat of girl 0..8 in her game
  be<int32_t> last_game;         // +116 game confirmed last (4 after reset)
  be<int32_t> game_before;       // +120 game confirmed before it
  uint8_t pad124[16];
  uint8_t task_byte;  // +140 cleared when the task starts
  uint8_t pad141[35];
  uint8_t slot_vectors[32];  // +176 two 16-byte vectors of the slots
  be<uint32_t> hub_bundle;   // +208 buffer of the hub resource bundle
  uint8_t pad212[0x168 - 212];
  RouletteBall ball;        // +0x168 the roulette ball (0x82E226A8)
  be<int32_t> table_money;  // +0x1D0 money the player has at the table
  be<int32_t> winnings;     // +0x1D4 winnings of the spin or hand
  be<int32_t> total_stake;  // +0x1D8 money staked in it
  be<int32_t> chip_value;   // +0x1DC money units per chip
  uint8_t pad480;           // +0x1E0
  uint8_t table_kind;       // +0x1E1 0 roulette, 2 slot machine
  uint8_t slot_bytes[2];    // +0x1E2 slot machine continue step
  uint8_t pad484[5];
  uint8_t full_spot_sound;  // +0x1E9 roulette full-spot sound flag
  uint8_t pad490[2];
  uint8_t step_bytes[14];  // +0x1EC games' step and flag bytes
  uint8_t pad506[2];
};
static_assert(offsetof(CasinoBlock, fade_counter) == 16);
static_assert(offsetof(CasinoBlock, stake_option) == 24);
static_assert(offsetof(CasinoBlock, girl_game) == 44);
static_assert(offsetof(CasinoBlock, girl_seat) == 80);
static_assert(offsetof(CasinoBlock, last_game) == 116);
static_assert(offsetof(CasinoBlock, task_byte) == 140);
static_assert(offsetof(CasinoBlock, slot_vectors) == 176);
static_assert(offsetof(CasinoBlock, hub_bundle) == 208);
static_assert(offsetof(CasinoBlock, ball) == 0x168);
static_assert(offsetof(CasinoBlock, table_money) == 0x1D0);
static_assert(offsetof(CasinoBlock, chip_value) == 0x1DC);
static_assert(offsetof(CasinoBlock, table_kind) == 0x1E1);
static_assert(offsetof(CasinoBlock, slot_bytes) == 0x1E2);
static_assert(offsetof(CasinoBlock, full_spot_sound) == 0x1E9);
static_assert(offsetof(CasinoBlock, step_bytes) == 0x1EC);

inline CasinoBlock& casino_block(uint8_t* base) {
  return guest::at<CasinoBlock>(base, kCasinoBlockAddress);
}

// Fixed words of the block that other code names by address.
constexpr uint32_t kCasinoTableMoney = kCasinoBlockAddress + 0x1D0;  // 0x82E22710
constexpr uint32_t kCasinoWinnings = kCasinoBlockAddress + 0x1D4;    // 0x82E22714
constexpr uint32_t kCasinoTotalStake = kCasinoBlockAddress + 0x1D8;  // 0x82E22718
constexpr uint32_t kCasinoChipValue = kCasinoBlockAddress + 0x1DC;   // 0x82E2271C

// The slots' sub-state record: a machine of the hub's make whose states
// {enter, update, leave} come from kSlotsStateTable.
constexpr uint32_t kChoiceMenuBlock = 0x83A7051C;
constexpr uint32_t kSlotsStateTable = 0x82D70678;
struct ChoiceMenuBlock {
  be<uint32_t> word0;       // +0
  be<uint32_t> state;       // +4 current sub-state
  be<uint32_t> next_state;  // +8 requested sub-state
  be<uint32_t> started;     // +12 1 when the slots start
  be<int32_t> cursor;       // +16 three-item choice of sub-state 0
};
static_assert(offsetof(ChoiceMenuBlock, cursor) == 16);

// The game flow's hold bytes: while either is 1 the hub step does not run.
constexpr uint32_t kSceneHoldByte = 0x833B8515;
constexpr uint32_t kSceneHoldByte2 = 0x833B4C68;
// Set by the leaving state: the casino event is done.
constexpr uint32_t kEventDoneByte = 0x833B74B3;
// While non-zero the girls' money is not touched.
constexpr uint32_t kMoneyOverrideWord = 0x833B7458;

}  // namespace velra::game::casino_games
