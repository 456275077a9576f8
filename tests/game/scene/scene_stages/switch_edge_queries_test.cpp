// The nearest switch edge of a point, the point's facing and signed distance
// relative to an edge, and the crossing of a ray's line with an edge.
#include <cmath>
#include <limits>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kList = 0x83E00000, kVertices = 0x83E00100, kEntries = 0x83E00300;
constexpr uint32_t kQuery = 0x83E00500, kAngle = 0x83E00540, kDistance = 0x83E00544;
constexpr uint32_t kPoint = 0x83E00550;
constexpr uint32_t kHeightObject = 0x83E00600, kHeightTable = 0x83E00640;
constexpr uint32_t kHeightMethod = kCodeBase + 0x1F80;
constexpr uint32_t kUntouched = 0xDEADBEEF;
constexpr float kQuarterTurn = 16384.0f;  // in scene angle units
constexpr float kPi = 3.14159265f;

class SwitchEdgeQueryTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);            // k0
    put_f32(0x822414CC, 0.5f);            // end factor of the edge measure
    put_f32(0x823EB9AC, kPi / 32768.0f);  // angle units to radians
    put_f32(0x823EB94C, 32768.0f / kPi);  // radians to angle units
    put_f32(0x82064494, 6.5f);            // third argument of the height query
    put_u32(kList + 8, kVertices);
    put_u32(kList + 12, kEntries);
    put_u32(kList + 16, kHeightObject);
    put_u32(kHeightObject, kHeightTable);
    put_u32(kHeightTable + 44, kHeightMethod);
    fake(kHeightMethod, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3, kHeightObject);
      EXPECT_EQ(c.r6, 0u);
      EXPECT_EQ(c.f3, 6.5);
      height_asked.push_back({static_cast<float>(c.f1), static_cast<float>(c.f2)});
      c.f1 = 1.5;
    });
  }
  void put_vertex(uint32_t i, float x, float y, float z) {
    put_f32(kVertices + 12 * i, x), put_f32(kVertices + 12 * i + 4, y);
    put_f32(kVertices + 12 * i + 8, z);
  }
  struct Edge {
    uint16_t v0, v1, facing;
    uint8_t value;         // selected value, +11
    uint8_t first = 0x77;  // first value, +6
  };
  static uint32_t entry(uint32_t i) { return kEntries + 12 * i; }
  void put_edges(const std::vector<Edge>& edges) {
    put_u32(kList + 4, static_cast<uint32_t>(edges.size()));
    for (uint32_t i = 0; i < edges.size(); ++i) {
      put_u16(entry(i), edges[i].v0), put_u16(entry(i) + 2, edges[i].v1);
      put_u16(entry(i) + 4, edges[i].facing);
      put_u8(entry(i) + 6, edges[i].first), put_u8(entry(i) + 11, edges[i].value);
    }
  }
  void clear_outputs() {
    put_u32(kAngle, kUntouched), put_u32(kDistance, kUntouched);
    for (uint32_t l = 0; l < 3; ++l) put_u32(kPoint + 4 * l, kUntouched);
    put_u32(kQuery + 28, kUntouched);
    height_asked.clear();
  }
  void put_query(float x, float z, int32_t kind) {
    put_f32(kQuery, x), put_f32(kQuery + 4, z);
    put_u32(kQuery + 20, static_cast<uint32_t>(kind));
  }
  // The nearest-edge query with the outputs chosen by the flags.
  uint64_t nearest(float x, float z, int32_t kind, bool angle = true, bool distance = true,
                   bool point = true) {
    clear_outputs();
    put_query(x, z, kind);
    ctx.r3 = kList;
    ctx.r4 = angle ? kAngle : 0;
    ctx.r5 = distance ? kDistance : 0;
    ctx.r6 = kQuery;
    ctx.r7 = point ? kPoint : 0;
    sub_825BF5F0(ctx, base);
    return ctx.r3;
  }
  int32_t angle() const { return static_cast<int32_t>(u32(kAngle)); }
  std::vector<std::pair<float, float>> height_asked;
};

