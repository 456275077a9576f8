// Draws of the shared random generator chosen by a test: the generator's
// next state words are set so that its tempering gives the wanted outputs.
#pragma once

#include <cstdint>
#include <vector>

#include "guest.h"

namespace velra::test {

constexpr uint32_t kRandomState = 0x83C10DC8;
constexpr uint32_t kRandomNext = kRandomState + 2496, kRandomLeft = kRandomState + 2500;
constexpr uint32_t kRandomScale = 0x823EC090;  // the float draw's scale

// The state word that the generator's tempering turns into y.
inline uint32_t untempered_word(uint32_t y) {
  y ^= y >> 18;
  y ^= (y << 15) & 0xEFC60000u;
  uint32_t t = y;
  for (int i = 0; i < 4; ++i) t = y ^ ((t << 7) & 0x9D2C5680u);
  y = t;
  t = y ^ (y >> 11);
  return y ^ (t >> 11);
}

// The next draws give the tempered words `values` in order.
inline void set_draws(uint8_t* base, const std::vector<uint32_t>& values) {
  for (uint32_t i = 0; i < values.size(); ++i) {
    guest::store_u32(base, kRandomState + 4 * i, untempered_word(values[i]));
  }
  guest::store_u32(base, kRandomNext, kRandomState);
  guest::store_u32(base, kRandomLeft, 600);
}

// The number of draws since set_draws.
inline uint32_t draws_made(const uint8_t* base) {
  return (guest::load_u32(base, kRandomNext) - kRandomState) / 4;
}

// The same draws under the names the pad and computer-player tests use.
class RandomDraws {
 public:
  static constexpr uint32_t kRandom = kRandomState;
  static constexpr uint32_t kNext = kRandomNext, kLeft = kRandomLeft;

  static uint32_t untempered(uint32_t y) { return untempered_word(y); }
  // The next draws give `values` (each below 2^31) in order.
  static void give(uint8_t* base, const std::vector<uint32_t>& values) { set_draws(base, values); }
  // Draws taken since the last `give`.
  static uint32_t taken(const uint8_t* base) { return draws_made(base); }
};

}  // namespace velra::test
