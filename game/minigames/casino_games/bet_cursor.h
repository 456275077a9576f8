// The roulette's bet cursor at 0x833539A0: where it is, the spot it goes
// to and the flags of its motion. The table scene draws it at its position
// while it is visible. Main thread only, no lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::casino_games {

using guest::be;

struct BetCursor {
  be<float> position[4];     // +0 x, y, z, w
  be<float> target[4];       // +16 position of the target spot
  be<uint16_t> round_spot;   // +32 kept by the round logic
  be<uint16_t> target_spot;  // +34 spot whose position is in target
  be<float> scene_value;     // +36 set by the table scene
  uint8_t jump;              // +40 1: the target is too far to glide
  uint8_t last_direction;    // +41 written by the navigation
  uint8_t snap;              // +42 non-zero: never glide
  uint8_t moving;            // +43 1: not yet on the target
  uint8_t visible;           // +44 drawn while non-zero
  uint8_t pad45[3];
};
static_assert(offsetof(BetCursor, target) == 16);
static_assert(offsetof(BetCursor, target_spot) == 34);
static_assert(offsetof(BetCursor, jump) == 40);
static_assert(offsetof(BetCursor, moving) == 43);
static_assert(sizeof(BetCursor) == 48);

// Positions of the 160 spots on the table, {x, y, z, w} each (image data).
constexpr uint32_t kSpotPositionTable = 0x82D6B110;

}  // namespace velra::game::casino_games