TEST_F(SwitchEdgeQueryTest, MissingArraysOrNoEntriesFindNothingAndWriteNothing) {
  put_vertex(0, 0, 0, 0);
  put_vertex(1, 4, 0, 0);
  const struct {
    const char* what;
    uint32_t vertices, entries;
    int32_t count;
  } rows[] = {
      {"no vertex array", 0, kEntries, 1},
      {"no entry array", kVertices, 0, 1},
      {"no entries", kVertices, kEntries, 0},
      {"a negative count", kVertices, kEntries, -3},
  };
  for (const auto& row : rows) {
    put_edges({{0, 1, 0, 20}});
    put_u32(kList + 8, row.vertices);
    put_u32(kList + 12, row.entries);
    put_u32(kList + 4, static_cast<uint32_t>(row.count));
    EXPECT_EQ(nearest(2, 3, 0), 0u) << row.what;
    EXPECT_EQ(u32(kAngle), kUntouched) << row.what;
    EXPECT_EQ(u32(kDistance), kUntouched) << row.what;
    EXPECT_EQ(u32(kPoint), kUntouched) << row.what;
    EXPECT_EQ(u32(kQuery + 28), kUntouched) << row.what;
  }
}

// One edge in front of the point; with no angle and distance wanted the
// query answers the edge's first value when the kind lets its selected value
// take part.
TEST_F(SwitchEdgeQueryTest, TheKindDecidesWhichSelectedValuesTakePart) {
  put_vertex(0, 0, 0, 0);
  put_vertex(1, 4, 0, 0);
  const struct {
    int32_t kind;
    std::vector<uint8_t> taken, skipped;
  } rows[] = {
      {0, {15, 16, 23, 39, 253, 255}, {0, 1, 14, 254}},
      {1, {15, 16, 255}, {0, 14, 254}},
      {3, {15, 31, 255}, {0, 14, 254}},
      {2,
       {15, 17, 19, 21, 24, 25, 27, 29, 30, 32, 40, 254, 255},
       {0, 14, 16, 18, 20, 22, 23, 26, 28, 31, 33, 34, 35, 36, 37, 38, 39}},
      {4, {1, 14, 16, 254}, {0}},
      {-1, {1, 254}, {0}},
  };
  for (const auto& row : rows) {
    for (const uint8_t v : row.taken) {
      put_edges({{0, 1, 0, v}});
      EXPECT_EQ(nearest(2, 3, row.kind, false, false, false), 0x77u)
          << "kind " << row.kind << " takes " << int{v};
      EXPECT_EQ(u32(kQuery + 28), entry(0));
    }
    for (const uint8_t v : row.skipped) {
      put_edges({{0, 1, 0, v}});
      EXPECT_EQ(nearest(2, 3, row.kind, false, false, false), 0u)
          << "kind " << row.kind << " skips " << int{v};
      EXPECT_EQ(u32(kQuery + 28), kUntouched);
    }
  }
}

