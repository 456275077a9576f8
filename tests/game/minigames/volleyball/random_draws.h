// Draws of the shared random generator given by the test: the next state
// words are set so that the tempered outputs are the wanted values, and the
// float draws come out as exact quarters (the scale constant is 2^-32).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "guest_test.h"

namespace velra::test {

class RandomDraws {
 public:
  static constexpr uint32_t kGenerator = 0x83C10DC8;
  static constexpr uint32_t kNext = kGenerator + 2496, kLeft = kGenerator + 2500;
  static constexpr uint32_t kUnitScale = 0x823EC090;

  explicit RandomDraws(uint8_t* base) : base_(base) {}

  // The next integer draws give `values` (31-bit values) in order.
  void integers(const std::vector<uint32_t>& values) const {
    for (uint32_t i = 0; i < values.size(); ++i) {
      guest::store_u32(base_, kGenerator + 4 * i, untempered(values[i]));
    }
    guest::store_u32(base_, kNext, kGenerator);
    guest::store_u32(base_, kLeft, 600);
  }
  // The next float draws give `values`, each a multiple of 2^-32 in [0, 1).
  void units(const std::vector<float>& values) const {
    guest::store_f32(base_, kUnitScale, std::ldexp(1.0f, -32));
    std::vector<uint32_t> words;
    for (const float v : values) words.push_back(static_cast<uint32_t>(std::ldexp(v, 32)));
    integers(words);
  }
  uint32_t taken() const { return (guest::load_u32(base_, kNext) - kGenerator) / 4; }

 private:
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
  uint8_t* base_;
};

}  // namespace velra::test
