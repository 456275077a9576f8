// The two row-pair permute controls of the image's read-only data that the
// half-pel kernels read, as the block layout needs them: the left eight
// samples of two rows (bytes 0x00-0x07, 0x10-0x17) and the right eight
// (0x08-0x0F, 0x18-0x1F). Tests that run the kernels place them.
#pragma once

#include <cstdint>

#include "guest.h"
#include "sound/pixel_kernels/prediction_records.h"

namespace velra::test {

inline void put_row_pair_controls(uint8_t* base) {
  namespace pk = velra::game::pixel_kernels;
  for (uint8_t i = 0; i < 8; ++i) {
    for (uint8_t half = 0; half < 2; ++half) {
      guest::store_u8(base, pk::kRowPairLeftControl + 8 * half + i, 0x10 * half + i);
      guest::store_u8(base, pk::kRowPairRightControl + 8 * half + i, 0x10 * half + 0x08 + i);
    }
  }
}

}  // namespace velra::test
