// The course build: the course number's layout, the flat gate list with its
// lengths and normalised distances, the gate and side planes and the segment
// spheres.
#include <cmath>
#include <numbers>

#include "course_fixture.h"

namespace velra::test {
namespace {

using CourseBuildTest = CourseFixture;

TEST_F(CourseBuildTest, CourseNumberIsKeptWithinTheLayoutTableAndStoredUnchanged) {
  for (uint32_t c = 0; c < 19; ++c) {
    put_u32(kCourseLayoutTable + 4 * c, 0x83E08000 + 32 * c);
    put_u32(0x83E08000 + 32 * c + 8, 100 + c);  // a word only this layout has
  }
  put_u32(kCourseLayoutTable + 4 * 19, 0x83E09000);  // beyond the table
  put_u32(0x83E09000 + 8, 999);
  const struct {
    int32_t course;
    uint32_t layout;
  } cases[] = {{-3, 0}, {0, 0}, {7, 7}, {18, 18}, {19, 18}, {25, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.course);
    put_u32(kCourseTrack, static_cast<uint32_t>(c.course));
    sub_82638F30(ctx, base);
    EXPECT_EQ(u32(kCourseLayout + 8), 100 + c.layout);
    EXPECT_EQ(static_cast<int32_t>(u32(kCourseTrack)), c.course);
  }
}

// Groups of 2, 0 and 4 gates; the empty group's gate pointer names a gate of
// its own at (3, 0, 4), 4 from gate (0, 1), so the successor of (0, 1) is
// seen in the length of flat segment 1.
class CourseListTest : public CourseFixture {
 protected:
  void SetUp() override {
    CourseFixture::SetUp();
    place_course({{{0, 0, 0}, {3, 0, 0}}, {}, {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}}});
    put_u32(kGroups + 8, kLoneGate);
    put_vec(kLoneGate + 16, {3, 0, 4, 1});
    put_u32(kLayoutImage, kGroups);
    for (uint32_t s = 0; s < 64; ++s) put_u32(kCourseTrack + 780 + 4 * s, 0xDEAD);
    build_course();
  }
  static constexpr uint32_t kLoneGate = 0x83E03000;
};

TEST_F(CourseListTest, ListsEveryGateInGroupOrder) {
  EXPECT_EQ(u32(kCourseTrack + 776), 6u);
  const uint32_t listed[6] = {gate(0, 0), gate(0, 1), gate(2, 0),
                              gate(2, 1), gate(2, 2), gate(2, 3)};
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(u32(kCourseTrack + 780 + 4 * k), listed[k]) << k;
  for (uint32_t k = 6; k < 64; ++k) EXPECT_EQ(u32(kCourseTrack + 780 + 4 * k), 0u) << k;
}

TEST_F(CourseListTest, FlatNumberNamesGroupAndIndex) {
  const struct {
    int32_t flat;
    uint32_t found, g, j;
  } cases[] = {{0, 1, 0, 0}, {1, 1, 0, 1}, {2, 1, 2, 0}, {5, 1, 2, 3}, {6, 0, 0, 0}, {-1, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flat);
    put_u32(0x83E0A000, 77);
    put_u32(0x83E0A004, 77);
    ctx.r3 = guest::sign_extend(c.flat);
    ctx.r4 = 0x83E0A000;
    ctx.r5 = 0x83E0A004;
    sub_8263A090(ctx, base);
    EXPECT_EQ(ctx.r3, c.found);
    EXPECT_EQ(u32(0x83E0A000), c.g);
    EXPECT_EQ(u32(0x83E0A004), c.j);
  }
}

TEST_F(CourseListTest, SegmentsRunToTheSuccessorWithoutSkippingAnEmptyGroup) {
  EXPECT_EQ(f32(kCourseTrack + 516 + 4 * 0), 3.0f);
  EXPECT_EQ(f32(kCourseTrack + 516 + 4 * 1), 4.0f) << "(0, 1) is followed by (1, 0)";
  EXPECT_EQ(f32(kCourseTrack + 516 + 4 * 2), 10.0f);
  EXPECT_EQ(f32(kCourseTrack + 516 + 4 * 5), 40.0f) << "the last gate wraps to (0, 0)";
  EXPECT_EQ(f32(kCourseTrack + 772), 77.0f);
  const float norm = 1.0f / 77.0f;
  const float cum[6] = {0, 3, 7, 17, 27, 37};
  const float length[6] = {3, 4, 10, 10, 10, 40};
  for (uint32_t k = 0; k < 6; ++k) {
    EXPECT_EQ(f32(kCourseTrack + 4 + 4 * k), cum[k] * norm) << k;
    EXPECT_EQ(f32(kCourseTrack + 260 + 4 * k), length[k] * norm) << k;
  }
}

TEST_F(CourseBuildTest, ATotalNotAboveTheShortestLengthIsNotNormalised) {
  place_course({{{5, 0, 0}, {5, 0, 0}}});
  for (uint32_t k = 0; k < 2; ++k) {
    put_f32(kCourseTrack + 4 + 4 * k, 9.0f);
    put_f32(kCourseTrack + 260 + 4 * k, 9.0f);
  }
  build_course();
  for (uint32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(u32(kCourseTrack + 516 + 4 * k), 0u) << "same place: length exactly 0";
    EXPECT_EQ(f32(kCourseTrack + 4 + 4 * k), 0.0f);
    EXPECT_EQ(f32(kCourseTrack + 260 + 4 * k), 0.0f);
  }
  EXPECT_EQ(f32(kCourseTrack + 772), 0.0f);
}

TEST_F(CourseBuildTest, GatePlanesFaceTheNextGate) {
  place_course({{{0, 0, 0}, {10, 0, 0}}});
  build_course();
  EXPECT_EQ(vec(gate(0, 0) + 32), (Vec4{1, 0, 0, 0}));
  EXPECT_EQ(vec(gate(0, 1) + 32), (Vec4{-1, 0, 0, 10}));
}

TEST_F(CourseBuildTest, TheHeadingAngleTurnsTheGateNormal) {
  place_course({{{0, 0, 0, 2, std::numbers::pi_v<float> / 2}, {10, 0, 0}}});
  build_course();
  const Vec4 n = vec(gate(0, 0) + 32);
  EXPECT_NEAR(n[0], 0.0f, 1e-6f);
  EXPECT_EQ(n[1], 0.0f);
  EXPECT_FLOAT_EQ(n[2], -1.0f);
}

TEST_F(CourseBuildTest, SidePlanesFaceTheSegmentsMiddleFromBothEdges) {
  // Gates 0 and 1 both face along +x.
  place_course({{{0, 0, 0, 2}, {10, 0, 0, 2}, {20, 0, 0, 2}}});
  build_course();
  // Ends at z = +2 (side A) and z = -2 (side B); a point on the centre line
  // lies 2 inside both.
  EXPECT_EQ(vec(gate(0, 0) + 48), (Vec4{0, 0, -1, 2}));
  EXPECT_EQ(vec(gate(0, 0) + 64), (Vec4{0, 0, 1, 2}));
}

TEST_F(CourseBuildTest, SegmentSpheresReachTheGateEndsWithAMargin) {
  place_course({{{0, 0, 0, 2}, {10, 0, 0, 2}}});
  build_course();
  for (uint32_t k = 0; k < 2; ++k) {  // sphere 1 wraps to gate 0
    SCOPED_TRACE(k);
    EXPECT_EQ(f32(kCourseSpheres + 16 * k), 5.0f);
    EXPECT_EQ(f32(kCourseSpheres + 16 * k + 4), 0.0f);
    EXPECT_EQ(f32(kCourseSpheres + 16 * k + 8), 0.0f);
    EXPECT_FLOAT_EQ(f32(kCourseSpheres + 16 * k + 12), std::sqrt(29.0f) + 0.5f);
  }
  // Ends closer than the unit value: the radius is the unit value's root
  // plus the margin.
  place_course({{{0, 0, 0, 0.1f}, {0.2f, 0, 0, 0.1f}}});
  build_course();
  EXPECT_EQ(f32(kCourseSpheres + 12), 1.5f);
}

}  // namespace
}  // namespace velra::test
