// The run-length item-mask images: byte 0 of a stream is the state s, every
// following byte a run length n. A run writes n texels of (0 - s) mod 256
// (state 0 gives 0x00, state 1 gives 0xFF) in row-major order, 256 texels a
// row, and then flips bit 0 of s unless n is 255, so a run of 255 goes on
// with the same value and a run of 0 only flips the state. Decoding stops as
// soon as the runs cover the 256 x 512 texels; a run that overshoots is cut
// at the end of row 511. A stream that is still short of the texels after
// four run bytes per texel is damaged (a useful stream needs at most two);
// decoding stops there instead of reading on through memory.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::character_shading {

constexpr uint32_t kMaskRowTexels = 256;
constexpr uint32_t kMaskRows = 512;
constexpr uint32_t kRunContinues = 255;

// Decodes the stream at `stream` into the texture whose texel (x, y) is at
// address + y x pitch + x.
inline void decode_item_mask(uint8_t* base, uint32_t stream, uint32_t address, uint32_t pitch) {
  constexpr uint32_t kTexels = kMaskRowTexels * kMaskRows;
  uint32_t state = guest::load_u8(base, stream);
  uint32_t next = stream + 1;
  const uint32_t last = next + 4 * kTexels;
  uint32_t done = 0;
  while (done < kTexels && next != last) {
    const uint32_t run = guest::load_u8(base, next++);
    const uint8_t value = static_cast<uint8_t>(0u - state);
    uint32_t left = run < kTexels - done ? run : kTexels - done;
    while (left != 0) {
      const uint32_t x = done % kMaskRowTexels, y = done / kMaskRowTexels;
      const uint32_t piece = left < kMaskRowTexels - x ? left : kMaskRowTexels - x;
      guest::fill_guest(base, address + y * pitch + x, value, piece);
      done += piece;
      left -= piece;
    }
    if (run != kRunContinues) state ^= 1;
  }
}

}  // namespace velra::game::character_shading
