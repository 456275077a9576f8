// Triangle-list blocks: the traversal with and without a placement matrix,
// the line-plane intersection, the segment-triangle test, the sphere
// per-triangle routine, and the segment clear and sphere contact tests over
// a small block, with their bounding sphere rejections.
#include <array>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kBlock = 0x83E00000;
constexpr uint32_t kA = 0x83E01000, kB = 0x83E01010, kCentre = 0x83E01020;
constexpr uint32_t kMatrix = 0x83E01040;
constexpr uint32_t kOut = 0x83E01100, kArgs = 0x83E01200, kQuery = 0x83E01300;
constexpr uint32_t kCorners = 0x83E01400;
constexpr uint32_t kRoutine = 0x82500000;  // a code address the fixture's routine takes
constexpr float kStart = 1000.0f;          // start of the running results

using Point = std::array<float, 3>;
using Indices = std::array<uint32_t, 3>;
using Rows = std::array<std::array<float, 4>, 4>;

// A quarter turn about y followed by a move of 10 along x:
// (x, y, z) -> (z + 10, y, -x).
constexpr Rows kTurnAndMove = {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {10, 0, 0, 1}}};
constexpr Rows kLift = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 10, 0, 1}}};

class TriangleListTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);    // zero
    put_f32(0x82063DE0, 1.0f);    // one
    put_f32(0x823EB8BC, kStart);  // start of the running results
    put_f32(0x8228B9B0, -1.0f);   // plane factor: plane w = -(V0 . m)
    put_f32(0x823EBEBC, 1e30f);   // start of the nearest-corner search
  }

  void put_vec(uint32_t a, Point p, float w = 1.0f) {
    for (uint32_t l = 0; l < 3; ++l) put_f32(a + 4 * l, p[l]);
    put_f32(a + 12, w);
  }
  Point vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8)}; }
  void put_matrix(const Rows& m) {
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) put_f32(kMatrix + 16 * r + 4 * c, m[r][c]);
  }

  // A block at kBlock: the vertex area at +0x40, the triangle area after it,
  // each with its leading word; the centre vector at kCentre as a caller
  // builds it from the block.
  void block(const std::vector<Point>& vertices, const std::vector<Indices>& triangles,
             Point centre = {2, 0, 2}, float radius = 3.0f) {
    const uint32_t vertex_area = 0x40;
    const uint32_t triangle_area = vertex_area + 4 + 12 * static_cast<uint32_t>(vertices.size());
    put_u32(kBlock + 8, vertex_area);
    put_u32(kBlock + 12, triangle_area);
    for (uint32_t l = 0; l < 3; ++l) put_f32(kBlock + 16 + 4 * l, centre[l]);
    put_f32(kBlock + 28, radius);
    put_u32(kBlock + vertex_area, 0xDEADBEEF);  // skipped
    for (uint32_t i = 0; i < vertices.size(); ++i)
      for (uint32_t l = 0; l < 3; ++l)
        put_f32(kBlock + vertex_area + 4 + 12 * i + 4 * l, vertices[i][l]);
    put_u32(kBlock + triangle_area, static_cast<uint32_t>(triangles.size()));
    for (uint32_t i = 0; i < triangles.size(); ++i)
      for (uint32_t k = 0; k < 3; ++k)
        put_u32(kBlock + triangle_area + 4 + 12 * i + 4 * k, triangles[i][k]);
    put_vec(kCentre, centre, 0.0f);
  }
  // The square x, z in [0, 4] at y = 0 as two triangles.
  void square() { block({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, {{0, 1, 2}, {0, 2, 3}}); }
  uint32_t vertex_address(uint32_t index) const { return kBlock + 0x40 + 4 + 12 * index; }

  uint64_t segment_clear(Point a, Point b, bool centre, float radius, bool placed) {
    put_vec(kA, a);
    put_vec(kB, b);
    ctx.r3 = kA;
    ctx.r4 = kB;
    ctx.r5 = centre ? kCentre : 0;
    ctx.f1 = radius;
    ctx.r7 = kBlock;
    ctx.r8 = placed ? kMatrix : 0;
    sub_825C0C18(ctx, base);
    return ctx.r3;
  }
  uint64_t sphere_contact(Point p, float r, bool centre, float bounding, bool placed) {
    put_vec(kA, p);
    ctx.r3 = kA;
    ctx.f1 = r;
    ctx.r5 = centre ? kCentre : 0;
    ctx.f2 = bounding;
    ctx.r7 = kBlock;
    ctx.r8 = placed ? kMatrix : 0;
    sub_825C0DC0(ctx, base);
    return ctx.r3;
  }
  // Counts the calls of a per-triangle routine; it always asks to go on.
  void count_calls(uint32_t routine) {
    fake(routine, [this](PPCContext& c, uint8_t*) {
      ++walked;
      c.r3 = 1;
    });
  }
  int walked = 0;
};

