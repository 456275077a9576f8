// Course position queries on a built course: the segment that holds a point
// and the one-gate step of a racer's current segment.
#include "course_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kGroupWord = 0x83E0A000;
constexpr uint32_t kIndexWord = 0x83E0A004;

class CourseQueryTest : public CourseFixture {
 protected:
  int32_t flat_segment(const Vec4& p) {
    game::engine::set_vreg(ctx, 1, p);
    sub_8263A308(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  uint32_t segment(const Vec4& p) {
    put_u32(kGroupWord, 77);
    put_u32(kIndexWord, 77);
    ctx.r3 = kGroupWord;
    ctx.r4 = kIndexWord;
    game::engine::set_vreg(ctx, 1, p);
    sub_8263A238(ctx, base);
    return guest::r32(ctx.r3);
  }
  int32_t step(int32_t g, int32_t j, const Vec4& p) {
    put_u32(kGroupWord, static_cast<uint32_t>(g));
    put_u32(kIndexWord, static_cast<uint32_t>(j));
    ctx.r3 = kGroupWord;
    ctx.r4 = kIndexWord;
    game::engine::set_vreg(ctx, 1, p);
    sub_8263A100(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  std::pair<int32_t, int32_t> words() const {
    return {static_cast<int32_t>(u32(kGroupWord)), static_cast<int32_t>(u32(kIndexWord))};
  }
};

// Four gates 10 apart along x, width 2; the last segment runs back to gate 0.
TEST_F(CourseQueryTest, APointOnAGatePlaneBelongsToTheFirstSegmentInGateOrder) {
  place_course({{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}});
  build_course();
  const struct {
    Vec4 p;
    int32_t flat;
  } cases[] = {
      {{10, 0, 0, 1}, 0},   // on gate 1's plane: ends segment 0, starts segment 1
      {{15, 0, 0, 1}, 1},   //
      {{5, 0, 0, 0}, 0},    // the fourth component is replaced by the unit value
      {{0, 0, 0, 1}, 0},    // on gate 0's plane (also the end of segment 3)
      {{10, 0, 5, 1}, -1},  // beyond side A
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.p[0] << " " << c.p[2]);
    EXPECT_EQ(flat_segment(c.p), c.flat);
  }
  EXPECT_EQ(segment({15, 0, 0, 0}), 1u);
  EXPECT_EQ(words(), (std::pair{0, 1}));
  EXPECT_EQ(segment({10, 0, 5, 1}), 0u);
  EXPECT_EQ(words(), (std::pair{0, 3})) << "not found: the course's last gate";
}

// A course built with two groups whose layout then counts one: the second
// group's segments (x 20 to 40) stay in memory but are no longer searched.
TEST_F(CourseQueryTest, GroupsPastTheCountAreNotSearched) {
  place_course({{{0, 0, 0}, {10, 0, 0}}, {{20, 0, 0}, {30, 0, 0}, {40, 0, 0}}});
  build_course();
  ASSERT_EQ(flat_segment({25, 0, 0, 1}), 2);
  put_u32(kCourseLayout + 4, 1);
  EXPECT_EQ(flat_segment({25, 0, 0, 1}), -1);
  EXPECT_EQ(segment({25, 0, 0, 1}), 0u);
  EXPECT_EQ(words(), (std::pair{0, 1}));
}

// Groups of 1, 1 and 2 gates at x = 0, 10, 20, 30.
TEST_F(CourseQueryTest, StepMovesAtMostOneGate) {
  place_course({{{0, 0, 0}}, {{10, 0, 0}}, {{20, 0, 0}, {30, 0, 0}}});
  build_course();
  const struct {
    int32_t g, j;
    Vec4 p;
    int32_t result, g2, j2;
  } cases[] = {
      {0, 0, {-1, 0, 0, 1}, -1, 2, 1},  // back from (0, 0): the last gate of group 2
      {2, 1, {35, 0, 0, 1}, -1, 2, 0},  // back within a group
      {0, 0, {5, 0, 0, 1}, 0, 0, 0},    // between the two planes
      {0, 0, {25, 0, 0, 1}, 1, 1, 0},   // several gates ahead: one gate on
      {0, 0, {5, 0, 0, 0}, 1, 1, 0},    // the fourth component as given
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.g << "," << c.j << " x " << c.p[0]);
    EXPECT_EQ(step(c.g, c.j, c.p), c.result);
    EXPECT_EQ(words(), (std::pair{c.g2, c.j2}));
  }
}

TEST_F(CourseQueryTest, ACourseWithoutGroupsHoldsNoPoint) {
  place_course({});
  EXPECT_EQ(flat_segment({0, 0, 0, 1}), -1);
  EXPECT_EQ(segment({0, 0, 0, 1}), 0u);
  EXPECT_EQ(words(), (std::pair{0, 0}));
  EXPECT_EQ(step(5, 5, {0, 0, 0, 1}), -1);
  EXPECT_EQ(words(), (std::pair{0, 0}));
  EXPECT_TRUE(calls.empty()) << calls.front();
}

}  // namespace
}  // namespace velra::test
