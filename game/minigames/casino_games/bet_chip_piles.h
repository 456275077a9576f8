// The chip piles shown on the roulette layout's 160 bet spots and the
// presentation state byte that the pile routines, the sweep of the losing
// chips and the payout presentation share. Pile i stands on spot i; the
// spot positions come from the image's table. Main thread only, no lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "minigames/casino_games/roulette_record.h"

namespace velra::game::casino_games {

using guest::be;

constexpr uint32_t kPileCapacity = 100;

// One chip of a pile.
struct PileChip {
  be<float> x;        // +0 world x of the chip centre
  be<float> y;        // +4 world height
  be<float> z;        // +8 world z of the chip centre
  be<uint32_t> turn;  // +12 rotation about the vertical: a multiple of 4,096, 0..61,440
  uint8_t kind;       // +16 chip kind of the girl who bet it
  uint8_t pad17[3];   // +17
};
static_assert(sizeof(PileChip) == 20);

// Pile i at kBetChipPiles + 2,028 i. The bytes behind the count belong to
// the sweep of the losing chips.
struct BetChipPile {
  PileChip chips[kPileCapacity];  // +0 bottom chip first
  uint8_t sweep2000[4];           // +2000
  be<uint16_t> count;             // +2004 chips in the pile, 0..100
  uint8_t sweep2006[2];           // +2006
  uint8_t swept;                  // +2008 2 once the settlement threw the pile off
  uint8_t sweep2009[3];           // +2009
  be<float> swept_floats[3];      // +2012 0, 0 and 1 once swept
  be<int16_t> longest_delay;      // +2024 largest launch delay of the chips thrown from it
  uint8_t sweep2026[2];           // +2026
};
static_assert(sizeof(BetChipPile) == kBetChipPileSize);
static_assert(offsetof(BetChipPile, count) == 2004);
static_assert(offsetof(BetChipPile, swept) == 2008);
static_assert(offsetof(BetChipPile, longest_delay) == 2024);

// The byte at kPileState.
enum PileState : uint8_t {
  kPileIdle = 0,    // chips may be added, a sweep may start
  kPileSweep = 1,   // the losing chips are swept away
  kPilePayout = 2,  // the winnings fall onto the table
};

inline BetChipPile& bet_chip_pile(uint8_t* base, uint32_t spot) {
  return guest::at<BetChipPile>(base, kBetChipPiles + kBetChipPileSize * spot);
}

// Spot i's position {x, y, z, w} on the table (image data).
constexpr uint32_t kSpotPositionTable = 0x82D6B110;
constexpr uint32_t spot_position(uint32_t spot) { return kSpotPositionTable + 16 * spot; }

}  // namespace velra::game::casino_games
