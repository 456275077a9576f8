// Tells whether the casino's game and seat words (casino block +44 and +80,
// nine words each) were kept in the game state, whose two result arrays at
// +12600 and +12609 take their low bytes. Arming fills the arrays with a
// marker that no kept low byte of the tests' seatings equals.
#pragma once

#include <cstdint>

#include "ppc/guest.h"

namespace velra::test {

constexpr uint32_t kKeptCasinoResult = 0x83986D98 + 12600;  // 18 bytes
constexpr uint32_t kCasinoSeatingWords = 0x82E22540 + 44, kCasinoSeatWords = 0x82E22540 + 80;
constexpr uint8_t kCasinoResultMarker = 0xEE;

inline void arm_casino_result_probe(uint8_t* base) {
  guest::fill_guest(base, kKeptCasinoResult, kCasinoResultMarker, 18);
}
// Every byte still the marker: nothing was kept since arming.
inline bool casino_result_untouched(const uint8_t* base) {
  for (uint32_t n = 0; n < 18; ++n)
    if (guest::load_u8(base, kKeptCasinoResult + n) != kCasinoResultMarker) return false;
  return true;
}
// The arrays hold the low bytes of the words at `games` and `seats`.
inline bool casino_result_kept(const uint8_t* base, uint32_t games = kCasinoSeatingWords,
                               uint32_t seats = kCasinoSeatWords) {
  for (uint32_t n = 0; n < 9; ++n) {
    if (guest::load_u8(base, kKeptCasinoResult + n) !=
            static_cast<uint8_t>(guest::load_u32(base, games + 4 * n)) ||
        guest::load_u8(base, kKeptCasinoResult + 9 + n) !=
            static_cast<uint8_t>(guest::load_u32(base, seats + 4 * n)))
      return false;
  }
  return true;
}

}  // namespace velra::test
