// Craft records for the pre-step pass tests: all four records inactive until
// a test activates one, the image's zero and unit, a scene without triangles
// of its own, and a run of the pass.
#pragma once

#include "craft_fixture.h"

namespace velra::test {

class PrestepFixture : public CraftFixture {
 protected:
  static constexpr uint32_t kFurther = 0x82648898;
  static constexpr uint32_t kNear = 0x826484E8;
  static constexpr uint32_t kInverse = 0x82650E18;
  static constexpr uint32_t kPointMass = 0x82652510;
  // The scene object the wall gathering asks first for its own triangles;
  // its area test (method 6) is traced into `seen` with the call's x, z and
  // radius in f1 to f3 and answers "outside", so the scene adds none.
  static constexpr uint32_t kScene = 0x82E2DB50, kSceneClass = 0x83E00100;
  static constexpr uint32_t kSceneOutside = 0x82A79608;

  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_u32(kScene, kSceneClass);
    put_u32(kSceneClass + 24, kSceneOutside);
    fake(kSceneOutside, [this](PPCContext& c, uint8_t*) {
      seen.push_back({kSceneOutside, guest::r32(c.r3), 0, 0, 0, 0, c.f1, c.f2, c.f3, 0, 0});
      c.r3 = 1;
    });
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
