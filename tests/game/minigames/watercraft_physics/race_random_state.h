// The race generator (0x83CA45E8) set up for a test: its next draws give a
// chosen 31-bit value, and the number of draws a step took.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::test {

// The word whose tempered form is y (the tempering undone step by step).
inline uint32_t untempered(uint32_t y) {
  y ^= y >> 18;
  y ^= (y << 15) & 0xEFC60000u;
  uint32_t x = y;
  for (int n = 0; n < 5; ++n) x = y ^ ((x << 7) & 0x9D2C5680u);
  uint32_t z = x;
  for (int n = 0; n < 3; ++n) z = x ^ (z >> 11);
  return z;
}

constexpr uint32_t kRaceRandomObject = 0x83CA45E8;
constexpr uint32_t kRaceDrawsLeft = 100;

// The next 16 draws of the race generator give `value`.
inline void race_draws_give(uint8_t* base, uint32_t value) {
  for (uint32_t n = 0; n < 16; ++n)
    guest::store_u32(base, kRaceRandomObject + 4 * n, untempered(value));
  guest::store_u32(base, kRaceRandomObject + 2496, kRaceRandomObject);
  guest::store_u32(base, kRaceRandomObject + 2500, kRaceDrawsLeft);
}
// Draws taken since race_draws_give.
inline uint32_t race_draws_taken(const uint8_t* base) {
  return kRaceDrawsLeft - guest::load_u32(base, kRaceRandomObject + 2500);
}

}  // namespace velra::test