TEST_F(TriangleListTest, TraversalHandsOnTheBlockOrPlacedCornersUntilTheRoutineStops) {
  block({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, 0, 2}}, {{0, 1, 2}, {3, 2, 1}, {0, 0, 3}});
  put_matrix(kTurnAndMove);
  struct Call {
    uint32_t context;
    std::vector<uint32_t> corners;
    std::vector<Point> points;
  };
  std::vector<Call> calls;
  std::vector<uint64_t> answers;
  fake(kRoutine, [&](PPCContext& c, uint8_t*) {
    Call call{static_cast<uint32_t>(c.r3), {}, {}};
    for (const uint64_t r : {c.r4, c.r5, c.r6}) {
      call.corners.push_back(static_cast<uint32_t>(r));
      call.points.push_back(vec(static_cast<uint32_t>(r)));
    }
    c.r3 = answers[calls.size()];
    calls.push_back(call);
  });
  auto traverse = [&](bool placed) {
    calls.clear();
    ctx.r3 = kBlock;
    ctx.r4 = kRoutine;
    ctx.r5 = kQuery;
    ctx.r6 = placed ? kMatrix : 0;
    sub_825C0880(ctx, base);
    return ctx.r3;
  };

  answers = {1, 1, 7};
  EXPECT_EQ(traverse(false), 7u) << "the last routine result";
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].context, kQuery);
  EXPECT_EQ(calls[1].corners,
            (std::vector<uint32_t>{vertex_address(3), vertex_address(2), vertex_address(1)}));
  EXPECT_EQ(calls[2].points, (std::vector<Point>{{1, 2, 3}, {1, 2, 3}, {-1, 0, 2}}));

  answers = {1, 0, 1};
  EXPECT_EQ(traverse(true), 0u);
  ASSERT_EQ(calls.size(), 2u) << "the walk stops at the first 0";
  EXPECT_EQ(calls[0].points, (std::vector<Point>{{13, 2, -1}, {16, 5, -4}, {19, 8, -7}}));
  EXPECT_EQ(calls[1].points, (std::vector<Point>{{12, 0, 1}, {19, 8, -7}, {16, 5, -4}}));
  for (const uint32_t corner : calls[0].corners) {
    EXPECT_TRUE(corner < kBlock || corner >= kBlock + 0x100) << "placed copies, not the block";
  }
  EXPECT_EQ(vec(vertex_address(0)), (Point{1, 2, 3})) << "the block itself is left alone";

  for (const uint32_t count : {0u, 0x80000000u}) {
    put_u32(kBlock + u32(kBlock + 12), count);
    EXPECT_EQ(traverse(false), 1u) << count;
    EXPECT_TRUE(calls.empty()) << count;
  }
}

TEST_F(TriangleListTest, LinePlaneIntersectionUsesTheFourComponentPlane) {
  // The plane y = 2 spanned by x and z; its unit normal is (0, -1, 0) and its
  // fourth component 2, so a direction's w takes part in the denominator.
  put_vec(kArgs + 0x20, {1, 0, 0}, 0.0f);
  put_vec(kArgs + 0x30, {0, 0, 1}, 0.0f);
  put_vec(kArgs + 0x40, {0, 2, 0});
  const struct {
    const char* what;
    Point d;
    float dw;
    Point e2;
    uint64_t answer;
    std::array<float, 4> point;
  } rows[] = {
      {"straight down", {0, -1, 0}, 0, {0, 0, 1}, 1, {3, 2, 4, 1}},
      {"slanted", {1, -3, 0}, 0, {0, 0, 1}, 1, {4, 2, 4, 1}},
      {"a direction with w", {0, -1, 0}, 1, {0, 0, 1}, 1, {3, 4, 4, 2}},
      {"parallel to the plane", {1, 0, 1}, 0, {0, 0, 1}, 0, {-7, -7, -7, -7}},
      {"edges in one line: no plane", {0, -1, 0}, 0, {2, 0, 0}, 0, {-7, -7, -7, -7}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    for (uint32_t l = 0; l < 4; ++l) put_f32(kOut + 4 * l, -7.0f);
    put_vec(kArgs, row.d, row.dw);
    put_vec(kArgs + 0x10, {3, 5, 4}, 9.0f);  // the origin's w is replaced by one
    put_vec(kArgs + 0x30, row.e2, 0.0f);
    ctx.r3 = kOut;
    ctx.r4 = kArgs;
    ctx.r5 = kArgs + 0x10;
    ctx.r6 = kArgs + 0x20;
    ctx.r7 = kArgs + 0x30;
    ctx.r8 = kArgs + 0x40;
    sub_825C11F0(ctx, base);
    EXPECT_EQ(ctx.r3, row.answer);
    for (uint32_t l = 0; l < 4; ++l) EXPECT_FLOAT_EQ(f32(kOut + 4 * l), row.point[l]) << l;
  }
}

TEST_F(TriangleListTest, SegmentTriangleTestTellsInsideFromOutsideCrossings) {
  const Point tri[3] = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};
  const struct {
    const char* what;
    Point a, b;
    uint64_t answer;
    float out;
  } rows[] = {
      {"crossing inside", {1, 1, 1}, {1, -1, 1}, 1, 0.0f},
      {"crossing on an edge counts as inside", {2, 1, 0}, {2, -3, 0}, 1, 0.0f},
      {"crossing outside", {3, 1, 3}, {3, -1, 3}, 1, 1.0f},
      {"slanted crossing outside", {-1, 1, 1}, {-3, -1, 1}, 1, 1.0f},
      {"ending on the plane is still tested", {1, 0, 1}, {1, 3, 1}, 1, 0.0f},
      {"both ends above", {1, 2, 1}, {1, 1, 1}, 0, -5.0f},
      {"both ends below", {1, -2, 1}, {1, -1, 1}, 0, -5.0f},
      {"lying in the plane: parallel", {1, 0, 1}, {2, 0, 1}, 0, -5.0f},
  };
  for (uint32_t i = 0; i < 3; ++i) put_vec(kCorners + 16 * i, tri[i], 0.0f);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    put_f32(kOut, -5.0f);
    put_vec(kA, row.a);
    put_vec(kB, row.b);
    ctx.r3 = kOut;
    ctx.r4 = kA;
    ctx.r5 = kB;
    ctx.r6 = kCorners;
    ctx.r7 = kCorners + 16;
    ctx.r8 = kCorners + 32;
    sub_825C1320(ctx, base);
    EXPECT_EQ(ctx.r3, row.answer);
    EXPECT_EQ(f32(kOut), row.out);
  }
}

