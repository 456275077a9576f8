// Craft records for the pre-step pass tests: all four records inactive until
// a test activates one, the image's zero and unit, and a run of the pass.
#pragma once

#include "craft_fixture.h"

namespace velra::test {

class PrestepFixture : public CraftFixture {
 protected:
  static constexpr uint32_t kWalls = 0x8263A6C8;
  static constexpr uint32_t kFurther = 0x82648898;
  static constexpr uint32_t kNear = 0x826484E8;
  static constexpr uint32_t kInverse = 0x82650E18;
  static constexpr uint32_t kPointMass = 0x82652510;
  static constexpr uint32_t kSlerp = 0x8256A560;

  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
  }

  // Record k active for racer i, its body upright at the origin.
  CraftPhysics& activate(uint32_t k, uint32_t i) {
    CraftPhysics& c = record(k);
    c.index = static_cast<int32_t>(i);
    state(k).present = 1;
    vec(body_at(k) + 64, {0, 0, 0, 1});
    c.anim_id = -1;
    return c;
  }
  CraftPhysics& record(uint32_t k) { return guest::at<CraftPhysics>(base, craft_at(k)); }
  JetRig& state(uint32_t k) { return craft_state(base, craft_at(k)); }
  RigidBody& body(uint32_t k) { return guest::at<RigidBody>(base, body_at(k)); }

  void run() {
    seen.clear();
    sub_826329B0(ctx, base);
  }
};

}  // namespace velra::test