// Edges along z at x = 2 (0-1), x = -2 (2-3) and x = 5 (4-5); the point at
// the origin lies exactly between the first two.
TEST_F(SwitchEdgeQueryTest, TheNearestEdgeWinsAndTiesGoToTheGreaterValue) {
  put_vertex(0, 2, 10, -4), put_vertex(1, 2, 10, 4);
  put_vertex(2, -2, 20, -4), put_vertex(3, -2, 20, 4);
  put_vertex(4, 5, 30, -4), put_vertex(5, 5, 30, 4);
  const struct {
    const char* what;
    std::vector<Edge> edges;
    uint32_t chosen;
    float y;
  } rows[] = {
      {"equal values: the earlier stays", {{0, 1, 0, 40}, {2, 3, 0, 40}}, 0, 10},
      {"the greater later value", {{0, 1, 0, 40}, {2, 3, 0, 41}}, 1, 20},
      {"the smaller later value", {{0, 1, 0, 41}, {2, 3, 0, 40}}, 0, 10},
      {"the nearer edge whatever its value", {{4, 5, 0, 200}, {2, 3, 0, 15}}, 1, 20},
      {"skipped edges do not count", {{0, 1, 0, 14}, {4, 5, 0, 15}}, 1, 30},
  };
  for (const auto& row : rows) {
    put_edges(row.edges);
    const uint8_t value = row.edges[row.chosen].value;
    EXPECT_EQ(nearest(0, 0, 2), value) << row.what;
    EXPECT_EQ(u32(kQuery + 28), entry(row.chosen)) << row.what;
    // The nearest point of the edge, its y relative to the ground there.
    const float x = f32(kVertices + 12 * row.edges[row.chosen].v0);
    EXPECT_EQ(f32(kPoint), x) << row.what;
    EXPECT_EQ(f32(kPoint + 4), row.y - 1.5f) << row.what;
    EXPECT_EQ(f32(kPoint + 8), 0.0f) << row.what;
    ASSERT_EQ(height_asked.size(), 1u) << row.what;
    EXPECT_EQ(height_asked[0].first, x);
    EXPECT_EQ(height_asked[0].second, 0.0f);
  }
}

TEST_F(SwitchEdgeQueryTest, TheFirstEligibleEdgeIsTakenEvenAtANanMeasure) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  put_vertex(0, nan, 0, 2), put_vertex(1, 4, 0, 2);
  put_vertex(2, -4, 0, 1), put_vertex(3, 4, 0, 1);
  put_edges({{0, 1, 0, 3}, {0, 1, 0, 21}, {2, 3, 0, 30}});
  EXPECT_EQ(nearest(0, 0, 2, false, false, false), 0x77u);
  EXPECT_EQ(u32(kQuery + 28), entry(1));
}

// The edge 0-1 runs along +x. With facing 0 its front is +z for kind 0; any
// other kind, like a facing of a half turn, turns the front to -z.
TEST_F(SwitchEdgeQueryTest, EvaluationGivesFacingAndSignedDistance) {
  put_vertex(0, 0, 0, 0);
  put_vertex(1, 4, 0, 0);
  const struct {
    const char* what;
    uint16_t facing;
    int32_t kind;
    float x, z;
    float distance;
    float angle;  // scene angle units
  } rows[] = {
      {"in front, between the ends", 0, 0, 2, 3, 3, 0},
      {"kind 1 looks from the other side", 0, 1, 2, -3, 3, 2 * kQuarterTurn},
      {"a half-turn facing", 0x8000, 0, 2, -3, 3, 2 * kQuarterTurn},
      {"kind 2 in front, between the ends", 0, 2, 2, -3, 3, 2 * kQuarterTurn},
      {"kind 2 behind, between the ends", 0x8000, 2, 2, -3, -3, 0},
      {"kind 2 before V0, in front", 0x8000, 2, -3, 4, 5, -0.6435011f * 32768.0f / kPi},
      {"kind 2 before V0, behind", 0x8000, 2, -3, -4, -5, -2.4980915f * 32768.0f / kPi},
      {"kind 3 beyond V1, behind", 0x8000, 3, 7, -4, -5, 2.4980915f * 32768.0f / kPi},
      {"kind 3 beyond V1, in front", 0, 3, 7, -4, 5, 2.4980915f * 32768.0f / kPi},
      {"kind 0 beyond V1, in front", 0, 0, 7, 4, 5, 0.6435011f * 32768.0f / kPi},
  };
  for (const auto& row : rows) {
    put_edges({{0, 1, row.facing, 21, 9}});
    EXPECT_EQ(nearest(row.x, row.z, row.kind), 21u) << row.what;
    EXPECT_NEAR(f32(kDistance), row.distance, 1e-5) << row.what;
    EXPECT_NEAR(angle(), row.angle, 1.0) << row.what;
  }
  // Only one output wanted: the other stays untouched.
  put_edges({{0, 1, 0, 21, 9}});
  EXPECT_EQ(nearest(2, 3, 0, false, true, false), 21u);
  EXPECT_EQ(u32(kAngle), kUntouched);
  EXPECT_NEAR(f32(kDistance), 3.0f, 1e-6);
  EXPECT_EQ(nearest(2, 3, 0, true, false, false), 21u);
  EXPECT_EQ(u32(kDistance), kUntouched);
  EXPECT_EQ(angle(), 0);
}

