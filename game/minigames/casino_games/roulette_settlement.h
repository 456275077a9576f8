// The roulette's settlement: the round's result record that the round logic
// fills, the losing chips thrown off the layout (a fixed pool of flying
// chips under gravity) and the payout stacks built beside the result spot
// once the flight is over. Main thread only, no lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "ppc/ppc_context.h"
#include "minigames/casino_games/table_talk.h"
#include "minigames/casino_games/roulette_record.h"
#include "minigames/casino_games/roulette_result.h"

namespace velra::game::casino_games {

using guest::be;

constexpr uint32_t kWinningSpotCapacity = 17;

// The round's result at kResultRecord.
struct RouletteRound {
  uint8_t winning_spots[kWinningSpotCapacity];  // +0 ascending
  uint8_t winning_count;                        // +17 0..17
  uint8_t result_spot;                          // +18 where the chips fly and the stacks stand
  uint8_t seat_codes[4];                        // +19 character code per seat, 254 empty
  uint8_t pad23;
  uint8_t step;  // +24 round step
  uint8_t pad25[2];
  uint8_t flag27;  // +27
  uint8_t flag28;  // +28 1 while the round may not go on
};
static_assert(offsetof(RouletteRound, result_spot) == 18);
static_assert(offsetof(RouletteRound, step) == 24);
static_assert(offsetof(RouletteRound, flag28) == 28);

inline RouletteRound& roulette_round(uint8_t* base) {
  return guest::at<RouletteRound>(base, kResultRecord);
}

// One chip thrown off a losing spot.
struct FlyingChip {
  be<float> position[3];  // +0 x, y (height), z
  be<float> velocity[3];  // +12 per frame
  be<int32_t> angles[3];  // +24
  be<int32_t> spins[3];   // +36 per-frame increments of the angles
  be<float> fade;         // +48 countdown times the fade scale
  uint8_t kind;           // +52 chip kind of the layout chip
  uint8_t pad53;          //
  be<int16_t> delay;      // +54 frames the chip still rests
};
static_assert(sizeof(FlyingChip) == 56);
static_assert(offsetof(FlyingChip, kind) == 52);
static_assert(offsetof(FlyingChip, delay) == 54);

constexpr uint32_t kFlyingChips = 0x83323BB8;
constexpr uint32_t kFlyingChipCapacity = 3500;
constexpr uint32_t kFlightCountdown = 0x8335395A;  // s16 frames; kSweepCounter is the count
constexpr uint32_t kSeatCodeMap = 0x83323BA4;      // seat of character code 0..7, 255 none

inline FlyingChip& flying_chip(uint8_t* base, uint32_t c) {
  return guest::at<FlyingChip>(base, kFlyingChips + sizeof(FlyingChip) * c);
}

// Payout stacks: the ChipDrop array at kChipDrops, kChipDropCount in use.
constexpr uint32_t kPayoutStackCapacity = 56;

}  // namespace velra::game::casino_games
