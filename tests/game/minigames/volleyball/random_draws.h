// Draws of the shared random generator chosen by a test: the generator's
// state words are set so that its next draws give the wanted values.
#pragma once

#include <cstdint>
#include <vector>

#include "guest_test.h"

namespace velra::test {

class RandomDraws {
 public:
  static constexpr uint32_t kRandom = 0x83C10DC8;  // the shared integer generator
  static constexpr uint32_t kNext = kRandom + 2496, kLeft = kRandom + 2500;

  // The state word that the generator's tempering turns into y.
  static uint32_t untempered(uint32_t y) {
    y ^= y >> 18;
    y ^= (y << 15) & 0xEFC60000u;
    uint32_t t = y;
    for (int i = 0; i < 4; ++i) t = y ^ ((t << 7) & 0x9D2C5680u);
    y = t;
    t = y ^ (y >> 11);
    return y ^ (t >> 11);
  }
  // The next draws give `values` (each below 2^31) in order.
  static void give(uint8_t* base, const std::vector<uint32_t>& values) {
    for (uint32_t i = 0; i < values.size(); ++i) {
      guest::store_u32(base, kRandom + 4 * i, untempered(values[i]));
    }
    guest::store_u32(base, kNext, kRandom);
    guest::store_u32(base, kLeft, 600);
  }
  // Draws taken since the last `give`.
  static uint32_t taken(const uint8_t* base) {
    return (guest::load_u32(base, kNext) - kRandom) / 4;
  }
};

}  // namespace velra::test