TEST_F(SwitchEdgeQueryTest, AKindZeroOrOneQueryFromBehindAnswersZeroAfterThePoint) {
  put_vertex(0, 0, 7, 0);
  put_vertex(1, 4, 7, 0);
  put_edges({{0, 1, 0, 21}});
  for (const int32_t kind : {0, 1}) {
    // Behind for kind 0 is -z, for kind 1 +z; on the edge's line counts as behind.
    for (const float z : {kind == 0 ? -3.0f : 3.0f, 0.0f}) {
      EXPECT_EQ(nearest(2, z, kind), 0u) << kind << " " << z;
      EXPECT_EQ(u32(kAngle), kUntouched);
      EXPECT_EQ(u32(kDistance), kUntouched);
      EXPECT_EQ(f32(kPoint), 2.0f);
      EXPECT_EQ(f32(kPoint + 4), 7.0f - 1.5f);
      EXPECT_EQ(f32(kPoint + 8), 0.0f);
      EXPECT_EQ(u32(kQuery + 28), entry(0));
    }
  }
  // Without angle and distance the side is not tested: the first value.
  EXPECT_EQ(nearest(2, -3, 0, false, false, true), 0x77u);
  EXPECT_EQ(f32(kPoint + 4), 5.5f);
}

TEST_F(SwitchEdgeQueryTest, TheEvaluationRunsOnTheRecordsEdge) {
  put_vertex(0, 0, 0, 0);
  put_vertex(1, 4, 0, 0);
  put_edges({{0, 1, 0, 3, 0x55}, {0, 1, 0, 21, 9}});
  put_query(2, 3, 0);
  for (const bool wanted : {false, true}) {
    clear_outputs();
    put_u32(kQuery + 28, entry(0));
    ctx.r3 = kList;
    ctx.r4 = wanted ? kAngle : 0;
    ctx.r5 = wanted ? kDistance : 0;
    ctx.r6 = kQuery;
    sub_825BF9B8(ctx, base);
    // An edge that no filter lets through is still evaluated here.
    EXPECT_EQ(ctx.r3, wanted ? 3u : 0x55u);
    EXPECT_EQ(u32(kDistance), wanted ? 0x40400000u : kUntouched);
  }
}

class SwitchEdgeRayTest : public SwitchEdgeQueryTest {
 protected:
  uint64_t cross(float x, float z, int32_t ray, uint32_t v0, uint32_t v1, bool point = true) {
    put_edges({{static_cast<uint16_t>(v0), static_cast<uint16_t>(v1), 0, 20}});
    clear_outputs();
    put_f32(kQuery, x), put_f32(kQuery + 4, z);
    put_u32(kQuery + 16, static_cast<uint32_t>(ray));
    put_u32(kQuery + 28, entry(0));
    ctx.r3 = kList;
    ctx.r4 = kDistance;
    ctx.r5 = kAngle;
    ctx.r6 = kQuery;
    ctx.r7 = point ? kPoint : 0;
    sub_825BFE90(ctx, base);
    return ctx.r3;
  }
};

