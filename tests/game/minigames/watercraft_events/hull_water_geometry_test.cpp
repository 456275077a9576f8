// The hull against the water: the classification of a hull's corners, faces
// and edges in the shared work record, the water column of one triangle, and
// the box hull's water slot.
#include <cmath>

#include "../watercraft_physics/craft_fixture.h"
#include "minigames/watercraft_events/hull_water.h"
#include "water_places.h"

namespace velra::test {
namespace {

constexpr uint32_t kBody = 0x83500000, kShape = 0x83501000, kOut = 0x83502000;
constexpr uint32_t kList = 0x83502100, kDepths = 0x83502200, kPoints = 0x83502300;
constexpr uint32_t kWork = 0x834F06A0;
constexpr uint32_t kFaces = 0x821CD5D8, kEdges = 0x821CD608;

class HullWaterGeometryTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);  // K0
    put_f32(0x82063DE0, 2.0f);  // K1
    put_f32(0x823EB93C, 2.0f);  // KR: the least depth span of a crossing edge
  }
  const HullWaterWork& work() { return guest::at<HullWaterWork>(base, kWork); }

  // A box hull: x = +-2 (bit 0), y = -+1 (bit 1), z = -+3 (bit 2); water at
  // 0.5 except 2.0 at x = -2, z = 3, so corner 6 is the one wet top corner.
  // The hull asks surface +548 (2) in the buffer after the current one (3):
  // only there does the water stand at 2.0.
  void place_hull() {
    guest::fill_guest(base, kBody, 0, 256);
    vec(kBody + 32, {0, 0, 0, 1});
    vec(kBody + 64, {0, 0, 0, 1});
    vec(kBody + 224, {0.5f, 0.25f, -1, 7});
    for (uint32_t k = 0; k < 8; ++k)
      vec(kShape + 16 + 16 * k,
          {k & 1 ? 2.0f : -2.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 3.0f : -3.0f, 1.0f});
    const Vec4 normals[6] = {{0, -1, 0, 0},      {0, 1, 0, 0}, {1, 0, 0, 0},
                             {0, -0.001f, 1, 0}, {0, 0, 1, 0}, {0.6f, -0.8f, 0, 0}};
    for (uint32_t f = 0; f < 6; ++f) vec(kShape + 144 + 16 * f, normals[f]);
    put_bytes(kFaces, {0, 1, 5, 4, 2, 3, 7, 6, 1, 3, 7, 5, 6, 2, 3, 7, 4, 5, 7, 6, 2, 6, 3, 1});
    put_bytes(kEdges, {0, 2, 2, 0, 0, 1, 2, 3, 4, 6, 6, 7, 1, 3, 5, 7, 4, 5, 6, 2, 3, 7, 0, 0});
    guest::fill_guest(base, kWork, 0x5A, 544);
    put_u32(kWork + 548, 2);
    put_u32(0x834F7EA8, 3);
    place_water_point(base, 2, 0, -2.0f, 3.0f, 2.0f, 0.5f);
  }
  void classify() {
    ctx.r3 = 0x12345678;
    ctx.r4 = kBody;
    ctx.r5 = kShape;
    sub_82654BE0(ctx, base);
  }
};

