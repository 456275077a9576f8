// PointGridTest: the image floats of the point-grid routines placed (the
// fixed, follow and bone markers 1000, 2000 and 3000, the floor margin 0.5
// and drop 0.25, the step scale and link share 0.5), the first grid of slot
// 0 laid out over fixture arrays, bone matrices that translate by
// (100 b, 0, 0) with their inverses, and the scene force and the floor query
// answered by the fixture.
#pragma once

#include <vector>

#include "render/model_slots/model_slot_math_test.h"
#include "render/model_slots/model_slots.h"

namespace velra::test {

namespace slots = velra::game::model_slots;

class PointGridTest : public ModelSlotMathTest {
 protected:
  static constexpr uint32_t kFixed = 0x823EBBB0, kFollow = 0x823EBBB4, kBone = 0x823EBBB8;
  static constexpr float kFixedMarker = 1000.0f, kFollowMarker = 2000.0f, kBoneMarker = 3000.0f;
  static constexpr uint32_t kPoints = 0x83E00000, kRows = 0x83E10000, kColumns = 0x83E11000;
  static constexpr uint32_t kBones = 0x83E80000, kInverses = 0x83E84000;
  static constexpr uint32_t kFloorTable = 0x83E90000, kFloorMethod = kCodeBase + 0x80;
  static constexpr uint32_t kFloorPrimary = 0x82E2DC90, kFloorSecondary = 0x82E2DB50;
  static constexpr uint32_t kRigidWord = 0x8335865C;

  struct ForceCall {
    uint32_t out, phase, selector;
    V4 origin;
  };

  void SetUp() override {
    ModelSlotMathTest::SetUp();
    put_f32(kFixed, kFixedMarker);
    put_f32(kFollow, kFollowMarker);
    put_f32(kBone, kBoneMarker);
    put_f32(0x82B7CCB4, 0.5f);   // floor margin
    put_f32(0x8228A57C, 0.25f);  // floor drop per point
    put_f32(0x82064494, 7.0f);   // floor query argument
    put_u32(kRigidWord, 0);
    slot_ = slots::slot_address(0);
    grid_ = slot_ + offsetof(slots::ModelSlot, point_grids);
    for (uint32_t i = 0; i < 4; ++i) guest::fill_guest(base, grid_ + 208 * i, 0, 208);
    put_u32(slot_ + 0xD830, 0);
    put_u8(slot_ + 0xD834, 1);
    put_f32(slot_ + 0xD828, 1.0f);
    put_u32(slot_ + 0xD7F0, kBones);
    put_u32(slot_ + 0xD7F4, kInverses);
    for (uint32_t b = 0; b < 4; ++b) {
      put_matrix(kBones + 64 * b, 100.0f * b);
      put_matrix(kInverses + 64 * b, -100.0f * b);
    }
    put_matrix(slot_ + 0xD090, 1000.0f);   // bone 128
    put_matrix(slot_ + 0xD310, -1000.0f);  // its inverse
    for (uint32_t w : {kFloorPrimary + 20, kFloorPrimary + 24}) put_u32(w, 0);
    put_u32(kFloorSecondary, kFloorTable);
    put_u32(kFloorTable + 44, kFloorMethod);
    fake(kFloorMethod, [this](PPCContext& c, uint8_t*) {
      floor_calls_.push_back({static_cast<float>(c.f1), static_cast<float>(c.f2),
                              static_cast<float>(c.f3), static_cast<float>(c.r6)});
      floor_objects_.push_back(static_cast<uint32_t>(c.r3));
      c.f1 = floor_height_;
    });
    fake(0x825C9D08, [this](PPCContext& c, uint8_t*) {
      const uint32_t out = static_cast<uint32_t>(c.r3);
      force_calls_.push_back({out, static_cast<uint32_t>(c.r4), static_cast<uint32_t>(c.r6),
                              v4(static_cast<uint32_t>(c.r5))});
      put_v4(out, force_);
    });
  }

  // Identity rows with a translation of (x, 0, 0).
  void put_matrix(uint32_t at, float x) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(at + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    put_f32(at + 48, x);
  }

  // Grid i of slot 0 with rows x cols points from kPoints (grid i's arrays
  // 0x4000 bytes apart), all simulated and at rest at (k, -s, 0, 1), row and
  // column links of length 1, no lists, every other field 0.
  uint32_t make_grid(uint32_t rows, uint32_t cols, uint8_t kind = 1, uint32_t i = 0) {
    const uint32_t g = grid_ + 208 * i, points = point_array(i), row_table = kRows + 0x400 * i;
    guest::fill_guest(base, g, 0, 208);
    put_u8(g + 0, kind);
    put_u8(g + 6, static_cast<uint8_t>(rows));
    put_u8(g + 7, static_cast<uint8_t>(cols));
    put_u32(g + 72, row_table);
    put_u32(g + 76, kColumns + 0x100 * i);
    put_u32(g + 112, points);
    put_u32(g + 124, slot_);
    for (uint32_t s = 0; s < rows; ++s) {
      put_u32(row_table + 32 * s + 20, point(s, 0, cols, i));
      put_f32(row_table + 32 * s + 24, 1.0f);
      for (uint32_t k = 0; k < cols; ++k) {
        const uint32_t p = point(s, k, cols, i);
        guest::fill_guest(base, p, 0, 64);
        put_v4(p, {float(k), -float(s), 0, 1});
        put_v4(p + 48, {float(k), -float(s), 0, 1});
      }
    }
    for (uint32_t k = 0; k < cols; ++k) put_f32(kColumns + 0x100 * i + 4 * k, 1.0f);
    return g;
  }
  static uint32_t point_array(uint32_t i = 0) { return kPoints + 0x4000 * i; }
  static uint32_t point(uint32_t s, uint32_t k, uint32_t cols, uint32_t i = 0) {
    return point_array(i) + 64 * (s * cols + k);
  }
  void fix(uint32_t p) { put_f32(p + 32, kFixedMarker); }

  void step(uint32_t count, uint32_t selector = 5) {
    ctx.r3 = grid_;
    ctx.r4 = count;
    ctx.r5 = selector;
    sub_82487860(ctx, base);
  }

  uint32_t slot_ = 0, grid_ = 0;
  V4 force_{0, 0, 0, 0};
  float floor_height_ = -100.0f;
  std::vector<V4> floor_calls_;  // x, z, argument, r6
  std::vector<uint32_t> floor_objects_;
  std::vector<ForceCall> force_calls_;
};

}  // namespace velra::test
