// Draws of the shared random generator chosen by a test: the generator's
// next state words are set so that its tempering gives the wanted outputs,
// and float draws come out as exact multiples of 2^-32 (the scale constant
// is set to 2^-32).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "guest_test.h"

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

// The engine's shared generator (the one the integer and unit front-ends
// draw from): its next draws give the tempered words `values` in order.
constexpr uint32_t kEngineGenerator = 0x83DC6870;
inline void set_engine_draws(uint8_t* base, const std::vector<uint32_t>& values) {
  for (uint32_t i = 0; i < values.size(); ++i) {
    guest::store_u32(base, kEngineGenerator + 4 * i, untempered_word(values[i]));
  }
  guest::store_u32(base, kEngineGenerator + 2496, kEngineGenerator);
  guest::store_u32(base, kEngineGenerator + 2500, 600);
}
inline uint32_t engine_draws_made(const uint8_t* base) {
  return (guest::load_u32(base, kEngineGenerator + 2496) - kEngineGenerator) / 4;
}
// The generator word that makes a draw in [0, count) give k.
inline uint32_t engine_draw_of(uint32_t k, uint32_t count) {
  return static_cast<uint32_t>((k + 0.5) * 4294967296.0 / count);
}

// The same draws as a small object over one image (RandomDraws(base)) or
// through static calls with the image.
class RandomDraws {
 public:
  static constexpr uint32_t kRandom = kRandomState, kGenerator = kRandomState;
  static constexpr uint32_t kNext = kRandomNext, kLeft = kRandomLeft;
  static constexpr uint32_t kUnitScale = kRandomScale;

  explicit RandomDraws(uint8_t* base) : base_(base) {}

  static uint32_t untempered(uint32_t y) { return untempered_word(y); }
  // The next draws give `values` (each below 2^31) in order.
  static void give(uint8_t* base, const std::vector<uint32_t>& values) { set_draws(base, values); }
  // Draws taken since the last `give`.
  static uint32_t taken(const uint8_t* base) { return draws_made(base); }

  void integers(const std::vector<uint32_t>& values) const { set_draws(base_, values); }
  // The next float draws give `values`, each a multiple of 2^-32 in [0, 1).
  void units(const std::vector<float>& values) const {
    guest::store_f32(base_, kRandomScale, std::ldexp(1.0f, -32));
    std::vector<uint32_t> words;
    for (const float v : values) words.push_back(static_cast<uint32_t>(std::ldexp(v, 32)));
    set_draws(base_, words);
  }
  uint32_t taken() const { return draws_made(base_); }

 private:
  uint8_t* base_;
};

}  // namespace velra::test
