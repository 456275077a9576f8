// The collision mesh's height probe: inside hits over the grid cell and the
// second list, boundary candidates within the limit, and the selection rule.
#include <limits>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kMesh = 0x83E00000, kClass = 0x83E00100;
constexpr uint32_t kCells = 0x83E00200, kPool = 0x83E00300;
constexpr uint32_t kGridVertices = 0x83E01000, kGridTriangles = 0x83E01800;
constexpr uint32_t kSecondVertices = 0x83E02000, kSecondTriangles = 0x83E02800;
constexpr uint32_t kTriangleOut = 0x83E03000, kPointOut = 0x83E03100;
constexpr uint32_t kDistanceOut = 0x83E03200, kIndexOut = 0x83E03300;
constexpr uint32_t kUnavailable = 0x82A79608;
constexpr float kDegenerate = 1e30f;

// A flat triangle (s, h, 0), (s + 4, h, 0), (s, h, 4); a probe at (0, 0)
// finds its corner A at squared distance s * s when s > 0.
struct Tri {
  float s, h;
};

class HeightProbeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823EBE44, kDegenerate);
    put_f32(0x823FB984, 1.0f / 3.0f);
    for (uint32_t a = kMesh; a < kMesh + 128; a += 4) put_u32(a, 0);
    put_u32(kMesh, kClass);
    put_u32(kClass + 24, kUnavailable);
    fake(kUnavailable, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3, kMesh);
      c.r3 = unavailable;
    });
    // One 10-unit cell from (-5, -5).
    put_u32(kMesh + 28, kCells);
    put_u32(kMesh + 32, kPool);
    put_f32(kMesh + 48, -5.0f), put_f32(kMesh + 56, -5.0f);
    put_f32(kMesh + 80, 10.0f);
    put_u32(kMesh + 88, 1), put_u32(kMesh + 92, 1);
    put_u32(kCells, 0);
    for (uint32_t r : {kTriangleOut, kPointOut, kDistanceOut, kIndexOut})
      for (uint32_t i = 0; i < 64; i += 4) put_u32(r + i, 0x5A5A5A5A);
  }
  void put_set(uint32_t vertices, uint32_t triangles, const std::vector<Tri>& tris) {
    for (uint32_t k = 0; k < tris.size(); ++k) {
      const float corners[3][2] = {{0, 0}, {4, 0}, {0, 4}};
      for (uint32_t c = 0; c < 3; ++c) {
        const uint32_t v = vertices + 16 * (3 * k + c);
        put_f32(v, tris[k].s + corners[c][0]), put_f32(v + 4, tris[k].h);
        put_f32(v + 8, corners[c][1]), put_u32(v + 12, 0xFFFFFFFF);
        put_u16(triangles + 8 * k + 2 * c, static_cast<uint16_t>(3 * k + c));
      }
    }
  }
  // The grid cell lists `order`, indices into `tris`.
  void put_grid(const std::vector<Tri>& tris, const std::vector<uint16_t>& order) {
    put_set(kGridVertices, kGridTriangles, tris);
    put_u32(kMesh + 20, kGridVertices);
    put_u32(kMesh + 24, kGridTriangles);
    put_u32(kCells, (4u << 16) | static_cast<uint32_t>(order.size()));
    for (uint32_t i = 0; i < order.size(); ++i) put_u16(kPool + 4 + 2 * i, order[i]);
  }
  void put_second(const std::vector<Tri>& tris, int32_t index_base) {
    put_set(kSecondVertices, kSecondTriangles, tris);
    put_u32(kMesh + 44, static_cast<uint32_t>(index_base));
    put_u32(kMesh + 96, kSecondVertices);
    put_u32(kMesh + 100, kSecondTriangles);
    put_u32(kMesh + 104, 1);
    put_u32(kMesh + 108, static_cast<uint32_t>(tris.size()));
  }
  uint32_t probe(float x, float z, float limit) {
    ctx.r3 = kMesh;
    ctx.f1 = x, ctx.f2 = z, ctx.f3 = limit;
    ctx.r4 = kTriangleOut, ctx.r5 = kPointOut, ctx.r6 = kDistanceOut, ctx.r7 = kIndexOut;
    sub_825BDBE8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  int32_t index() const { return static_cast<int32_t>(u32(kIndexOut + 12)); }
  uint32_t unavailable = 0;
};

