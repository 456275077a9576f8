// A racer's place among the gates and its respawn point.
#include <cmath>

#include "course_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x834D9D00 + 288;  // racer 1's progress record
constexpr uint32_t kTriple = 0x83E0B000;

class CourseTrackingTest : public CourseFixture {
 protected:
  int32_t word(uint32_t offset) const { return static_cast<int32_t>(u32(kRecord + offset)); }
  void seat(int32_t g, int32_t j) {
    put_u32(kRecord + 16, static_cast<uint32_t>(g));
    put_u32(kRecord + 28, static_cast<uint32_t>(j));
  }
  void track(const Vec4& p) {
    ctx.r3 = kRecord;
    game::engine::set_vreg(ctx, 1, p);
    sub_82645ED8(ctx, base);
  }
  // (group, index, flat) of the previous, current and next gates.
  std::vector<int32_t> place() const {
    std::vector<int32_t> out;
    for (uint32_t n = 0; n < 3; ++n) {
      for (const uint32_t at : {12u, 24u, 36u}) out.push_back(word(at + 4 * n));
    }
    return out;
  }
};

// Groups of 1, 1 and 2 gates at x = 0, 10, 20, 30.
TEST_F(CourseTrackingTest, TrackingKeepsThePreviousCurrentAndNextGates) {
  place_course({{{0, 0, 0}}, {{10, 0, 0}}, {{20, 0, 0}, {30, 0, 0}}});
  build_course();
  seat(0, 0);
  put_u32(kRecord + 40, 7);
  track({5, 0, 0, 1});
  EXPECT_EQ(word(8), 0);
  // Back from (0, 0): the last gate of group 2.
  EXPECT_EQ(place(), (std::vector<int32_t>{2, 1, 3, 0, 0, 0, 1, 0, 1}));
  EXPECT_EQ(word(48), 7);

  track({15, 0, 0, 1});
  EXPECT_EQ(word(8), 1);
  EXPECT_EQ(place(), (std::vector<int32_t>{0, 0, 0, 1, 0, 1, 2, 0, 2}));
  EXPECT_EQ(word(48), 0);

  track({5, 0, 0, 1});
  EXPECT_EQ(word(8), -1);
  EXPECT_EQ(place(), (std::vector<int32_t>{2, 1, 3, 0, 0, 0, 1, 0, 1}));
}

// Four gates along x, width 2; the first faces +x, so start slots stand on
// its -z side.
class RespawnTest : public CourseTrackingTest {
 protected:
  void SetUp() override {
    CourseTrackingTest::SetUp();
    place_course({{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}});
    build_course();
    put_f32(0x821CE420, 2.0f);  // slot spacing; slot 1's offset is the half constant
    put_f32(0x821CE424, 0.0f);  // no step back
    put_f32(0x834F7ECC, 0.25f);
    put_f32(0x8228B9A4, -0.5f);
    put_f32(0x821CE10C, 1.0f);
    put_u32(kRecord + 40, 9);
    put_u32(kRecord + 52, 5);
    put_u32(kRecord + 88, 2);
    put_u32(kRecord + 8, 1);
    for (uint32_t i = 0; i < 4; ++i) put_f32(kTriple + 4 * i, 9.0f);
  }
  Vec4 respawn(uint32_t racer) {
    ctx.r3 = kTriple;
    ctx.r4 = racer;
    sub_826476A0(ctx, base);
    return v1();
  }
  // Every racer judged by buoy 3 at (x, 5, 0) with heading 0.5 and side
  // value 1: its side turn is 0, so racers are put along +z.
  void judged_by_buoy(float x) {
    const uint32_t buoy = 0x834DA180 + 112 * 3;
    put_vec(buoy + 16, {x, 5, 0, 7});
    put_f32(buoy + 80, 0.5f);
    put_f32(buoy + 84, 1.0f);
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x834D9D00 + 288 * i + 84, buoy);
  }
};

TEST_F(RespawnTest, AnUnjudgedRacerGoesBackToItsStartSlotOnTheWater) {
  seat(0, 2);
  const Vec4 p = respawn(1);
  EXPECT_EQ(p, (Vec4{0, 0.25f, -1, 1}));
  EXPECT_EQ(vec(kTriple), (Vec4{0, static_cast<float>(std::atan2(1.0, 0.0)), 0, 0}));
  EXPECT_EQ(vec(kRecord + 144), p);
  EXPECT_EQ(word(16), 0);
  EXPECT_EQ(word(28), 0);
  EXPECT_EQ(word(8), 0);
  EXPECT_EQ(word(48), word(40)) << "the re-seating step is cancelled";
  EXPECT_EQ(word(52), 2) << "the lap count of the last judgment";
}

TEST_F(RespawnTest, EachRacerIndexIsPutOneFartherFromTheBuoy) {
  judged_by_buoy(15);
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Vec4 p = respawn(i);
    EXPECT_EQ(p, (Vec4{15, 0.25f, 1.0f + static_cast<float>(i), 1}));
    EXPECT_EQ(vec(kTriple), (Vec4{0, 0.5f, 0, 0}));
  }
}

TEST_F(RespawnTest, APointOutsideEverySegmentReseatsAtTheFirstGate) {
  judged_by_buoy(5);
  // Racer 0 is put inside segment 0, racer 1 at z = 2 on its edge, racer 2 at
  // z = 3 beyond it; all start from gate (0, 2).
  for (const uint32_t i : {0u, 1u, 2u}) {
    const uint32_t record = 0x834D9D00 + 288 * i;
    put_u32(record + 16, 0);
    put_u32(record + 28, 2);
    ctx.r3 = kTriple;
    ctx.r4 = i;
    sub_826476A0(ctx, base);
    EXPECT_EQ(u32(record + 16), 0u) << i;
    EXPECT_EQ(u32(record + 28), 0u) << i;
    EXPECT_EQ(u32(record + 40), 0u) << i;
  }
}

}  // namespace
}  // namespace velra::test
