// ChainRecordsTest: the model layer's image floats (ModelSlotMathTest) with
// the radians-to-turns factor, slot 0's two matrix sets pointed at fixture
// tables, and helpers that place matrices.
#pragma once

#include <numbers>

#include "render/model_slots/model_slot_math_test.h"
#include "render/model_slots/model_slots.h"

namespace velra::test {

class ChainRecordsTest : public ModelSlotMathTest {
 protected:
  static constexpr uint32_t kSlot = 0x83AB85A0;  // slot 0 of the slot table
  static constexpr uint32_t kFirstSet = 0x83E00000, kSecondSet = 0x83E02000;
  static constexpr uint32_t kFirstLocal = kSlot + 0xD090, kSecondLocal = kSlot + 0xD310;
  static constexpr uint32_t kSharedMatrices = 0x83AB8320;

  void SetUp() override {
    ModelSlotMathTest::SetUp();
    put_f32(0x823EB94C, static_cast<float>(65536 / (2 * std::numbers::pi)));
    put_u32(kSlot + 0xD7F0, kFirstSet);
    put_u32(kSlot + 0xD7F4, kSecondSet);
  }
  // Rows r0..r3 of a matrix.
  void put_matrix(uint32_t a, V4 r0, V4 r1, V4 r2, V4 r3) {
    put_v4(a, r0);
    put_v4(a + 16, r1);
    put_v4(a + 32, r2);
    put_v4(a + 48, r3);
  }
  void put_translation(uint32_t a, V4 t, float s = 1.0f) {
    put_matrix(a, {s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, s, 0}, t);
  }
  // The direction entry that the lookup gives for (character, selector).
  uint32_t direction_entry(uint64_t character, uint64_t selector) {
    ctx.r3 = character;
    ctx.r4 = selector;
    sub_82483D28(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

}  // namespace velra::test
