// The course's cells: the cursor step over the closed course, the inside test
// of a cell, the course heading at a point and the point of the course path
// at a distance and lateral fraction.
#include <cmath>
#include <limits>

#include "course_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kGroupWord = 0x83E0A000;
constexpr uint32_t kIndexWord = 0x83E0A004;
constexpr uint32_t kListed = 0x834D89B8;     // number of listed gates
constexpr uint32_t kAddresses = 0x834D89BC;  // their addresses
constexpr uint32_t kDistances = 0x834D86B4;  // their course distances

class CourseCellsTest : public CourseFixture {
 protected:
  // Lists the gates of the placed groups in course order with distances d.
  void list(const std::vector<float>& d) {
    put_u32(kListed, static_cast<uint32_t>(d.size()));
    for (uint32_t k = 0; k < d.size(); ++k) {
      put_u32(kAddresses + 4 * k, kGates + 80 * k);
      put_f32(kDistances + 4 * k, d[k]);
    }
  }
  void planes(uint32_t gate, const Vec4& gate_plane, const Vec4& first_edge,
              const Vec4& second_edge) {
    put_vec(gate + 32, gate_plane);
    put_vec(gate + 48, first_edge);
    put_vec(gate + 64, second_edge);
  }
  std::pair<int32_t, int32_t> step(int32_t g, int32_t j) {
    put_u32(kGroupWord, 77);
    put_u32(kIndexWord, 77);
    ctx.r3 = 0x12345678;
    ctx.r4 = guest::sign_extend(g);
    ctx.r5 = guest::sign_extend(j);
    ctx.r6 = kGroupWord;
    ctx.r7 = kIndexWord;
    sub_82639AF8(ctx, base);
    return {static_cast<int32_t>(u32(kGroupWord)), static_cast<int32_t>(u32(kIndexWord))};
  }
  int32_t inside(int32_t g, int32_t j, const Vec4& p) {
    ctx.r4 = kGroups + 8 * g;
    ctx.r5 = guest::sign_extend(g);
    ctx.r6 = guest::sign_extend(j);
    game::engine::set_vreg(ctx, 1, p);
    sub_82639B88(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  float heading(const Vec4& p) {
    game::engine::set_vreg(ctx, 1, p);
    ctx.f1 = 99.0;
    sub_826396C8(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  Vec4 path(int32_t i, float distance, float fraction) {
    game::engine::set_vreg(ctx, 1, {7, 7, 7, 7});
    ctx.r4 = guest::sign_extend(i);
    ctx.f1 = distance;
    ctx.f2 = fraction;
    sub_826393C0(ctx, base);
    return v1();
  }
};

// ---- Cursor step ----

TEST_F(CourseCellsTest, StepGoesOnWithinAGroupThenToTheNextGroupAndBackToTheFirst) {
  place_course({{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {{30, 0, 0}, {40, 0, 0}}});
  struct Case {
    int32_t g, j, ng, nj;
  };
  const Case cases[] = {
      {0, 0, 0, 1},  // on within the group
      {0, 2, 1, 0},  // last of group 0: first of group 1
      {1, 0, 1, 1},  //
      {1, 1, 0, 0},  // last of the last group: back to the start
  };
  for (const Case& c : cases) {
    EXPECT_EQ(step(c.g, c.j), std::make_pair(c.ng, c.nj)) << c.g << " " << c.j;
    EXPECT_EQ(guest::r32(ctx.r3), gate(c.ng, c.nj)) << c.g << " " << c.j;
  }
}

TEST_F(CourseCellsTest, ACourseWithoutGroupsLeavesTheCursorAndGivesNoGate) {
  place_course({});
  EXPECT_EQ(step(0, 0), std::make_pair(77, 77));
  EXPECT_EQ(ctx.r3, 0u);
  // Nothing lies in a cell of it.
  EXPECT_EQ(inside(0, 0, {0, 0, 0, 1}), 0);
}

// ---- Inside test ----

TEST_F(CourseCellsTest, PointsOnEitherGatePlaneAreInsideAndTheOthersByAllFourPlanes) {
  // Group 0 gates at x = 0 and 10, group 1 the gate at x = 20; each cell runs
  // from its gate's plane to the next gate's, between z = -2 and z = 2.
  place_course({{{0, 0, 0}, {10, 0, 0}}, {{20, 0, 0}}});
  for (int32_t k = 0; k < 3; ++k) {
    planes(kGates + 80 * k, {1, 0, 0, -10.0f * k}, {0, 0, 1, 2}, {0, 0, -1, 2});
  }
  put_f64(0x823EB870, 3.75);  // "inside", truncated
  put_f64(0x823EB800, -2.5);  // "outside", truncated
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int32_t g, j;
    Vec4 p;
    int32_t expected;
  };
  const Case cases[] = {
      {0, 0, {0, 0, 0, 1}, 3},       // on the gate's own plane
      {0, 0, {10, 0, 0, 1}, 3},      // on the next gate's plane
      {0, 1, {20, 0, 1, 1}, 3},      // next gate in the next group
      {0, 0, {-0.5f, 0, 0, 1}, -2},  // behind the gate
      {0, 0, {10.5f, 0, 0, 1}, -2},  // past the next gate
      {0, 0, {5, 0, 2, 1}, 3},       // on the second edge
      {0, 0, {5, 0, 2.5f, 1}, -2},   // beyond it
      {0, 0, {5, 0, -2.5f, 1}, -2},  // beyond the first edge
      {0, 0, {15, 0, 0, 2}, 3},      // the fourth component scales the plane constants
      {0, 0, {nan, 0, 0, 1}, -2},    // a non-number is outside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inside(c.g, c.j, c.p), c.expected) << c.g << " " << c.j << " " << c.p[0];
  }
}

// ---- Heading ----

TEST_F(CourseCellsTest, HeadingIsTheGateDirectionOfTheCellThatHoldsThePoint) {
  // Two gates facing (0.6, 0.8) in the ground plane, ten apart.
  place_course({{{0, 0, 0}, {6, 0, 8}}});
  planes(kGates, {0.6f, 0, 0.8f, 0}, {-0.8f, 0, 0.6f, 3}, {0.8f, 0, -0.6f, 3});
  planes(kGates + 80, {0.6f, 0, 0.8f, -10}, {-0.8f, 0, 0.6f, 3}, {0.8f, 0, -0.6f, 3});
  list({0, 0.5f});
  put_f32(0x823E9434, 0.125f);  // the image's zero
  EXPECT_FLOAT_EQ(heading({3, 0, 4, 0}), std::atan2(0.6f, 0.8f));
  // In no cell: the image's zero.
  EXPECT_EQ(heading({-3, 0, -4, 1}), 0.125f);
}

// ---- Course path ----

TEST_F(CourseCellsTest, StraightPiecesOffsetAlongTheGateLineByTheGateScale) {
  // Three gates along x; all gate planes parallel.
  place_course({{{0, 0, 0, 2}, {10, 2, 0, 3}, {20, 4, 0, 4}}});
  for (int32_t k = 0; k < 3; ++k) {
    planes(kGates + 80 * k, {1, 0, 0, -10.0f * k}, {0, 0, 1, 3}, {0, 0, -1, 3});
  }
  list({0, 0.25f, 0.5f});
  struct Case {
    int32_t i;
    float distance, fraction;
    Vec4 expected;
  };
  const Case cases[] = {
      {0, 0.125f, 0, {5, 1, 0, 1}},   // the centre line
      {0, 0.125f, -1, {5, 1, 2, 1}},  // gate 0's scale 2, towards +z
      {1, 0.0625f, 1, {12.5f, 2.5f, -3, 1}},
      // The last gate runs on towards gate 0 over the rest of the lap, 0.5.
      {2, 0.25f, 0.5f, {10, 2, -2, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path(c.i, c.distance, c.fraction), c.expected) << c.i << " " << c.fraction;
  }
}

TEST_F(CourseCellsTest, TurningPiecesOffsetAlongTheLineFromTheCorner) {
  // Gate 0 at the origin facing +x, gate 1 at (10, 10) facing +z: their gate
  // lines meet at the corner (0, 10). Gate 0's edges: z = -3 (first) and
  // z = 3 (second). Halfway the centre-line point is (5, 2, 5, 1).
  place_course({{{0, 2, 0}, {10, 2, 10}}});
  planes(kGates, {1, 0, 0, 0}, {0, 0, 1, 3}, {0, 0, -1, 3});
  planes(kGates + 80, {0, 0, 1, -10}, {-1, 0, 0, 13}, {1, 0, 0, -7});
  list({0, 0.5f});
  // The line from the corner through (5, 5) meets z = -3 at x = 13 and z = 3
  // at x = 7; y and w go to the edge's zero in the same share.
  EXPECT_EQ(path(0, 0.25f, 0), (Vec4{5, 2, 5, 1}));
  EXPECT_EQ(path(0, 0.25f, -1), (Vec4{13, 0, -3, 0}));
  EXPECT_EQ(path(0, 0.25f, 0.5f), (Vec4{6, 1, 4, 0.5f}));
  // An edge parallel to that line meets it nowhere: the centre-line point.
  put_vec(kGates + 64, {1, 0, 1, -4});
  EXPECT_EQ(path(0, 0.25f, 0.5f), (Vec4{5, 2, 5, 1}));
}

TEST_F(CourseCellsTest, ACourseWithoutListedGatesOrAGateOutsideTheListGivesTheZeroVector) {
  place_course({{{0, 0, 0}, {10, 0, 0}}});
  planes(kGates, {1, 0, 0, 0}, {0, 0, 1, 3}, {0, 0, -1, 3});
  planes(kGates + 80, {1, 0, 0, -10}, {0, 0, 1, 3}, {0, 0, -1, 3});
  list({});
  EXPECT_EQ(path(0, 0.25f, 0.5f), (Vec4{0, 0, 0, 0}));
  list({0, 0.5f});
  EXPECT_EQ(path(2, 0.25f, 0.5f), (Vec4{0, 0, 0, 0}));
  EXPECT_EQ(path(-1, 0.25f, 0.5f), (Vec4{0, 0, 0, 0}));
}

}  // namespace
}  // namespace velra::test
