// The roulette's win marker at 0x83353960: it drops onto the result spot,
// lands on the chips piled there and hops when payout chips crash down.
// The table scene arms it (+48 → +49) and draws it while it is active.
// Main thread only, no lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::casino_games {

using guest::be;

struct WinMarker {
  be<float> height;  // +0
  be<float> speed;   // +4 vertical speed, added to the height each frame
  uint8_t pad8[8];
  be<float> x;             // +16 the result spot's world x
  be<float> rest_height;   // +20 top of the result spot's pile
  be<float> z;             // +24
  be<float> word28;        // +28 fourth lane of the spot vector
  be<float> hop[4];        // +32 hop vector x, y, z, w
  uint8_t drop_requested;  // +48 consumed by the table scene
  uint8_t active;          // +49 updated and drawn while set
  uint8_t landed;          // +50
  uint8_t hit_sound;       // +51 sound 487 played for this drop
  uint8_t hopping;         // +52
  uint8_t pad53[3];
  be<uint32_t> bounces;  // +56 0 or 1 during a hop
  uint8_t pad60[4];
};
static_assert(offsetof(WinMarker, x) == 16);
static_assert(offsetof(WinMarker, hop) == 32);
static_assert(offsetof(WinMarker, drop_requested) == 48);
static_assert(offsetof(WinMarker, bounces) == 56);
static_assert(sizeof(WinMarker) == 64);

}  // namespace velra::game::casino_games
