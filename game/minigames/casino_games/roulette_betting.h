// What the roulette's betting files share: the spot states the placement,
// the seats' chip growth and the betting step agree on, the player's pad
// record and the placing buttons, the chip rate of a held button, the table
// sound and the camera reset of the table's phases.
#pragma once

#include <cstdint>

#include "guest.h"
#include "minigames/casino_games/roulette_input.h"
#include "minigames/casino_games/roulette_record.h"
#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

// `BetSpotState` values of spot +92 beside the idle, computer, full and
// fresh states of the record header.
constexpr uint32_t kSpotAdding = 1;        // the player adds chips this frame
constexpr uint32_t kSpotBelowFull = 2;     // a full spot that fell below 100 chips
constexpr uint32_t kSpotFirstChip = 3;     // the player's chip of a hold is placed
constexpr uint32_t kSpotReleasedKeep = 5;  // released with chips (+91 set)

// The placing buttons of the held word and the hold counter each one feeds.
constexpr uint32_t kPlaceButtonA = 0x10;
constexpr uint32_t kPlaceButtonB = 0x100;
constexpr uint32_t kHoldIndexA = 0;
constexpr uint32_t kHoldIndexB = 4;
constexpr uint32_t kHoldCounterCount = 6;
constexpr uint8_t kMaxChipRate = 4;

// The playing girl's money is kept within this bound at the table.
constexpr int32_t kTableMoneyCap = 99999999;

// The player's girl code (low byte of the playing girl).
uint8_t roulette_playing_girl(PPCContext& ctx, uint8_t* base);

// Chips a frame for a button held as long as hold counter k says: the
// counter's low byte, at most 4 (a counter of 256 gives 0). k is kept
// inside the six counters.
uint8_t chip_rate(const uint8_t* base, int32_t k);

// Plays roulette sound `event` at the table volume.
void play_roulette_sound(PPCContext& ctx, uint8_t* base, uint32_t event);

}  // namespace velra::game::casino_games
