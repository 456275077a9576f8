// PackedModelTest: GameTest with helpers that lay out a PackedModel's
// dynamic arrays and matrices in guest memory.
#pragma once

#include <vector>

#include "game_test.h"

namespace velra::test {

class PackedModelTest : public GameTest {
 protected:
  // A dynamic array header {+4 first, +8 last, +12 end} holding `count`
  // elements of `size` bytes from `first` (0 = no storage).
  void put_array(uint32_t header, uint32_t first, uint32_t count, uint32_t size) {
    put_u32(header + 4, first);
    put_u32(header + 8, first == 0 ? 0 : first + count * size);
    put_u32(header + 12, first == 0 ? 0 : first + count * size);
  }
  void put_matrix(uint32_t a, const float (&m)[16]) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(a + 4 * i, m[i]);
  }
  std::vector<float> matrix(uint32_t a) const {
    std::vector<float> m(16);
    for (uint32_t i = 0; i < 16; ++i) m[i] = f32(a + 4 * i);
    return m;
  }
};

}  // namespace velra::test