// The sphere routine keeps the smallest distance and lets the walk stop once
// it is at or below the radius.
TEST_F(TriangleListTest, SpherePerTriangleRoutineKeepsTheSmallestDistance) {
  const struct {
    uint64_t answer;
    float distance, nearest_after;
    uint64_t go_on;
  } steps[] = {
      {1, 3.0f, 3.0f, 1},    // first distance
      {1, 5.0f, 3.0f, 1},    // a larger one changes nothing
      {0, 0.1f, 3.0f, 1},    // no answer: ignored whatever it wrote
      {1, 0.5f, 0.5f, 0},    // at the radius: stop
      {1, 0.25f, 0.25f, 0},  // below it
  };
  size_t step = 0;
  std::vector<uint32_t> seen;
  fake(0x825C1578, [&](PPCContext& c, uint8_t*) {
    seen = {static_cast<uint32_t>(c.r4)};
    for (const uint64_t r : {c.r5, c.r6, c.r7})
      for (uint32_t l = 0; l < 4; ++l)
        seen.push_back(static_cast<uint32_t>(f32(static_cast<uint32_t>(r) + 4 * l) * 10));
    put_f32(static_cast<uint32_t>(c.r3), steps[step].distance);
    c.r3 = steps[step].answer;
  });
  put_f32(0x823E9434, 0.5f);  // zero: the w of the corner vectors
  put_u32(kQuery, 0x1234);
  put_f32(kQuery + 4, 100.0f);
  put_f32(kQuery + 8, 0.5f);
  for (uint32_t i = 0; i < 9; ++i) put_f32(kCorners + 4 * i, static_cast<float>(i + 1));
  for (step = 0; step < std::size(steps); ++step) {
    ctx.r3 = kQuery;
    ctx.r4 = kCorners;
    ctx.r5 = kCorners + 12;
    ctx.r6 = kCorners + 24;
    sub_825C1078(ctx, base);
    EXPECT_EQ(ctx.r3, steps[step].go_on) << step;
    EXPECT_EQ(f32(kQuery + 4), steps[step].nearest_after) << step;
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{0x1234, 10, 20, 30, 5, 40, 50, 60, 5, 70, 80, 90, 5}));
}

TEST_F(TriangleListTest, SegmentClearTestWithAndWithoutPlacement) {
  square();
  put_matrix(kTurnAndMove);  // the square becomes x in [10, 14], z in [-4, 0]
  const struct {
    const char* what;
    Point a, b;
    bool centre, placed;
    uint64_t clear;
  } rows[] = {
      {"through the square", {1, 1, 1}, {1, -1, 1}, true, false, 0},
      {"through the square's edge", {4, 1, 2}, {4, -1, 2}, true, false, 0},
      {"above it", {1, 3, 1}, {1, 1, 1}, true, false, 1},
      {"crossing the plane beside it", {4.5f, 1, 1}, {4.5f, -1, 1}, true, false, 1},
      {"beside the block, no centre", {11, 1, -1}, {11, -1, -1}, false, false, 1},
      {"through the placed square", {11, 1, -2}, {11, -1, -2}, true, true, 0},
      {"placed, no centre", {11, 1, -2}, {11, -1, -2}, false, true, 0},
      {"where only a move would put it", {11, 1, 2}, {11, -1, 2}, false, true, 1},
      {"placed square, unplaced spot", {1, 1, 1}, {1, -1, 1}, false, true, 1},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(segment_clear(row.a, row.b, row.centre, 3.0f, row.placed), row.clear) << row.what;
  }
  block({}, {});
  EXPECT_EQ(segment_clear({1, 1, 1}, {1, -1, 1}, true, 3.0f, false), 1u) << "no triangles";
}