TEST_F(HeightProbeTest, HigherSpanningTriangleWinsAndTiesKeepTheEarlier) {
  struct Case {
    std::vector<Tri> tris;
    int32_t index;
    float y;
    uint32_t count;
  };
  const Case cases[] = {
      {{{-2, 2}, {-2, 5}}, 1, 5, 2},
      {{{-2, 5}, {-2, 2}}, 0, 5, 1},  // the lower later hit neither wins nor counts
      {{{-2, 3}, {-2, 3}}, 0, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    put_grid(c.tris, {0, 1});
    EXPECT_EQ(probe(1.0f, 1.0f, 0.0f), c.count);
    EXPECT_EQ(index(), c.index);  // the position within the cell's list
    EXPECT_EQ(u32(kTriangleOut + 12), kGridTriangles + 8u * static_cast<uint32_t>(c.index));
    EXPECT_EQ(f32(kPointOut + 48), 1.0f);
    EXPECT_EQ(f32(kPointOut + 52), c.y);
    EXPECT_EQ(f32(kPointOut + 56), 1.0f);
    EXPECT_EQ(f32(kDistanceOut + 12), 0.0f);
  }
}

TEST_F(HeightProbeTest, BoundaryCandidatesNeedToBeNearerAndHigher) {
  // Probe at (0, 0); distances 4, 1, 4, 9, 2.25 against the limit 8.
  put_second({{2, 1}, {1, 0}, {2, 9}, {3, 20}, {1.5f, 3}}, 7);
  EXPECT_EQ(probe(0.0f, 0.0f, 8.0f), 4u);  // the one beyond the limit is not counted
  EXPECT_EQ(index(), 7 + 4);
  EXPECT_EQ(u32(kTriangleOut + 12), kSecondTriangles + 32);
  EXPECT_EQ(f32(kPointOut + 48), 1.5f);
  EXPECT_EQ(f32(kPointOut + 52), 3.0f);
  EXPECT_EQ(f32(kDistanceOut + 12), 2.25f);

  // The first candidate wins even when low; equal distance does not replace it.
  put_second({{2, 1}, {2, 9}}, 0);
  EXPECT_EQ(probe(0.0f, 0.0f, 4.0f), 2u);  // a distance equal to the limit is accepted
  EXPECT_EQ(index(), 0);
  EXPECT_EQ(f32(kPointOut + 52), 1.0f);
}

TEST_F(HeightProbeTest, FirstInsideHitReplacesABoundaryWinner) {
  put_grid({{2, 50}}, {0});     // boundary candidate at distance 1 from (1, 0)
  put_second({{-2, -3}}, 100);  // inside, lower
  EXPECT_EQ(probe(1.0f, 0.5f, 10.0f), 2u);
  EXPECT_EQ(index(), 100);
  EXPECT_EQ(f32(kPointOut + 52), -3.0f);
  EXPECT_EQ(f32(kDistanceOut + 12), 0.0f);
}

TEST_F(HeightProbeTest, VerticalTriangleReportsCornerAAndTheDegenerateDistance) {
  put_second({}, 0);
  put_u32(kMesh + 108, 1);
  const float wall[3][3] = {{3, 1, 0}, {3, 9, 0}, {3, 1, 0}};  // no x-z area
  for (uint32_t c = 0; c < 3; ++c) {
    put_f32(kSecondVertices + 16 * c, wall[c][0]);
    put_f32(kSecondVertices + 16 * c + 4, wall[c][1]);
    put_f32(kSecondVertices + 16 * c + 8, wall[c][2]);
    put_u16(kSecondTriangles + 2 * c, static_cast<uint16_t>(c));
  }
  EXPECT_EQ(probe(1.0f, 0.0f, 1.0f), 0u);  // k2 lies beyond the limit
  EXPECT_EQ(index(), -1);
  EXPECT_EQ(probe(1.0f, 0.0f, kDegenerate), 1u);
  EXPECT_EQ(f32(kPointOut + 48), 3.0f);
  EXPECT_EQ(f32(kPointOut + 52), 1.0f);
  EXPECT_EQ(f32(kDistanceOut + 12), kDegenerate);
}

TEST_F(HeightProbeTest, RefusalOrNoCandidateWritesOnlyTheEmptyIndex) {
  put_grid({{-2, 2}}, {0});
  for (const uint32_t refuse : {1u, 0u}) {
    SCOPED_TRACE(refuse);
    unavailable = refuse;
    if (refuse == 0) put_u32(kCells, 4u << 16);  // an empty cell: nothing to test
    EXPECT_EQ(probe(1.0f, 1.0f, 100.0f), 0u);
    EXPECT_EQ(index(), -1);
    EXPECT_EQ(u32(kTriangleOut + 12), 0x5A5A5A5Au);
    EXPECT_EQ(u32(kPointOut + 52), 0x5A5A5A5Au);
    EXPECT_EQ(u32(kDistanceOut + 12), 0x5A5A5A5Au);
  }
}

}  // namespace
}  // namespace velra::test
