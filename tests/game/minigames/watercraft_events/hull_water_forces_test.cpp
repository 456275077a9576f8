// The hull water forces: the water handlers' clipping of a box hull face by
// face (dry hull, fully submerged hull, a face wet on one diagonal), the
// submerged fraction and volume clamps, the drag coefficients and their cap,
// the hull volume of each class, and the water-force step's scaling, limits
// and sums. The hull is an axis-aligned box in the water frame (an unturned
// body at the origin); the water height under each column of two corners
// makes the test's corner depths, and the triangle columns come out as mean
// depth times horizontal area.
#include <algorithm>
#include <array>
#include <cmath>

#include "../watercraft_physics/craft_fixture.h"
#include "minigames/watercraft_events/hull_water.h"
#include "water_places.h"

namespace velra::test {
namespace {

constexpr uint32_t kHullEdgePairs = 0x821CD608;
constexpr uint32_t kWork = kHullWaterWork;
constexpr uint32_t kShapeAt = 0x83E02000;

// A box 2 long (x), 1 high (y), 1 deep (z): corners 0-3 at the bottom, 4-7 on top.
constexpr std::array<Vec4, 8> kCorners{{{0, 0, 0, 1},
                                        {2, 0, 0, 1},
                                        {2, 0, 1, 1},
                                        {0, 0, 1, 1},
                                        {0, 1, 0, 1},
                                        {2, 1, 0, 1},
                                        {2, 1, 1, 1},
                                        {0, 1, 1, 1}}};
constexpr uint8_t kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                   {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
constexpr uint8_t kFaceCorners[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                                        {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
constexpr uint8_t kFaceEdges[6][4] = {{0, 1, 2, 3},  {7, 6, 5, 4},   {8, 4, 9, 0},
                                      {9, 5, 10, 1}, {10, 6, 11, 2}, {11, 7, 8, 3}};
constexpr std::array<Vec4, 6> kNormals{
    {{0, -1, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {-1, 0, 0, 0}}};

class HullWaterTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);   // C0
    put_f32(0x823EB93C, 1e-4f);  // EPS
    put_f32(0x820BD90C, 0.5f);   // taper factor
    put_f32(kPhysicsParams, 4.0f);
    put_f32(kLinearDragScale, 2.0f);
    put_f32(kAngularDragScale, 3.0f);
    for (uint32_t k = 0; k < 6; ++k) {
      put_bytes(kHullFaceCorners + 4 * k, kFaceCorners[k], 4);
      put_bytes(kHullFaceEdges + 4 * k, kFaceEdges[k], 4);
      put_f32(kShapeAt + 240 + 4 * k, 0.5f + static_cast<float>(k));
    }
    for (uint32_t e = 0; e < 12; ++e) put_bytes(kHullEdgePairs + 2 * e, kEdges[e], 2);
    for (uint32_t i = 0; i < 8; ++i) vec(kShapeAt + 16 + 16 * i, kCorners[i]);
    for (uint32_t k = 0; k < 6; ++k) vec(kShapeAt + 144 + 16 * k, kNormals[k]);
    shape(2, 1, 1, 0);
    put_u32(body + 12, kShapeAt);
    put_f32(body + 28, 100.0f);  // drag cap
    vec(body + 32, {0, 0, 0, 1});
    vec(body + 64, {0, 0, 0, 1});
    // The triangle column: a mean of KT times the depth sum; a moment that,
    // with KC = 0, KM = 1/3 and the force KG (0, -W, 0) = (0, -1, 0), is
    // (Ah mean) times the centroid's (z, 0, -x) for a flat triangle.
    put_f32(0x823EB984, 1.0f / 3.0f);
    put_f32(0x823EB960, 1.0f / 3.0f);
    put_f32(0x821CE424, 0.0f);
    put_f32(0x8228B9B0, 0.25f);
    put_f32(0x82063DE0, 1.0f);
  }

  // The water height over bottom corner i (y = 0) is its depth; the top
  // corner above it is one shallower. The water stands on the handler's
  // surface in buffer 1 (the water's buffer index is 0); every other surface
  // and buffer answers `other`.
  void place_water(uint32_t surface, float other = -100.0f) {
    place_water_lattice(base, surface, 1, other);
    for (uint32_t i = 0; i < 4; ++i)
      place_water_vertex(base, surface, 1, kCorners[i][0], kCorners[i][2], depth[i]);
  }

  void shape(float d0, float d1, float d2, float d3) {
    const float d[4] = {d0, d1, d2, d3};
    for (uint32_t i = 0; i < 4; ++i) put_f32(kShapeAt + 4 * i, d[i]);
  }

  void run_box(uint32_t racer = 2, float other = -100.0f) {
    place_water(racer, other);
    ctx.r3 = kShapeAt;
    ctx.r4 = body;
    ctx.r5 = result;
    ctx.r6 = racer;
    sub_82653C20(ctx, base);
  }
  void all_depths(float bottom, float top) {
    for (uint32_t i = 0; i < 8; ++i) depth[i] = i < 4 ? bottom : top;
  }

  const uint32_t body = body_at(0), result = craft_at(0) + 2400;
  std::array<float, 8> depth{};
  // The surface the classification sampled: the handler's racer argument.
  int32_t fill_racer() { return static_cast<int32_t>(u32(kWork + 548)); }
};

TEST_F(HullWaterTest, DryHullIntegratesNothingAndLeavesZeroMomentAreaAndDrag) {
  all_depths(-0.5f, -1.5f);
  vec(body + 48, {3, 0, 4, 0});
  vec(body + 80, {0, 2, 0, 0});
  put_f32(result + 100, 7.0f);
  vec(result + 48, {5, 5, 5, 5});
  // Every surface but the racer's would put the hull under water.
  run_box(3, 5.0f);
  EXPECT_EQ(fill_racer(), 3);
  expect_vec(vec(result + 48), {0, 0, 0, 0});
  EXPECT_EQ(f32(result + 100), 0.0f);
  EXPECT_EQ(f32(result + 96), 0.0f);
  EXPECT_EQ(f32(result + 104), 0.0f);
  expect_vec(vec(result + 64), {0, 0, 0, 0});
  expect_vec(vec(result + 32), {0, 0, 0, 0});
  EXPECT_EQ(f32(result + 108), 0.0f);
  EXPECT_EQ(u32(result + 112), 0u);
  // The speed and its direction are still measured.
  EXPECT_FLOAT_EQ(f32(kWork + 240), 5.0f);
  expect_vec(vec(kWork + 256), {0.6f, 0, 0.8f, 0});
}

TEST_F(HullWaterTest, SubmergedHullClampsTheFractionAndCapsTheVolumeAtTheHull) {
  // The hull geometry holds 2 below the water; the shape's volume decides.
  struct Case {
    float d0, fraction, lift;
  };
  const Case cases[] = {
      {1.5f, 0.875f, 1.5f * 4.0f},  // 2 / 1.5 is at or above one; volume capped at 1.5
      {2.0f, 0.875f, 2.0f * 4.0f},  // exactly one
      {4.0f, 0.5f, 2.0f * 4.0f},    // half of it under: nothing clamps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d0);
    shape(c.d0, 1, 1, 0);
    all_depths(3.0f, 2.0f);
    run_box();
    EXPECT_FLOAT_EQ(f32(result + 108), c.fraction);
    EXPECT_FLOAT_EQ(f32(kWork + 544), c.fraction);
    expect_vec(vec(result + 32), {0, c.lift, 0, 0});
    EXPECT_FLOAT_EQ(f32(result + 100), 10.0f);  // the whole surface is wet
    // The bottom columns' moment (6 x (0.5, 0, -1) = (3, 0, -6), the face
    // pointing down) adds, the top's (4 x the same) subtracts.
    expect_vec(vec(result + 48), {3 - 2, 0, -(6 - 4), 0});
    EXPECT_EQ(u32(result + 112), 1u);
  }
}

TEST_F(HullWaterTest, FaceWetOnOneDiagonalAddsNoTriangle) {
  // Corners 0 and 2 are wet; corner 1 either dry (the diagonal) or wet too.
  // Only the bottom face holds water above a horizontal area: without its
  // triangles the hull holds none, while the wet side faces still count.
  for (float corner1 : {-1.0f, 1.0f}) {
    SCOPED_TRACE(corner1);
    all_depths(-1.0f, -2.0f);
    depth[0] = depth[2] = 1.0f;
    depth[1] = corner1;
    run_box();
    if (corner1 < 0)
      EXPECT_EQ(f32(result + 108), 0.0f);
    else
      EXPECT_GT(f32(result + 108), 0.0f);
    EXPECT_GT(f32(result + 100), 0.0f);
  }
}

TEST_F(HullWaterTest, DragSumAboveTheBodyCapTakesTheCap) {
  all_depths(3.0f, 2.0f);
  shape(4, 1, 1, 0);
  vec(body + 48, {3, 0, 0, 0});  // faces 3 and 5 (factors 3.5 and 5.5, area 1) face it
  vec(body + 80, {0, 2, 0, 0});  // the four sides (area 6) sweep round it
  struct Case {
    float cap, linear, angular;
  };
  const Case cases[] = {
      {4.0f, 2 * 4.0f, 3 * 4.0f}, {20.0f, 2 * 9.0f, 3 * 6.0f}, {7.0f, 2 * 7.0f, 3 * 6.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    put_f32(body + 28, c.cap);
    run_box();
    EXPECT_FLOAT_EQ(f32(result + 96), c.linear);
    EXPECT_FLOAT_EQ(f32(result + 104), c.angular);
    expect_vec(vec(result + 64), {-c.linear * 9, 0, 0, 0}, 1e-3f);
    expect_vec(vec(result + 80), {0, -c.angular * 4, 0, 0}, 1e-3f);
  }
}

TEST_F(HullWaterTest, ShapeWithoutVolumeGivesNoFractionAndNoBuoyancy) {
  shape(0, 1, 1, 0);
  all_depths(3.0f, 2.0f);
  run_box();
  EXPECT_FLOAT_EQ(f32(result + 100), 10.0f);  // all twelve triangles are wet
  EXPECT_EQ(f32(result + 108), 0.0f);
  EXPECT_EQ(f32(kWork + 544), 0.0f);
  expect_vec(vec(result + 32), {0, 0, 0, 0});
  expect_vec(vec(result + 48), {0, 0, 0, 0});
  EXPECT_EQ(u32(result + 112), 0u);
}

TEST_F(HullWaterTest, TaperedHullSlotReadsTheShapeAndUsesItsOwnVolume) {
  // (1 + 2) * 0.5 * 2 * 1 = 3 holds the 2 under water: two thirds, no clamp;
  // the box formula would give 1 * 2 * 1 = 2 and clamp.
  shape(1, 2, 1, 2);
  all_depths(3.0f, 2.0f);
  place_water(1);
  ctx.r3 = body;
  ctx.r4 = result;
  ctx.r5 = 1;
  sub_82653450(ctx, base);
  EXPECT_EQ(fill_racer(), 1);
  EXPECT_FLOAT_EQ(f32(result + 108), 2.0f / 3.0f);
  expect_vec(vec(result + 32), {0, 2 * 4.0f, 0, 0});
}

TEST_F(HullWaterTest, WaterForceStepRunsTheClassHandlerThenScalesLimitsAndSums) {
  constexpr uint32_t kHandler = 0x82653438;
  put_u32(body + 8, 4);  // row 4 mod 3 = 1
  put_u32(kBodyHandlerTable, 0x82653450);
  put_u32(kBodyHandlerTable + kBodyHandlerRow, kHandler);
  put_f32(kBuoyancyScaleA, 2.0f);
  put_f32(kBuoyancyScaleB, 1.5f);
  put_f32(kMomentScale, 0.5f);
  put_f32(0x821CE340, 10.0f);  // force limit
  put_f32(kTorqueLimit, 100.0f);
  for (uint32_t i = 0; i < 128; i += 4) put_u32(result + i, 0x3F800000);
  std::vector<uint32_t> args;
  fake(kHandler, [&](PPCContext& c, uint8_t*) {
    args = {guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), f32(result + 96) == 0 ? 0u : 1u};
    vec(result + 32, {0, 4, 0, 0});    // x3 = 12: limited to length one
    vec(result + 48, {8, 0, 0, 2});    // x0.5 = 4: kept
    vec(result + 64, {3, 0, 4, 0});    // length 5: kept
    vec(result + 80, {0, 0, 200, 0});  // limited to length one
  });
  ctx.r3 = body;
  ctx.r4 = result;
  ctx.r5 = 2;
  sub_82651F40(ctx, base);
  EXPECT_EQ(args, (std::vector<uint32_t>{body, result, 2, 0}));
  expect_vec(vec(result + 32), {0, 1, 0, 0});
  expect_vec(vec(result + 48), {4, 0, 0, 1});
  expect_vec(vec(result + 64), {3, 0, 4, 0});
  expect_vec(vec(result + 80), {0, 0, 1, 0});
  expect_vec(vec(result + 0), {3, 1, 4, 0});
  expect_vec(vec(result + 16), {4, 0, 1, 1});
  EXPECT_EQ(bytes(result + 96, 32), std::vector<uint8_t>(32, 0));
}

}  // namespace
}  // namespace velra::test
