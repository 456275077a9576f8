// Surface placement of a craft: the lift to the higher of the water and the
// ground, the orientation rebuilt from the stored angles, the cleared velocity
// terms and the transform update that follows.
#include <cmath>

#include "core/engine/shader_state.h"
#include "racer_fixture.h"
#include "trig_constants.h"
#include "water_places.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;

constexpr uint32_t kIndex = 2;
constexpr uint32_t kScene = 0x82E2DB50, kSceneTable = 0x83E40000;
constexpr uint32_t kGroundQuery = 0x82500000;
constexpr float kLevel = 0.75f;  // 0x82064494

class CraftSurfacePlacementTest : public RacerFixture {
 protected:
  struct Query {
    uint64_t r3, r4, r5, r6, r7;
    float x, z, level;
  };

  void SetUp() override {
    RacerFixture::SetUp();
    place_sine_cosine_constants(base);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82064494, kLevel);
    put_u32(kScene, kSceneTable);
    put_u32(kSceneTable + 44, kGroundQuery);
    fake(kGroundQuery, [this](PPCContext& c, uint8_t*) {
      ground_queries.push_back({c.r3, c.r4, c.r5, c.r6, c.r7, static_cast<float>(c.f1),
                                static_cast<float>(c.f2), static_cast<float>(c.f3)});
      c.f1 = ground;
    });
    put_u32(w() + 1200, 0);
    put_u32(w() + 1796, 1);
    put_u32(w() + 1800, 3);  // water patch
    put_u32(0x834F7EA8, 0);  // water buffer index
    engine::store_vec4(base, body() + 32, {10.0f, 7.0f, -20.0f, 1.0f});
    engine::store_vec4(base, body() + 48, {1.0f, 2.0f, 3.0f, 4.0f});
    engine::store_vec4(base, body() + 80, {5.0f, 6.0f, 7.0f, 8.0f});
  }
  static uint32_t w() { return kCraftPhysics + 2528 * kIndex; }
  static uint32_t body() { return w() + 2144; }
  void angles(float x, float y, float z) { engine::store_vec4(base, w() + 1600, {x, y, z, 0.0f}); }
  void place() {
    ctx.r3 = kIndex;
    ctx.r4 = 0x1234;
    sub_82638950(ctx, base);
  }
  engine::Vec4 orientation() const { return engine::load_vec4(base, body() + 64); }

  float ground = 0.0f;
  std::vector<Query> ground_queries;
};

TEST_F(CraftSurfacePlacementTest, LiftsOnlyACraftBelowTheHigherSurface) {
  struct Case {
    float y, water, ground, expected;
  };
  const Case cases[] = {
      {7.0f, 5.0f, 3.0f, 7.0f},  // 2 above the water keeps its height
      {4.0f, 5.0f, 3.0f, 5.0f},  // 1 below the water is lifted to it
      {4.0f, 3.0f, 5.0f, 5.0f},  // ground above the water is the surface
      {4.5f, 3.0f, 4.0f, 4.5f},  // above the ground, below nothing
      {5.0f, 5.0f, 3.0f, 5.0f},  // exactly at the surface
  };
  for (const Case& t : cases) {
    put_f32(body() + 36, t.y);
    place_flat_water(base, 3, t.water);
    ground = t.ground;
    place();
    EXPECT_EQ(guest::load_f32(base, body() + 36), t.expected) << t.y << " " << t.water;
    EXPECT_EQ(guest::load_f32(base, body() + 32), 10.0f);
    EXPECT_EQ(guest::load_f32(base, body() + 40), -20.0f);
  }
}

