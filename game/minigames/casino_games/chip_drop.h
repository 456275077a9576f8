// A chip drop: a stack of chips falling onto a table spot, up to five single
// chips and, for larger stacks, a column of the chips beneath them. The
// roulette keeps an array of them for its payouts; the minigame presentation
// keeps its own. Main thread only, no lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::casino_games {

using guest::be;

constexpr uint32_t kDropPieces = 5;
constexpr uint32_t kColumnChips = 100;
constexpr uint32_t kDropChipLimit = kDropPieces + kColumnChips;
constexpr uint32_t kNoDropId = 254;

// One chip falling on its own.
struct ChipDropPiece {
  be<float> position[4];     // +0
  be<float> velocity[4];     // +16 gravity is added each frame
  be<float> orientation[4];  // +32 x tilt, y turn, z tilt, w
  uint8_t vector48[16];      // +48
  be<float> landing_height;  // +64 y at which the chip rests
  uint8_t finished;          // +68 1 once landed
  uint8_t active;            // +69 1 when part of the stack
  uint8_t pad70[10];
};
static_assert(sizeof(ChipDropPiece) == 80);
static_assert(offsetof(ChipDropPiece, landing_height) == 64);

struct ChipDrop {
  ChipDropPiece pieces[kDropPieces];     // +0
  be<float> column_position[4];          // +400 bottom chip of the column
  be<float> column_velocity[4];          // +416
  be<uint32_t> column_count;             // +432 L = count - 5
  be<float> column_turns[kColumnChips];  // +436
  be<float> column_x[kColumnChips];      // +836 sideways offsets
  be<float> column_z[kColumnChips];      // +1236
  be<float> column_floor;                // +1636 y at which the column stops
  uint8_t column_landed;                 // +1640
  uint8_t column_active;                 // +1641 1 for a count of 6 or more
  uint8_t pad1642[6];
  be<uint32_t> id;     // +1648 the caller's word, 254 after a reset
  be<uint32_t> count;  // +1652 chips in the stack
  uint8_t pad1656[8];
  be<float> origin[4];  // +1664 the spot the stack stands on
};
static_assert(offsetof(ChipDrop, column_position) == 400);
static_assert(offsetof(ChipDrop, column_count) == 432);
static_assert(offsetof(ChipDrop, column_x) == 836);
static_assert(offsetof(ChipDrop, column_floor) == 1636);
static_assert(offsetof(ChipDrop, id) == 1648);
static_assert(offsetof(ChipDrop, origin) == 1664);
static_assert(sizeof(ChipDrop) == 1680);

// A record's four float lanes as host values, and back.
inline std::array<float, 4> vec_of(const be<float> (&v)[4]) {
  return {v[0].get(), v[1].get(), v[2].get(), v[3].get()};
}
inline void set_vec(be<float> (&v)[4], const std::array<float, 4>& f) {
  for (int i = 0; i < 4; ++i) v[i] = f[i];
}

}  // namespace velra::game::casino_games