// The rejection measures the infinite line through A and B: a short segment
// far from the block is walked when its line passes near the centre.
TEST_F(TriangleListTest, SegmentBoundingTestMeasuresTheInfiniteLine) {
  square();  // centre (2, 0, 2)
  count_calls(0x825C0EF8);
  const struct {
    const char* what;
    Point a, b;
    bool centre;
    float radius;
    int walked;
  } rows[] = {
      {"short segment high above the centre", {2, 9, 2}, {2, 7, 2}, true, 3.0f, 2},
      {"line at 4 from the centre, radius 4", {6, 5, 2}, {6, 3, 2}, true, 4.0f, 2},
      {"line at 4 from the centre, radius 3.5", {6, 5, 2}, {6, 3, 2}, true, 3.5f, 0},
      {"far line without a centre", {60, 5, 2}, {60, 3, 2}, false, 3.0f, 2},
  };
  for (const auto& row : rows) {
    walked = 0;
    EXPECT_EQ(segment_clear(row.a, row.b, row.centre, row.radius, false), 1u) << row.what;
    EXPECT_EQ(walked, row.walked) << row.what;
  }
  put_matrix(kTurnAndMove);  // the centre becomes (12, 0, -2)
  walked = 0;
  segment_clear({12, 9, -2}, {12, 7, -2}, true, 3.0f, true);
  EXPECT_EQ(walked, 2) << "the placed centre";
  walked = 0;
  segment_clear({2, 9, 2}, {2, 7, 2}, true, 3.0f, true);
  EXPECT_EQ(walked, 0) << "the unplaced centre is not used";
}

TEST_F(TriangleListTest, SphereContactTestWithAndWithoutPlacement) {
  square();
  put_matrix(kLift);  // the square and its centre 10 higher
  const struct {
    const char* what;
    Point p;
    float r;
    bool centre, placed;
    uint64_t contact;
  } rows[] = {
      {"half above the square", {1, 0.5f, 1}, 1.0f, true, false, 1},
      {"two above it", {1, 2, 1}, 1.0f, true, false, 0},
      {"beside its edge", {5, 0, 1}, 1.0f, true, false, 1},
      {"beyond its corner", {4.5f, 0, 4.5f}, 0.6f, true, false, 0},
      {"half above the placed square", {1, 10.5f, 1}, 1.0f, true, true, 1},
      {"without the placement there", {1, 10.5f, 1}, 1.0f, false, false, 0},
      {"placed square, unplaced spot", {1, 0.5f, 1}, 1.0f, false, true, 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(sphere_contact(row.p, row.r, row.centre, 3.0f, row.placed), row.contact) << row.what;
  }
  block({}, {});
  EXPECT_EQ(sphere_contact({1, 0.5f, 1}, 1.0f, false, 3.0f, false), 0u) << "no triangles";
  EXPECT_EQ(sphere_contact({1, 0.5f, 1}, 2000.0f, false, 3.0f, false), 1u)
      << "no triangles, a radius above the start value";
}

TEST_F(TriangleListTest, SphereBoundingTestAllowsExactlyRadiusPlusBound) {
  square();  // centre (2, 0, 2)
  count_calls(0x825C1078);
  const struct {
    const char* what;
    Point p;
    bool centre, placed;
    float bounding;
    int walked;
  } rows[] = {
      {"at r + bound", {2, 4, 2}, true, false, 3.0f, 2},
      {"beyond r + bound", {2, 4, 2}, true, false, 2.5f, 0},
      {"far, no centre", {2, 40, 2}, false, false, 3.0f, 2},
      {"near the placed centre", {2, 11, 2}, true, true, 3.0f, 2},
      {"near the unplaced centre", {2, 1, 2}, true, true, 3.0f, 0},
  };
  put_matrix(kLift);
  for (const auto& row : rows) {
    walked = 0;
    EXPECT_EQ(sphere_contact(row.p, 1.0f, row.centre, row.bounding, row.placed), 0u) << row.what;
    EXPECT_EQ(walked, row.walked) << row.what;
  }
}

}  // namespace
}  // namespace velra::test