TEST_F(SwitchEdgeRayTest, ARayLineCrossingGivesDistanceAngleAndPoint) {
  put_vertex(0, -2, 0, 4), put_vertex(1, 2, 8, 8);    // skew, across the z axis
  put_vertex(2, 5, 0, 5), put_vertex(3, 2, 0, 5);     // right of the z axis
  put_vertex(4, 6, 0, -1), put_vertex(5, 6, 0, 1);    // across the x axis at x = 6
  put_vertex(6, -6, 0, -1), put_vertex(7, -6, 0, 1);  // across the x axis at x = -6
  put_vertex(8, 1, 0, 3), put_vertex(9, 3, 0, 5);     // through (1, 3)
  const struct {
    const char* what;
    float x, z;
    int32_t ray;
    uint32_t v0, v1;
    uint64_t crosses;
    float distance, angle;
  } rows[] = {
      {"ray +z over a skew edge", 0, 0, 0, 0, 1, 1, 6, -8192},
      {"the same edge reversed", 0, 0, 0, 1, 0, 1, 6, -8192},
      {"from a shifted point", 1, 2, 0, 0, 1, 1, 5, -8192},
      {"both ends on one side", 0, 0, 0, 2, 3, 0, 0, 0},
      {"ray +x", 0, 0, 0x4000, 4, 5, 1, 6, 0},
      {"ray -x meets the edge behind +x", 0, 0, -0x4000, 4, 5, 1, -6, 0},
      {"ray -x", 0, 0, -0x4000, 6, 7, 1, 6, 0},
      {"a vertex on the line is on the positive side", 1, 0, 0, 8, 9, 0, 0, 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(cross(row.x, row.z, row.ray, row.v0, row.v1, false), row.crosses) << row.what;
    EXPECT_EQ(u32(kPoint), kUntouched) << row.what;
    if (row.crosses == 0) {
      EXPECT_EQ(u32(kDistance), kUntouched) << row.what;
      EXPECT_EQ(u32(kAngle), kUntouched) << row.what;
      continue;
    }
    EXPECT_NEAR(f32(kDistance), row.distance, 1e-5) << row.what;
    EXPECT_NEAR(angle(), row.angle, 1.0) << row.what;
  }
  // The crossing point, y interpolated like x and z.
  ASSERT_EQ(cross(0, 0, 0, 0, 1), 1u);
  EXPECT_EQ(f32(kPoint), 0.0f);
  EXPECT_EQ(f32(kPoint + 4), 4.0f);
  EXPECT_EQ(f32(kPoint + 8), 6.0f);
  // A vertex exactly on the line against one on the negative side crosses there.
  put_vertex(10, -1, 0, 5);
  ASSERT_EQ(cross(1, 0, 0, 8, 10), 1u);
  EXPECT_NEAR(f32(kDistance), 3.0f, 1e-6);
  EXPECT_EQ(f32(kPoint), 1.0f);
  EXPECT_EQ(f32(kPoint + 8), 3.0f);
}

// The ray query over the list keeps the nearest crossing ahead of the point.
TEST_F(SwitchEdgeRayTest, TheRayQueryKeepsTheNearestCrossingAhead) {
  put_vertex(0, -1, 0, 6), put_vertex(1, 1, 0, 6);    // ahead at 6
  put_vertex(2, -1, 0, -2), put_vertex(3, 1, 0, -2);  // behind
  put_vertex(4, 1, 0, 2), put_vertex(5, -1, 0, 4);    // ahead at 3, slanted
  put_vertex(6, 2, 0, 1), put_vertex(7, 3, 0, 1);     // beside the ray
  put_edges({{0, 1, 0, 40}, {2, 3, 0, 41}, {4, 5, 0, 42}, {6, 7, 0, 43}});
  clear_outputs();
  put_f32(kQuery, 0), put_f32(kQuery + 4, 0);
  put_u32(kQuery + 16, 0);
  put_u32(kQuery + 20, 2);
  ctx.r3 = kList;
  ctx.r4 = kDistance;
  ctx.r5 = kAngle;
  ctx.r6 = kQuery;
  sub_825BFCE0(ctx, base);
  EXPECT_EQ(ctx.r3, 42u);
  EXPECT_NEAR(f32(kDistance), 3.0f, 1e-6);
  EXPECT_NEAR(angle(), 8192, 1.0);
}

}  // namespace
}  // namespace velra::test
