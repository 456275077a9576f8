// OutlinePartTest: the image floats of the model layer (K0 = 0, K1 = 1, the
// radians-to-turn-units factor 65536 / 2 pi), an outline of points in guest
// memory and a data cursor the set-up reserves from.
#pragma once

#include <cmath>
#include <vector>

#include "render/model_slots/model_slot_math_test.h"

namespace velra::test {

class OutlinePartTest : public ModelSlotMathTest {
 protected:
  static constexpr uint32_t kPart = 0x83E00000;
  static constexpr uint32_t kDesc = 0x83E00100;
  static constexpr uint32_t kOutline = 0x83E00400;
  static constexpr uint32_t kLists = 0x83E00800;
  static constexpr uint32_t kSource = 0x83E00900;
  static constexpr uint32_t kCursorWord = 0x83E00A00;
  static constexpr uint32_t kArea = 0x83E10000;
  static constexpr uint32_t kDest = 0x83E20000;

  void SetUp() override {
    ModelSlotMathTest::SetUp();
    put_f32(0x823EB94C, static_cast<float>(65536 / (2 * 3.14159265358979323846)));
    put_u32(kCursorWord, kArea);
  }
  void outline(const std::vector<V4>& points) {
    for (uint32_t i = 0; i < points.size(); ++i) put_v4(kOutline + 16 * i, points[i]);
  }
  void resample(uint32_t source, int32_t n, int32_t t) {
    ctx.r3 = source;
    ctx.r4 = kDest;
    ctx.r5 = static_cast<uint32_t>(n);
    ctx.r6 = static_cast<uint32_t>(t);
    sub_82483918(ctx, base);
  }
  V4 dest(uint32_t i) const { return v4(kDest + 16 * i); }
  uint32_t ring(uint32_t j) const { return u32(kPart + 56) + 68 * j; }
};

}  // namespace velra::test
