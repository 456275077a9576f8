// RigidPartTest: model slot 2 with a bone matrix table, the image floats of
// the rigid part step and its loose physics, a ground whose height the test
// chooses (the default ground object's height method) and a wall query the
// test answers.
#pragma once

#include <cstddef>
#include <functional>
#include <numbers>

#include "ppc/unbuilt_routine.h"
#include "render/model_slots/model_slot_math_test.h"
#include "render/model_slots/model_slots.h"

namespace velra::test {

namespace rigid = velra::game::model_slots;

// What the wall query answers: surface code, wall angle and distance.
struct WallAnswer {
  uint32_t code = 0;
  int32_t angle = 0;
  float distance = 0;
};

class RigidPartTest : public ModelSlotMathTest {
 protected:
  static constexpr uint32_t kSlot = rigid::slot_address(2);
  static constexpr uint32_t kBoneTable = 0x83E00000;
  static constexpr uint32_t kHeightTable = 0x83E04000;
  static constexpr uint32_t kHeightMethod = kCodeBase + 0x80;
  static constexpr uint32_t kDescriptor = 0x83E05000;
  static constexpr uint32_t kCurrent = 0x834C1230;
  static constexpr float kTurn = static_cast<float>(65536 / (2 * std::numbers::pi));

  void SetUp() override {
    ModelSlotMathTest::SetUp();
    identity(0x82B77110);
    put_f32(0x820021E4, 1.0f);
    put_f32(0x823EB94C, kTurn);
    put_f32(0x823EBD88, kTurn);
    put_f32(0x8228B9B0, 1.0f);   // up axis length
    put_f32(0x823EC574, -100);   // float level, far below unless a test raises it
    put_f32(0x823EC570, -0.5f);  // floating acceleration bounds
    put_f32(0x822414CC, 0.05f);
    put_f32(0x8207AB34, -0.3f);  // floating vertical velocity bounds
    put_f32(0x8228A57C, 0.3f);
    put_f32(0x8228A5C0, 0.5f);
    put_f32(0x821E286C, 0.5f);
    put_f32(0x821CB190, 0.01f);  // floating drag
    put_f32(0x821CB0B8, 0.02f);  // ground friction
    put_f32(0x821CB16C, 1.0f);   // sinking depth
    put_f32(0x821CE3C0, 0.1f);   // wall step
    put_f32(0x821CE4A4, 2.0f);   // buoyancy
    put_f32(0x821CE4BC, 0.25f);
    put_f32(0x82064494, 1.0f);

    auto& s = slot();
    s.bone_matrices = kBoneTable;
    s.step_factor = 1.0f;
    s.sag_scale = 1.0f;
    for (uint32_t b = 0; b < 4; ++b) identity(kBoneTable + 64 * b);

    put_u32(0x82E2DB50, kHeightTable);
    put_u32(kHeightTable + 44, kHeightMethod);
    fake(kHeightMethod, [this](PPCContext& c, uint8_t*) {
      height_queries.push_back({static_cast<float>(c.f1), static_cast<float>(c.f2)});
      c.f1 = height ? height(static_cast<float>(c.f1), static_cast<float>(c.f2)) : 0.0f;
    });
    fake(0x825BF5F0, [this](PPCContext& c, uint8_t*) {
      ++wall_queries;
      c.r3 = 0;
      if (wall.code == 0) return;
      put_u32(static_cast<uint32_t>(c.r4), static_cast<uint32_t>(wall.angle));
      put_f32(static_cast<uint32_t>(c.r5), wall.distance);
      c.r3 = wall.code;
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    ModelSlotMathTest::TearDown();
  }

  rigid::ModelSlot& slot() { return guest::at<rigid::ModelSlot>(base, kSlot); }
  static constexpr uint32_t part_address(uint32_t i) {
    return kSlot + offsetof(rigid::ModelSlot, rigid_parts) + sizeof(rigid::RigidPart) * i;
  }
  rigid::RigidPart& part(uint32_t i) { return guest::at<rigid::RigidPart>(base, part_address(i)); }

  // Part i of the given kind and state, owned by the slot, carried by bone 0.
  rigid::RigidPart& make_part(uint32_t i, uint8_t kind, uint8_t state) {
    auto& p = part(i);
    p.kind = kind;
    p.state = state;
    p.owner = kSlot;
    p.trigger_value = rigid::kNoTrigger;
    p.position[3] = 1.0f;
    slot().rigid_part_count =
        static_cast<uint8_t>(std::max<uint32_t>(slot().rigid_part_count, i + 1));
    return p;
  }
  // A loose part at (x, y, z) with radius 1 and float depth 0.5.
  rigid::RigidPart& loose_part(uint8_t state, V4 at, V4 velocity = {0, 0, 0, 0}) {
    auto& p = make_part(0, 1, state);
    for (uint32_t i = 0; i < 3; ++i) {
      p.position[i] = at[i];
      p.velocity[i] = velocity[i];
    }
    p.radius = 1.0f;
    p.float_depth = 0.5f;
    p.gravity = 0.2f;
    p.bounce = 0.5f;
    p.sinking = 0;
    return p;
  }

  void step(uint32_t i) {
    ctx.r3 = 0;
    ctx.r4 = part_address(i);
    sub_82480800(ctx, base);
  }
  void reset(uint32_t i) {
    ctx.r3 = part_address(i);
    sub_82480648(ctx, base);
  }

  void identity(uint32_t m) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  }
  V4 row(uint32_t m, uint32_t i) const { return v4(m + 16 * i); }
  static V4 xyz1(const guest::be<float> (&v)[4]) { return {v[0], v[1], v[2], v[3]}; }

  std::function<float(float, float)> height;
  std::vector<std::pair<float, float>> height_queries;
  WallAnswer wall;
  int wall_queries = 0;
};

}  // namespace velra::test