TEST_F(CraftSurfacePlacementTest, QueriesWaterAndGroundAtTheCraftsPlace) {
  // Only the craft's surface 3 at (10, -20), in the buffer the workers are
  // not writing, lifts the craft to 9.
  for (const int32_t buffer : {0, 1, -1}) {
    ground_queries.clear();
    put_u32(0x834F7EA8, static_cast<uint32_t>(buffer));
    place_water_point(base, 3, static_cast<uint32_t>((buffer + 1) % 2), 10.0f, -20.0f, 9.0f, 0.0f);
    put_f32(body() + 36, 7.0f);
    place();
    EXPECT_EQ(guest::load_f32(base, body() + 36), 9.0f) << buffer;
    ASSERT_EQ(ground_queries.size(), 1u);
    const Query& g = ground_queries[0];
    EXPECT_EQ(g.r3, kScene);
    EXPECT_EQ(g.r6, 0u);
    EXPECT_EQ(g.x, 10.0f);
    EXPECT_EQ(g.z, -20.0f);
    EXPECT_EQ(g.level, kLevel);
  }
}

TEST_F(CraftSurfacePlacementTest, SetsTheFlagsAndClearsTheVelocityTermsBeforeTheUpdate) {
  // The orientation reading takes every body as vertical (bound -2) and
  // gives the pitch 0.375 and the heading it is handed, wrapped into one turn.
  put_f32(0x820B3F24, -2.0f);
  put_f32(0x823EB9B8, 0.375f);
  angles(0.0f, 7.0f, 0.0f);
  engine::store_vec4(base, w() + 1472 + 48, {9.0f, 9.0f, 9.0f, 9.0f});
  place();
  EXPECT_EQ(guest::load_u32(base, w() + 1200), 1u);
  EXPECT_EQ(guest::load_u32(base, w() + 1796), 0u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(guest::load_f32(base, body() + 48 + 4 * i), 0.0f);
    EXPECT_EQ(guest::load_f32(base, body() + 80 + 4 * i), 0.0f);
  }
  // The transform update runs on this craft's body with the stored y angle:
  // its body matrix takes the craft's position as the translation, and the
  // angles it stores carry that heading.
  EXPECT_EQ(engine::load_vec4(base, w() + 1472 + 48), engine::load_vec4(base, body() + 32));
  const engine::Vec4 stored = engine::load_vec4(base, w() + 1600);
  EXPECT_EQ(stored[0], 0.375f);
  EXPECT_FLOAT_EQ(stored[1], 7.0f - static_cast<float>(2 * kPi));
}

TEST_F(CraftSurfacePlacementTest, OrientationFollowsTheStoredAngles) {
  angles(0.0f, 0.0f, 0.0f);
  place();
  const engine::Vec4 identity = orientation();
  EXPECT_EQ(identity[0], 0.0f);
  EXPECT_EQ(identity[1], 0.0f);
  EXPECT_EQ(identity[2], 0.0f);
  EXPECT_EQ(identity[3], 1.0f);

  angles(0.0f, static_cast<float>(kPi), 0.0f);
  place();
  const engine::Vec4 half_turn = orientation();
  EXPECT_NEAR(half_turn[0], 0.0f, 1e-6);
  EXPECT_NEAR(half_turn[1], 1.0f, 1e-6);
  EXPECT_NEAR(half_turn[2], 0.0f, 1e-6);
  EXPECT_NEAR(half_turn[3], 0.0f, 1e-6);

  // Three distinct angles pin which half angle goes where and every sign.
  const double x = 0.5, y = 0.3, z = 0.2;
  angles(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  place();
  const double sa = std::sin(x / 2), ca = std::cos(x / 2), sb = std::sin(y / 2),
               cb = std::cos(y / 2), sc = std::sin(z / 2), cc = std::cos(z / 2);
  const engine::Vec4 q = orientation();
  EXPECT_NEAR(q[0], sa * cb * cc + ca * sb * sc, 1e-6);
  EXPECT_NEAR(q[1], ca * sb * cc - sa * cb * sc, 1e-6);
  EXPECT_NEAR(q[2], ca * cb * sc - sa * sb * cc, 1e-6);
  EXPECT_NEAR(q[3], ca * cb * cc + sa * sb * sc, 1e-6);
}

}  // namespace
}  // namespace velra::test
