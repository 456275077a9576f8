// For the tests of the placement, the relation levels, the per-slot update
// and the deliveries: scheduled events placed by time slot, the draws the shared
// generator gives for a seed (as the guest's single-precision scaling does
// them), and small setters of the girls' records.
#pragma once

#include <cstdint>
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "vacation_fixture.h"

namespace velra::test {

// The generator's output tempering and its inverse.
inline uint32_t temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  return y ^ (y >> 18);
}
inline uint32_t untemper(uint32_t y) {
  y ^= y >> 18;
  y ^= (y << 15) & 0xEFC60000u;
  uint32_t x = y;
  for (int i = 0; i < 5; ++i) x = y ^ ((x << 7) & 0x9D2C5680u);
  y = x;
  for (int i = 0; i < 3; ++i) x = y ^ (x >> 11);
  return x;
}

class GirlRulesTest : public VacationTest {
 protected:
  // The scheduled events of screen 1 still to come, one for each of the
  // given time slots (keys); every other entry of the table matches nothing.
  void set_pending(const std::set<uint32_t>& slots) {
    set_events({});
    uint32_t k = 0;
    for (uint32_t slot : slots) {
      put_u8(0x82AB070C + 4 * k, static_cast<uint8_t>(40 + k));
      put_u8(0x82AB070D + 4 * k, static_cast<uint8_t>(slot));
      put_u8(0x82AB070E + 4 * k, 1);
      ++k;
    }
  }

  // The draw from 0 to n - 1 that word y gives: single(y) x n x 2^-32 in
  // single precision, truncated.
  static uint32_t drawn(uint32_t y, uint32_t n) {
    const float t =
        static_cast<float>(static_cast<double>(y)) * static_cast<float>(static_cast<double>(n));
    return static_cast<uint32_t>(0x1p-32f * t);
  }

  // Scripts the shared generator: its next draws hand out exactly `words`
  // (tempered values, as the front-ends see them). A draw beyond the script
  // regenerates the state and hands out an unscripted word.
  void script(const std::vector<uint32_t>& words) {
    for (size_t i = 0; i < words.size(); ++i)
      put_u32(kEngine + 4 * static_cast<uint32_t>(i), untemper(words[i]));
    put_u32(kEngine + 2496, kEngine);
    put_u32(kEngine + 2500, static_cast<uint32_t>(words.size()) + 1);
  }
  // How many scripted words the code under test took.
  uint32_t words_used() { return (u32(kEngine + 2496) - kEngine) / 4; }
  // A word whose draw below n is k (the middle of k's range).
  static uint32_t below_word(uint32_t k, uint32_t n) {
    return static_cast<uint32_t>(((2 * uint64_t{k} + 1) << 31) / n);
  }
  // A word whose draw below any n up to 10 is n - 1: the last choice.
  static constexpr uint32_t kLastWord = 0xE6666666;
};

}  // namespace velra::test
