// The course's point tables at race set-up: the buoys of the buoy entries with
// their gate planes, the sample points along the sample ranges, and the
// per-segment lists of both.
#include <cmath>
#include <numbers>

#include "course_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kStatus = 0x83CA4FD0;
constexpr uint32_t kEntries = 0x83E0C000;  // buoy entries, 32 bytes each
constexpr uint32_t kRanges = 0x83E0E000;   // sample ranges, 16 bytes each
constexpr uint32_t kWater = 0x834F7ECC;
constexpr uint32_t kObjectHeads = 0x834E68D0;  // the lists after the buoy lists
constexpr uint32_t kDisplays = 0x834E6CB0;     // the records after the sample lists

uint32_t buoy(uint32_t b) { return kCourseBuoys + 112 * b; }
uint32_t sample(uint32_t k) { return kCourseSamples + 64 * k; }

class CoursePointTablesTest : public CourseFixture {
 protected:
  void SetUp() override {
    CourseFixture::SetUp();
    put_f32(kWater, 0.25f);
    put_f32(0x821CE5A8, 0.5f);  // buoys stand 0.5 above the water
    put_f32(0x82064468, 2.0f);  // buoy w
    put_f32(0x8228BBA8, 3.0f);  // sample w
    for (uint32_t f = 0; f < 64; ++f) {
      put_u32(kBuoyLists + 4 * f, 0xDEAD);
      put_u32(kSampleLists + 4 * f, 0xDEAD);
    }
  }
  // A closed square, anticlockwise from above: segment 0 runs along +x at
  // z = 0, segment 1 along +z at x = 10, segment 2 back along -x at z = 10,
  // segment 3 back to the start.
  void square() {
    place_course({{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}});
    build_course();
  }
  // Four gates on a line along x, width 2, with course distances 0, 0.25,
  // 0.5, 0.75 and a sample distance unit of 8: a range spacing of 1 steps
  // 0.125, a quarter of a segment.
  void line() {
    place_course({{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}});
    build_course();
    CourseTrack& track = course_track(base);
    for (uint32_t k = 0; k < 4; ++k) track.gate_distance[k] = 0.25f * static_cast<float>(k);
    track.total_length = 8.0f;
  }
  void entries(const std::vector<Vec4>& points, uint32_t side = 0x41200000) {
    for (size_t e = 0; e < points.size(); ++e) {
      put_vec(kEntries + 32 * e, points[e]);
      put_u32(kEntries + 32 * e + 12, side + static_cast<uint32_t>(e));
      put_f32(kEntries + 32 * e + 16, 99.0f);
    }
    put_u32(kCourseLayout + 8, kEntries);
    put_u32(kCourseLayout + 12, static_cast<uint32_t>(points.size()));
  }
  struct Range {
    float start, end, offset, spacing;
  };
  void ranges(const std::vector<Range>& list) {
    for (size_t r = 0; r < list.size(); ++r) {
      put_f32(kRanges + 16 * r, list[r].start);
      put_f32(kRanges + 16 * r + 4, list[r].end);
      put_f32(kRanges + 16 * r + 8, list[r].offset);
      put_f32(kRanges + 16 * r + 12, list[r].spacing);
    }
    put_u32(kCourseLayout + 16, kRanges);
    put_u32(kCourseLayout + 20, static_cast<uint32_t>(list.size()));
  }
  int32_t segment_of(const Vec4& p) {
    game::engine::set_vreg(ctx, 1, p);
    sub_8263A308(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  void build_buoys() {
    ctx.r3 = kStatus;
    sub_82647878(ctx, base);
  }
  void build_samples() {
    ctx.r3 = kStatus;
    sub_826479F0(ctx, base);
  }
  // The records of list `f` of the lists at `heads`, in list order.
  std::vector<uint32_t> list(uint32_t heads, uint32_t f) const {
    std::vector<uint32_t> out;
    for (uint32_t at = u32(heads + 4 * f); at != 0 && out.size() < 600; at = u32(at)) {
      out.push_back(at);
    }
    return out;
  }
};

// ---- Buoys ----

TEST_F(CoursePointTablesTest, ABuoyStandsOnTheWaterWithThePlaneOfItsSegment) {
  square();
  put_u32(kStatus + 76, 4);
  // Entry 0 lies in segment 1 (course direction +z), entry 1 in no segment:
  // it takes the plane of the last gate (direction -z).
  const Vec4 in_one{10.5f, 9, 5, 0}, outside{100, 9, 100, 0};
  ASSERT_EQ(segment_of(in_one), 1);
  ASSERT_EQ(segment_of(outside), -1);
  ASSERT_EQ(vec(gate(0, 1) + 32), (Vec4{0, 0, 1, 0}));
  ASSERT_EQ(vec(gate(0, 3) + 32), (Vec4{0, 0, -1, 10}));
  entries({in_one, outside});
  for (uint32_t i = 0; i < 112; i += 4) put_u32(buoy(0) + i, 0x77777777);
  build_buoys();

  EXPECT_EQ(vec(buoy(0) + 16), (Vec4{10.5f, 0.75f, 5, 2}));
  // The plane goes through the buoy's own position: 0 + 0 + 5 + w = 0.
  EXPECT_EQ(vec(buoy(0) + 32), (Vec4{0, 0, 1, -5}));
  EXPECT_EQ(vec(buoy(0) + 48), (Vec4{0, 0, 0, 0}));
  // The entry's point with w replaced by zero (the entry's word +12 was 10).
  EXPECT_EQ(vec(buoy(0) + 64), (Vec4{10.5f, 9, 5, 0}));
  EXPECT_EQ(f32(buoy(0) + 80), f32(kEntries + 16)) << "the entry's heading";
  EXPECT_EQ(f32(buoy(0) + 80), 0.0f) << "segment 1 faces +z";
  EXPECT_EQ(u32(buoy(0) + 84), 0x41200000u) << "the entry's word +12";
  for (uint32_t i = 88; i < 112; i += 4) EXPECT_EQ(u32(buoy(0) + i), 0u) << i;
  for (uint32_t i = 0; i < 16; i += 4) EXPECT_EQ(u32(buoy(0) + i), 0u) << i;
  EXPECT_EQ(vec(buoy(1) + 32), (Vec4{0, 0, -1, 100}));
  EXPECT_EQ(f32(kEntries + 32 + 16), 0.0f) << "no segment: the zero heading";
}

TEST_F(CoursePointTablesTest, AtMost160BuoysButEveryEntryGetsItsHeading) {
  square();
  put_u32(kStatus + 76, 4);
  std::vector<Vec4> points(161, Vec4{5, 0, -0.5f, 0});  // all in segment 0, heading +x
  entries(points);
  const uint32_t past = buoy(160);  // the record after the buoy array
  for (uint32_t i = 0; i < 112; i += 4) put_u32(past + i, 0x5A5A5A5A);
  build_buoys();
  EXPECT_EQ(u32(kStatus + 64), 160u);
  const auto right = static_cast<float>(std::atan2(1.0, 0.0));
  ASSERT_FLOAT_EQ(right, static_cast<float>(std::numbers::pi / 2));
  for (uint32_t e = 0; e < 161; ++e) EXPECT_EQ(f32(kEntries + 32 * e + 16), right) << e;
  EXPECT_EQ(u32(buoy(159) + 84), 0x41200000u + 159);
  for (uint32_t i = 0; i < 112; i += 4) EXPECT_EQ(u32(past + i), 0x5A5A5A5Au) << i;
  EXPECT_EQ(list(kBuoyLists, 0).size(), 160u);
}

TEST_F(CoursePointTablesTest, BuoysJoinTheirSegmentsListInBuildOrder) {
  square();
  put_u32(kStatus + 76, 2);     // segments 0 and 1 are usable
  entries({{5, 0, -0.5f, 0},    // 0: segment 0
           {10.5f, 0, 5, 0},    // 1: segment 1
           {100, 0, 100, 0},    // 2: in no segment
           {6, 0, -0.5f, 0},    // 3: segment 0, after buoy 0
           {5, 0, 10.5f, 0},    // 4: segment 2, not usable
           {10.5f, 0, 6, 0}});  // 5: segment 1, after buoy 1
  ASSERT_EQ(segment_of({5, 0, 10.5f, 0}), 2);
  build_buoys();
  EXPECT_EQ(u32(kStatus + 64), 6u);
  EXPECT_EQ(list(kBuoyLists, 0), (std::vector<uint32_t>{buoy(0), buoy(3)}));
  EXPECT_EQ(list(kBuoyLists, 1), (std::vector<uint32_t>{buoy(1), buoy(5)}));
  for (uint32_t f = 2; f < 64; ++f) EXPECT_EQ(u32(kBuoyLists + 4 * f), 0u) << f;
  EXPECT_EQ(u32(buoy(2)), 0u);
  EXPECT_EQ(u32(buoy(4)), 0u);
}

TEST_F(CoursePointTablesTest, ABuoyOfASegmentPastTheListsIsInNone) {
  // 68 gates on a line: the buoy lies in segment 64, which the block's
  // usable count (100) admits but the 64 lists do not hold.
  std::vector<GateSpec> gates;
  for (int g = 0; g < 68; ++g) gates.push_back({10.0f * static_cast<float>(g), 0, 0});
  place_course({gates});
  build_course();
  put_u32(kStatus + 76, 100);
  entries({{645, 0, 0, 0}, {5, 0, 0, 0}});
  ASSERT_EQ(segment_of({645, 0, 0, 0}), 64);
  put_u32(kObjectHeads, 0);  // an empty list there would take the buoy
  build_buoys();
  EXPECT_EQ(u32(kStatus + 64), 2u);
  EXPECT_EQ(u32(kObjectHeads), 0u);
  EXPECT_EQ(list(kBuoyLists, 0), (std::vector<uint32_t>{buoy(1)}));
}

// ---- Sample points ----

TEST_F(CoursePointTablesTest, SamplesStepAlongEachRangeOnTheWater) {
  line();
  ranges({{0.125f, 0.375f, 0, 1},     // three samples: x = 5, 10, 15
          {0.625f, 0.625f, 0.5f, 1},  // start = end: one, half way to the -z edge
          {0.5f, 0.25f, 0, 1},        // end before start: none
          {0.875f, 0.9f, 0, 1}});     // past the last gate's distance: segment 3
  for (uint32_t i = 0; i < 64 * 5; i += 4) put_u32(sample(0) + i, 0x77777777);
  build_samples();
  EXPECT_EQ(u32(kStatus + 60), 5u);
  struct Expect {
    float x, z;
  };
  // Segment 3 runs from x = 30 back to 0 over the distance 1 - 0.75: 0.125
  // past its gate is half way.
  const Expect want[] = {{5, 0}, {10, 0}, {15, 0}, {25, -1}, {15, 0}};
  for (uint32_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(vec(sample(k) + 16), (Vec4{want[k].x, 0.25f, want[k].z, 3}));
    EXPECT_EQ(vec(sample(k) + 32), (Vec4{0, 0, 0, 0}));
    EXPECT_EQ(vec(sample(k) + 48), (Vec4{want[k].x, 0.25f, want[k].z, 0}));
    EXPECT_EQ(u32(sample(k) + 4), 0u);
  }
  // The sample at 0.25 exactly is segment 1's, at its start.
  EXPECT_EQ(list(kSampleLists, 0), (std::vector<uint32_t>{sample(0)}));
  EXPECT_EQ(list(kSampleLists, 1), (std::vector<uint32_t>{sample(1), sample(2)}));
  EXPECT_EQ(list(kSampleLists, 2), (std::vector<uint32_t>{sample(3)}));
  EXPECT_EQ(list(kSampleLists, 3), (std::vector<uint32_t>{sample(4)}));
  for (uint32_t f = 4; f < 64; ++f) EXPECT_EQ(u32(kSampleLists + 4 * f), 0u) << f;
}

TEST_F(CoursePointTablesTest, AStepOfZeroOrLessGivesOneSample) {
  line();
  for (const float spacing : {0.0f, -1.0f}) {
    SCOPED_TRACE(spacing);
    ranges({{0.125f, 0.375f, 0, spacing}, {0.625f, 0.625f, 0, 1}});
    build_samples();
    EXPECT_EQ(u32(kStatus + 60), 2u);
    EXPECT_EQ(f32(sample(0) + 16), 5.0f);
    EXPECT_EQ(f32(sample(1) + 16), 25.0f);
    EXPECT_EQ(list(kSampleLists, 0), (std::vector<uint32_t>{sample(0)}));
  }
}

TEST_F(CoursePointTablesTest, TheBuildStopsAt512AndListsKeepBuildOrderAcrossRanges) {
  line();
  // Steps of 1/1024 (exact in single precision): 200 samples in segment 0,
  // then a range over segments 0 and 1 of which only the first 312 are
  // built; the last range adds none.
  const float step = 1.0f / 1024.0f, spacing = step / 0.125f;
  ranges(
      {{0, 199 * step, 0, spacing}, {128 * step, 499 * step, 0, spacing}, {0.625f, 0.625f, 0, 1}});
  put_u32(kBuoyLists, 0xABCD);  // the word after the sample array
  build_samples();
  EXPECT_EQ(u32(kStatus + 60), 512u);
  EXPECT_EQ(u32(kBuoyLists), 0xABCDu);
  // Segment 0 lists the first range's samples, then the second range's
  // (distances 128 to 255 steps), although their distances overlap.
  const std::vector<uint32_t> first = list(kSampleLists, 0);
  ASSERT_EQ(first.size(), 328u);
  for (uint32_t k = 0; k < first.size(); ++k) ASSERT_EQ(first[k], sample(k)) << k;
  EXPECT_EQ(f32(sample(200) + 16), f32(sample(128) + 16));
  const std::vector<uint32_t> second = list(kSampleLists, 1);
  ASSERT_EQ(second.size(), 184u);
  EXPECT_EQ(second.front(), sample(328));
  EXPECT_EQ(second.back(), sample(511));
  EXPECT_EQ(u32(kSampleLists + 8), 0u) << "the third range built nothing";
}

TEST_F(CoursePointTablesTest, ASampleBeyondTheListedGatesTakesTheLastList) {
  // A course word claiming 70 gates: the search stays inside the 64 listed
  // distances, and the sample goes to list 63, not past the lists.
  line();
  CourseTrack& track = course_track(base);
  track.gate_count = 70;
  for (uint32_t k = 0; k < 64; ++k) {
    track.gate_distance[k] = 0.01f * static_cast<float>(k);
    track.gate_addresses[k] = gate(0, 0);
  }
  for (uint32_t i = 0; i < 56 * 4; i += 4) put_u32(kDisplays + i, 0x5A5A5A5A);
  ranges({{0.9f, 0.9f, 0, 1}});
  build_samples();
  EXPECT_EQ(u32(kStatus + 60), 1u);
  EXPECT_EQ(list(kSampleLists, 63), (std::vector<uint32_t>{sample(0)}));
  for (uint32_t i = 0; i < 56 * 4; i += 4) EXPECT_EQ(u32(kDisplays + i), 0x5A5A5A5Au) << i;
}

}  // namespace
}  // namespace velra::test
