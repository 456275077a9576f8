// The finish camera's guest data as tests place it: seven keyframe tables of
// 120 rows whose X position tells move and row apart (1000 m + r + 1, Y and Z
// and the angles 0), the angle factors, a position scale of 2, a heading
// offset of 0, course heights 10, 20, 30 and the rotation builders' sine and
// cosine constants.
#pragma once

#include <cstdint>

#include "guest.h"
#include "support/trig_constants.h"

namespace velra::test {

struct CameraMoves {
  static constexpr uint32_t kMoveTable = 0x82ABFEC0;
  static constexpr uint32_t kKeyframes = 0x82C00000;  // move m at + 0x1000 m
  static constexpr uint32_t kAngleFactor = 0x823EB8DC;
  static constexpr uint32_t kMirrorAngleFactor = 0x823EBE7C;
  static constexpr uint32_t kPositionScale = 0x82064494;
  static constexpr uint32_t kHeadingOffset = 0x8228B9A4;
  static constexpr uint32_t kCourseHeights = 0x82194F10;
  static constexpr float kScale = 2.0f;

  static uint32_t row_address(uint32_t move, uint32_t row) {
    return kKeyframes + 0x1000 * move + 32 * row;
  }
  static float row_x(uint32_t move, uint32_t row) { return 1000.0f * move + row + 1; }

  static void place(uint8_t* base) {
    place_scalar_sine_cosine(base);
    guest::store_f32(base, 0x823E9434, 0.0f);
    guest::store_f32(base, kAngleFactor, 1.0f);
    guest::store_f32(base, kMirrorAngleFactor, -1.0f);
    guest::store_f32(base, kPositionScale, kScale);
    guest::store_f32(base, kHeadingOffset, 0.0f);
    for (uint32_t c = 0; c < 3; ++c)
      guest::store_f32(base, kCourseHeights + 4 * c, 10.0f * (c + 1));
    for (uint32_t m = 0; m < 7; ++m) {
      guest::store_u32(base, kMoveTable + 4 * m, kKeyframes + 0x1000 * m);
      for (uint32_t r = 0; r < 120; ++r) {
        const uint32_t row = row_address(m, r);
        for (uint32_t k = 0; k < 32; k += 4) guest::store_f32(base, row + k, 0.0f);
        guest::store_f32(base, row, row_x(m, r));
      }
    }
  }
};

}  // namespace velra::test
