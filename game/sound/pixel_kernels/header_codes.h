// Macroblock header codes of the slice loops: every code is found with one
// lookup in a table of big-endian 16-bit entries that the video decoder
// builds at start-up and publishes through a directory word. A split code
// looks ahead `window` bits: windows below `split` (codes that begin with
// 0000) index the low table directly, the others index the high table by
// their top bits. The directory word is read at every lookup.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "sound/pixel_kernels/bit_reader.h"
#include "sound/video_decoder/vlc_tables.h"

namespace velra::game::pixel_kernels {

struct HeaderCode {
  uint32_t low_word;   // directory word of the table for windows below `split`
  uint32_t high_word;  // directory word of the table for the others (0: no split)
  uint32_t window;     // bits looked ahead
  uint32_t split = 0;
  uint32_t high_shift = 0;  // window >> high_shift indexes the high table
};

inline uint16_t lookup_header_code(const uint8_t* base, const StateBitReader& bits,
                                   const HeaderCode& code) {
  const uint32_t x = bits.peek(code.window);
  if (code.high_word == 0 || x < code.split) {
    return guest::load_u16(base, guest::load_u32(base, code.low_word) + 2 * x);
  }
  return guest::load_u16(base, guest::load_u32(base, code.high_word) + 2 * (x >> code.high_shift));
}

namespace header_codes {
using video_decoder::VlcTableDirectory;
// Address increment with the macroblock type (I), or with the type when
// both fit (P, B).
constexpr HeaderCode kIncrementI{VlcTableDirectory::entry(15), VlcTableDirectory::entry(7), 12, 256,
                                 6};
constexpr HeaderCode kIncrementP{VlcTableDirectory::entry(9), VlcTableDirectory::entry(8), 11, 128,
                                 6};
constexpr HeaderCode kIncrementB{VlcTableDirectory::entry(5), VlcTableDirectory::entry(4), 11, 128,
                                 6};
constexpr HeaderCode kTypeP{VlcTableDirectory::entry(3), 0, 5};
constexpr HeaderCode kTypeB{VlcTableDirectory::entry(10), 0, 6};
constexpr HeaderCode kCodedBlockPattern{VlcTableDirectory::entry(13), 0, 9};
constexpr HeaderCode kMotionCode{VlcTableDirectory::entry(16), VlcTableDirectory::entry(2), 11, 128,
                                 6};
}  // namespace header_codes

}  // namespace velra::game::pixel_kernels
