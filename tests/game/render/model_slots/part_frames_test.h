// PartFrameTest: slot 0 of the slot table with one part on a two-node chain,
// its bone matrices in the slot's own tail, the ground far below and the
// field sampler answered with a chosen force.
#pragma once

#include <functional>

#include "ppc/unbuilt_routine.h"
#include "render/model_slots/model_slot_math_test.h"
#include "render/model_slots/model_slots.h"

namespace velra::test {

class PartFrameTest : public ModelSlotMathTest {
 protected:
  static constexpr uint32_t kSlot = 0x83AB85A0;  // slot 0
  static constexpr uint32_t kPart = kSlot + 16;
  static constexpr uint32_t kBones = kSlot + 49296;
  static constexpr uint32_t kNodes = kSlot + 40976;  // in the slot's chain set area
  static constexpr uint32_t kField = kSlot + 54736;

  void SetUp() override {
    ModelSlotMathTest::SetUp();
    guest::fill_guest(base, kSlot, 0, game::model_slots::kSlotSize);
    put_u32(kSlot + 55280, kBones);
    put_f32(kSlot + 55336, 1.0f);  // step factor
    put_f32(kSlot + 55368, 1.0f);  // sag scale
    put_v4(kSlot + 55264, {1, 1, 1, 1});
    put_u32(kPart + 104, kSlot);
    put_u8(kPart + 0, 2);
    put_u8(kPart + 1, 1);
    put_u32(kPart + 72, kNodes);
    put_f32(kPart + 4, 2.0f);     // segment length
    put_f32(kPart + 64, 100.0f);  // longest move
    put_f32(kPart + 52, 1.0f);    // rest decay
    identity(kBones);
    bone(1, {0, 10, 0, 1});
    // The previous position of bone 1 where it is now: no bone motion.
    put_v4(kSlot + 54752 + 16, {0, 10, 0, 1});
    // Node k hangs straight down from (0, 10 - 2k, 0).
    for (uint32_t k = 0; k < 2; ++k) {
      put_v4(node(k), {0, 10.0f - 2.0f * k, 0, 1});
      put_v4(node(k) + 16, {0, -2, 0, 0});
    }
    ground_ = fake_ground(-1000.0f, {0, 1, 0, 0});
    samples_ = 0;
    fake(0x825C9D08, [this](PPCContext& c, uint8_t*) {
      ++samples_;
      phase_ = static_cast<uint32_t>(c.r4);
      selector_ = static_cast<uint32_t>(c.r6);
      sample_point_ = v4(static_cast<uint32_t>(c.r5));
      put_v4(static_cast<uint32_t>(c.r3), force_);
    });
    if (installed_) return;
    installed_ = true;
    previous_ = game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      if (other_) other_(address, c);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer(previous_);
    ModelSlotMathTest::TearDown();
  }

  static uint32_t node(uint32_t k) { return kNodes + 64 * k; }
  void identity(uint32_t m) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  }
  // Bone b: identity rows with `translation` as row 3.
  void bone(uint32_t b, V4 translation) {
    identity(kBones + 64 * b);
    put_v4(kBones + 64 * b + 48, translation);
  }
  V4 row(uint32_t m, uint32_t i) const { return v4(m + 16 * i); }

  void update(uint32_t index = 0, uint32_t character = 1, uint32_t hold = 0) {
    ctx.r3 = kPart;
    ctx.r4 = index;
    ctx.r5 = character;
    ctx.r6 = hold;
    sub_82477470(ctx, base);
  }

  // Sees the other unbuilt routines the update reaches.
  std::function<void(uint32_t, PPCContext&)> other_;
  game::UnbuiltObserver previous_;
  bool installed_ = false;
  const int* ground_ = nullptr;
  V4 force_{0, 0, 0, 0};
  V4 sample_point_{};
  int samples_ = 0;
  uint32_t phase_ = 99, selector_ = 99;
};

}  // namespace velra::test
