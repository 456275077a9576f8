// The course markers: pools of the two kinds, their places and facings, and
// the per-segment lists.
#include <cmath>
#include <numbers>

#include "course_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kEntries = 0x83E0C000;
constexpr uint32_t kPoolA = 0x834E6D90, kPoolB = 0x834E69D0;
constexpr uint32_t kHeadsA = 0x834E68D0, kHeadsB = 0x834E7390;
constexpr uint32_t kStatus = 0x83CA4FD0;

class CourseMarkersTest : public CourseFixture {
 protected:
  void SetUp() override {
    CourseFixture::SetUp();
    // Four gates along x, width 2: segments 0 to 3 start at x = 0, 10, 20, 30.
    place_course({{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}});
    build_course();
    put_f32(0x834F7ECC, 0.25f);
    put_u32(kStatus + 76, 2);  // segments 0 and 1 hold lists
    put_u32(kCourseLayout + 24, kEntries);
    for (uint32_t f = 0; f < 64; ++f) {
      put_u32(kHeadsA + 4 * f, 0xDEAD);
      put_u32(kHeadsB + 4 * f, 0xDEAD);
    }
  }
  void entries(const std::vector<std::pair<Vec4, uint32_t>>& list) {
    for (size_t e = 0; e < list.size(); ++e) {
      put_vec(kEntries + 32 * e, list[e].first);
      put_u32(kEntries + 32 * e + 16, list[e].second);
    }
    put_u32(kCourseLayout + 28, static_cast<uint32_t>(list.size()));
  }
};

TEST_F(CourseMarkersTest, MarkersStandOnTheWaterAndJoinTheListOfTheirSegment) {
  entries({{{5, 9, 1, 0.5f}, 0},          // A0: segment 0
           {{15, 9, 0, 0.25f}, 7},        // B0: segment 1
           {{15, 9, 0, 0}, 0},            // A1: segment 1
           {{100, 9, 0, 0}, 0},           // A2: in no segment
           {{25, 9, 0, 0}, 0},            // A3: segment 2, past the limit
           {{6, 9, 0, 0}, 0}});           // A4: segment 0, after A0
  put_u32(kPoolA + 48 * 0 + 40, 0xABCD);  // cleared
  sub_826482E8(ctx, base);
  EXPECT_EQ(u32(kStatus + 68), 5u);
  EXPECT_EQ(u32(kStatus + 72), 1u);
  EXPECT_EQ(vec(kPoolA + 16), (Vec4{5, 0.25f, 1, 0.5f}));
  // The course heading of segments 0 and 1: their gate planes face along x.
  const auto heading = [this](int32_t j) {
    return static_cast<float>(std::atan2(f32(gate(0, j) + 32), f32(gate(0, j) + 40)));
  };
  ASSERT_FLOAT_EQ(heading(0), static_cast<float>(std::numbers::pi / 2));
  EXPECT_EQ(f32(kPoolA + 32), 0.5f + heading(0));
  EXPECT_EQ(u32(kPoolA + 40), 0u);
  EXPECT_EQ(vec(kPoolB + 16), (Vec4{15, 0.25f, 0, 0.25f}));
  EXPECT_EQ(f32(kPoolB + 32), 0.25f + heading(1));

  const uint32_t a[5] = {kPoolA, kPoolA + 48, kPoolA + 96, kPoolA + 144, kPoolA + 192};
  EXPECT_EQ(u32(kHeadsA + 0), a[0]);
  EXPECT_EQ(u32(a[0]), a[4]);
  EXPECT_EQ(u32(a[4]), 0u);
  EXPECT_EQ(u32(kHeadsA + 4), a[1]);
  EXPECT_EQ(u32(a[1]), 0u);
  EXPECT_EQ(u32(kHeadsB + 4), kPoolB);
  for (uint32_t f = 2; f < 64; ++f) EXPECT_EQ(u32(kHeadsA + 4 * f), 0u) << f;
  EXPECT_EQ(u32(kHeadsB + 0), 0u);
}

TEST_F(CourseMarkersTest, EntriesBeyondThePoolsAreLeftOut) {
  std::vector<std::pair<Vec4, uint32_t>> list;
  for (uint32_t e = 0; e < 34; ++e) list.push_back({{5, 9, 0, static_cast<float>(e)}, 0});
  for (uint32_t e = 0; e < 12; ++e) list.push_back({{15, 9, 0, static_cast<float>(e)}, 1});
  entries(list);
  put_u32(kPoolB + 48 * 10, 0x5A5A5A5A);  // just past the kind B pool
  sub_826482E8(ctx, base);
  EXPECT_EQ(u32(kStatus + 68), 32u);
  EXPECT_EQ(u32(kStatus + 72), 10u);
  EXPECT_EQ(u32(kPoolB + 48 * 10), 0x5A5A5A5Au);
  EXPECT_EQ(f32(kPoolA + 48 * 31 + 28), 31.0f);
}

}  // namespace
}  // namespace velra::test
