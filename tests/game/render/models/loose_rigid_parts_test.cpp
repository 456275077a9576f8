// Loose rigid part physics, stepped through the frame step: landing keeps a
// resting part at G + R and bounces a falling one, the slope is sampled
// around the part, a sinking part falls through the ground and is switched
// off only below G - K_sink, walls push a part out (codes below 15 never, the
// swallowing codes only start sinking), the floating acceleration is limited
// before it is added and the velocity after, and without a wall contact the
// drift below the float level adds nothing sideways.
#include "render/models/rigid_parts_test.h"

namespace {

using velra::test::RigidPartTest;
using velra::test::V4;
using velra::test::WallAnswer;
namespace rigid = velra::game::model_slots;

class LooseRigidPartTest : public RigidPartTest {
 protected:
  void SetUp() override {
    RigidPartTest::SetUp();
    height = [](float, float) { return 2.0f; };
  }
  // g of the frame: c (0.5) x gravity (0.2).
  static constexpr float kG = 0.5f * 0.2f;
};

TEST_F(LooseRigidPartTest, OnTheGroundAPartLandsAtGroundPlusExtentAndBounces) {
  struct Case {
    float y, vy;
    float want_y, want_vy;
    uint8_t want_state;
  } cases[] = {
      {2.5f, 0.0f, 2.5f, -kG, rigid::kRigidLanded},             // at rest: G + R
      {2.5f, -1.0f, 3.0f, 0.5f - kG, rigid::kRigidLanded},      // (G + 1 x 0.5) + R
      {5.0f, -1.0f, 4.0f, -1.0f - 0.2f, rigid::kRigidFalling},  // in the air: own gravity
  };
  for (const auto& c : cases) {
    auto& p = loose_part(rigid::kRigidFalling, {3, c.y, 4, 1}, {0, c.vy, 0, 0});
    step(0);
    EXPECT_FLOAT_EQ(p.position[1], c.want_y) << c.y << " " << c.vy;
    EXPECT_FLOAT_EQ(p.velocity[1], c.want_vy) << c.y << " " << c.vy;
    EXPECT_EQ(p.state, c.want_state);
    EXPECT_EQ(float{p.position[0]}, 3.0f);
    EXPECT_EQ(float{p.position[2]}, 4.0f);
    // Flat ground: the righting target is straight up, nothing turns.
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(int32_t{p.spin[k]}, 0);
    EXPECT_EQ(u8(kSlot + 0xD835), 1u);
  }
}

TEST_F(LooseRigidPartTest, GroundIsAskedUnderThePartThenAroundItForTheSlope) {
  loose_part(rigid::kRigidLanded, {3, 2.5f, 4, 1});
  step(0);
  // Sample spacing R x c = 0.5; upright: x - sp before x + sp, z - sp before z + sp.
  const std::vector<std::pair<float, float>> want = {
      {3, 4}, {2.5f, 4}, {3.5f, 4}, {3, 3.5f}, {3, 4.5f}};
  EXPECT_EQ(height_queries, want);
}

TEST_F(LooseRigidPartTest, UpsideDownPartsTakeTheirExtentFromTheSpreadOrTheSecondExtent) {
  struct Case {
    uint8_t kind;
    float want_y;
  } cases[] = {
      {1, (2 + 0.5f * 0.5f) + 0},     // extent 0: the float depth counts only upright
      {5, (2 + 1.3f * 0.5f) + 0.8f},  // extent 0.8
  };
  for (const auto& c : cases) {
    auto& p = loose_part(rigid::kRigidFalling, {3, 1.5f, 4, 1});
    p.kind = c.kind;
    p.second_extent = 0.8f;
    p.angles[0] = 0x8000;  // half a turn: the up axis points down
    height_queries.clear();
    step(0);
    EXPECT_NEAR(p.position[1], c.want_y, 1e-5f) << int{c.kind};
    // Upside down the slope is sampled from the other side first.
    ASSERT_EQ(height_queries.size(), 5u);
    EXPECT_EQ(height_queries[1], (std::pair{3.5f, 4.0f}));
    EXPECT_EQ(height_queries[2], (std::pair{2.5f, 4.0f}));
    EXPECT_NEAR(height_queries[3].second, 4.5f, 1e-6f);
  }
}

TEST_F(LooseRigidPartTest, SinkingPartFallsThroughTheGroundAndIsSwitchedOffBelowTheSinkDepth) {
  struct Case {
    float y;
    uint8_t want_state;
    float want_world_y;  // 7: not written back
  } cases[] = {{1.5f, rigid::kRigidLanded, 1.5f},
               {1.0f, rigid::kRigidLanded, 1.0f},
               {0.9f, rigid::kRigidInactive, 7.0f}};
  wall = {15, 0x4000, 0.25f};  // no wall pushes a sinking part
  for (const auto& c : cases) {
    auto& p = loose_part(rigid::kRigidLanded, {3, c.y, 4, 1});
    p.sinking = 1;
    p.world[13] = 7.0f;
    step(0);
    EXPECT_EQ(p.state, c.want_state) << c.y;
    EXPECT_EQ(p.sinking, 1u);
    EXPECT_FLOAT_EQ(p.velocity[1], -kG);
    EXPECT_FLOAT_EQ(p.world[13], c.want_world_y) << c.y;
  }
}

TEST_F(LooseRigidPartTest, WallsPushPartsOutAndSwallowingSurfacesStartTheSinking) {
  struct Case {
    WallAnswer answer;
    float vx;
    float want_x, want_vx;
    uint8_t want_sinking;
  } cases[] = {
      {{15, 0x4000, 0.25f}, 0, 3.75f, 0, 0},      // pushed by R - d along the wall angle
      {{14, 0x4000, 0.25f}, 0, 3.0f, 0, 0},       // codes below 15 never push
      {{15, 0x4000, 1.5f}, 0, 3.0f, 0, 0},        // not within the radius
      {{22, 0x4000, 0.25f}, 0, 3.0f, 0, 0},       // swallowing code, not inside
      {{22, 0x4000, -0.5f}, 0, 3.0f, 0, 1},       // inside: starts sinking
      {{39, 0x4000, -0.1f}, 0, 3.0f, 0, 1},       //
      {{15, 0x4000, 0.25f}, 1, 4.75f, -0.9f, 0},  // turned about the wall, stepped by K_wall
  };
  for (const auto& c : cases) {
    wall = c.answer;
    auto& p = loose_part(rigid::kRigidFalling, {3, 40, 5, 1}, {c.vx, -1, 0, 0});
    step(0);
    EXPECT_NEAR(p.position[0], c.want_x, 1e-5f) << c.answer.code << " " << c.answer.distance;
    EXPECT_NEAR(p.position[2], 5.0f, 1e-5f);
    EXPECT_NEAR(p.velocity[0], c.want_vx, 1e-5f) << c.answer.code;
    EXPECT_NEAR(p.velocity[2], 0.0f, 1e-5f);
    EXPECT_EQ(p.sinking, c.want_sinking) << c.answer.code << " " << c.answer.distance;
    // Without a horizontal velocity the vertical one is not stepped: only gravity.
    if (c.vx == 0 && c.want_sinking == 0) {
      EXPECT_FLOAT_EQ(p.velocity[1], -1.2f);
    }
  }
}

TEST_F(LooseRigidPartTest, FloatingAccelerationIsLimitedBeforeAndTheVelocityAfter) {
  put_f32(0x823EC574, 10.0f);  // float level
  struct Case {
    float y, vy, want_vy;
  } cases[] = {
      {5.0f, 0.0f, 0.05f},     // acceleration 2.1 limited to 0.05
      {5.0f, 0.29f, 0.3f},     // 0.34 limited to the upper velocity
      {5.0f, -0.5f, -0.3f},    // -0.45 limited to the lower velocity
      {10.45f, 0.0f, -0.08f},  // (0.05 / 0.5 x g) x 2 - g, within the limits
  };
  for (const auto& c : cases) {
    auto& p = loose_part(rigid::kRigidFalling, {3, c.y, 4, 1}, {1, c.vy, 0, 0});
    p.spin[1] = 100;
    step(0);
    EXPECT_NEAR(p.velocity[1], c.want_vy, 1e-6f) << c.y << " " << c.vy;
    EXPECT_FLOAT_EQ(p.velocity[0], 0.99f);  // drag step
    EXPECT_EQ(int32_t{p.spin[1]}, 50);
    EXPECT_EQ(p.state, rigid::kRigidFalling);
  }
}

TEST_F(LooseRigidPartTest, BelowTheFloatLevelOnTheGroundWithoutAWallNothingDriftsSideways) {
  put_f32(0x823EC574, 10.0f);
  auto& p = loose_part(rigid::kRigidLanded, {3, 2.5f, 4, 1}, {1, 0, 0, 0});
  step(0);
  // Friction twice; the drift term adds nothing without a wall contact.
  EXPECT_FLOAT_EQ(p.velocity[0], (1.0f - 0.02f) - 0.02f);
  EXPECT_EQ(float{p.velocity[2]}, 0.0f);
  // -g, then buoyancy (0.2 x 16) x 2, then stepped toward zero by 0.25 x 8.
  EXPECT_NEAR(p.velocity[1], -kG + 6.4f - 2.0f, 1e-5f);
}

}  // namespace