TEST_F(HullWaterGeometryTest, TheHullIsClassifiedCornerByCornerFaceByFace) {
  place_hull();
  classify();
  const HullWaterWork& w = work();
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(vec(kWork + 16 * k), vec(kShape + 16 + 16 * k)) << k;
  EXPECT_EQ(vec(kWork + 128 + 16 * 5), (Vec4{0.6f, -0.8f, 0, 0}));
  EXPECT_EQ(vec(kWork + 224), (Vec4{0.5f, 0.25f, -1, 2}));

  // Corner 4 and 6's depths show the query of surface 2, buffer 0, at the
  // corner's (x, z).
  const float depth[8] = {1.5f, 1.5f, -0.5f, -0.5f, 3.0f, 1.5f, 1.0f, -0.5f};
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(w.depth[k], depth[k]) << k;

  // Wet counts; the last dry corner followed by a wet one (0 when none):
  // face 5 (dry, wet, dry, wet) keeps position 2 over 0, face 3 wraps round.
  const uint8_t counts[6] = {4, 1, 2, 1, 3, 2}, starts[6] = {0, 2, 2, 3, 2, 2};
  const int8_t signs[6] = {-1, 1, 1, -1, 1, -1};  // face 2 lies exactly horizontal
  for (uint32_t f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(w.wet_count[f], counts[f]);
    EXPECT_EQ(w.start_corner[f], starts[f]);
    EXPECT_EQ(w.face_sign[f], signs[f]);
  }

  // Edges with one wet corner and a depth span of at least KR: the point at
  // |depth a| / span from a. Spans of 1.5 (edges 5 and 9) stay uncrossed and
  // their points untouched.
  const uint8_t crosses[12] = {1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
  for (uint32_t e = 0; e < 12; ++e) EXPECT_EQ(w.crosses[e], crosses[e]) << e;
  EXPECT_EQ(vec(kWork + 320), (Vec4{-2, 0.5f, -3, 1}));
  EXPECT_EQ(vec(kWork + 320 + 16), (Vec4{-2, 0.5f, -3, 1}));
  EXPECT_EQ(vec(kWork + 320 + 16 * 6), (Vec4{2, 0.5f, -3, 1}));
  EXPECT_EQ(vec(kWork + 320 + 16 * 7), (Vec4{2, 0.5f, 3, 1}));
  for (uint32_t e : {5u, 9u})
    EXPECT_EQ(bytes(kWork + 320 + 16 * e, 16), std::vector<uint8_t>(16, 0x5A));
  EXPECT_EQ(u32(kWork + 548), 2u);
}

// A hull clear of the water: nothing wet, nothing crossing, starts at 0.
TEST_F(HullWaterGeometryTest, AHullAboveTheWaterHasNoWetFace) {
  place_hull();
  place_flat_water(base, 2, -4.0f);
  classify();
  for (uint32_t f = 0; f < 6; ++f) {
    EXPECT_EQ(work().wet_count[f], 0u);
    EXPECT_EQ(work().start_corner[f], 0u);
  }
  for (uint32_t e = 0; e < 12; ++e) EXPECT_EQ(work().crosses[e], 0u);
}

// The water column of a triangle relative to the centre of mass O.
class TriangleColumnTest : public HullWaterGeometryTest {
 protected:
  void SetUp() override {
    HullWaterGeometryTest::SetUp();
    put_f32(0x820BD90C, 0.5f);   // HALF
    put_f32(0x823EB984, 0.25f);  // KT: not a third, so that a sum slip shows
    put_f32(0x823EB960, 2.0f);   // KM
    put_f32(0x821CE424, 3.0f);   // KC
    put_f32(0x8228B9B0, -1.0f);  // KG
    put_f32(0x834F0D90, 4.0f);   // W
    vec(kWork + 224, {1, 10, 1, 1});
    guest::fill_guest(base, kOut, 0x5A, 32);
  }
  void column(const Vec4& a, const Vec4& b, const Vec4& c, float da, float db, float dc) {
    const Vec4 corners[3] = {a, b, c};
    const float depths[3] = {da, db, dc};
    for (uint32_t n = 0; n < 3; ++n) {
      vec(kPoints + 16 * n, corners[n]);
      put_u32(kList + 4 * n, kPoints + 16 * n);
      put_f32(kDepths + 4 * n, depths[n]);
    }
    ctx.r3 = kOut;
    ctx.r4 = 0;
    ctx.r5 = kList;
    ctx.r6 = kDepths;
    sub_82653468(ctx, base);
  }
};

// A flat right triangle with legs 4 and 2 above O: area 4, volume 4 x KT
// (1 + 2 + 5) = 8; the moment (KM Ah) (sum d_i a'_i + KC dbar g') with a' =
// (0, 0, 0), b' = (4, 0, 0), c' = (0, 0, 2), g' = KT (4, 0, 2) = (1, 0, 0.5):
// 8 ((8, 0, 0) + (0, 0, 10) + 6 (1, 0, 0.5)) = (112, 0, 104); the force KG
// (K0, -W, K0) = (0, 4, 0); torque = moment x force = (-416, 0, 448).
TEST_F(TriangleColumnTest, AFlatTriangleCarriesItsColumnOfWater) {
  column({1, 3, 1, 1}, {5, 3, 1, 1}, {1, 3, 3, 1}, 1, 2, 5);
  EXPECT_EQ(f32(kOut + 4), 4.0f);
  EXPECT_EQ(f32(kOut), 8.0f);
  const Vec4 torque = vec(kOut + 16);
  EXPECT_EQ(torque[0], -416.0f);
  EXPECT_EQ(torque[1], 0.0f);
  EXPECT_EQ(torque[2], 448.0f);
  EXPECT_EQ(bytes(kOut + 8, 8), std::vector<uint8_t>(8, 0x5A));
}

// A vertical triangle has its full area but no horizontal projection: no
// volume and no torque.
TEST_F(TriangleColumnTest, AVerticalTriangleHasAreaButNoVolume) {
  column({1, 3, 1, 1}, {5, 3, 1, 1}, {1, 6, 1, 1}, 1, 2, 5);
  EXPECT_FLOAT_EQ(f32(kOut + 4), 6.0f);
  EXPECT_EQ(f32(kOut), 0.0f);
  const Vec4 torque = vec(kOut + 16);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(std::fabs(torque[n]), 0.0f) << n;
}

// The box hull's water slot hands the body's shape (+12) to the box handler.
TEST_F(HullWaterGeometryTest, TheBoxSlotPassesTheBodysShape) {
  place_hull();
  put_u32(kBody + 12, kShape);
  guest::fill_guest(base, kOut, 0x5A, 128);
  ctx.r3 = kBody;
  ctx.r4 = kOut;
  ctx.r5 = 2;
  sub_82653438(ctx, base);
  // The handler ran on the body's shape: it classified the hull (corner 6
  // under the water of surface 2) and wrote the force block.
  EXPECT_EQ(work().depth[6], 1.0f);
  EXPECT_EQ(u32(kWork + 548), 2u);
  EXPECT_NE(bytes(kOut, 128), std::vector<uint8_t>(128, 0x5A));
}

}  // namespace
}  // namespace velra::test
