// The buoy pass test: which buoys judge the racer, by which threshold, in
// which lap, and what the three answers tell.
#include "progress_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kOut = 0x83110000;  // out1, out2, out3

class BuoyPassTest : public ProgressFixture {
 protected:
  static uint32_t buoy_at(uint32_t n) { return kCourseBuoys + 112 * n; }
  // Buoy n at (x, 0, z) facing +x with side value s, first in segment f's list
  // (the earlier first one follows it).
  CourseBuoy& add(uint32_t n, int32_t f, float x, float z, float s) {
    CourseBuoy& b = guest::at<CourseBuoy>(base, buoy_at(n));
    b.position = {x, 0.0f, z, 1.0f};
    b.plane = {1.0f, 0.0f, 0.0f, -x};
    b.side = s;
    const uint32_t head = kBuoyLists + 4 * static_cast<uint32_t>(f);
    b.next = u32(head);
    put_u32(head, buoy_at(n));
    return b;
  }
  uint32_t test() {
    put_u32(kOut + 8, 10);  // out3 is only added to
    ctx.r3 = kRacerProgress;
    ctx.r4 = kOut;
    ctx.r5 = kOut + 4;
    ctx.r6 = kOut + 8;
    sub_82646308(ctx, base);
    return guest::r32(ctx.r3);
  }
  int32_t out1() { return static_cast<int32_t>(u32(kOut)); }
  uint32_t out2() { return u32(kOut + 4); }
  int32_t passed() { return static_cast<int32_t>(u32(kOut + 8)) - 10; }
  RacerProgress& r = progress(base, 0);
};

TEST_F(BuoyPassTest, BuoysAheadJudgeOncePastTheirPlaneByTheLateralThreshold) {
  // Racer at x = 15, z = 0 in segment 1; lateral vector of side +1 is
  // (0, 0, -1): a buoy at z = 3 leaves the racer 3 to its passing side.
  struct Case {
    float x, z;
    uint8_t mark;
  };
  const Case cases[] = {
      {14.0f, 3.0f, 1},  // past it, 3 > 2 to the side
      {14.0f, 1.5f, 2},  // past it, but only 1.5 (not above 2)
      {15.0f, 3.0f, 0},  // exactly on its plane: not yet
      {16.0f, 3.0f, 0},  // ahead
  };
  for (const Case& c : cases) {
    put_u32(kBuoyLists + 4, 0);
    CourseBuoy& b = add(0, 1, c.x, c.z, 1.0f);
    for (uint8_t& m : b.marks) m = 0;
    EXPECT_EQ(test(), c.mark) << c.x << " " << c.z;
    EXPECT_EQ(b.marks[0], c.mark);
    EXPECT_EQ(passed(), c.mark == 1 ? 1 : 0);
    EXPECT_EQ(out2(), c.mark ? buoy_at(0) : 0u);
  }
}

TEST_F(BuoyPassTest, TheBuoyBehindJudgesAtOnceByTheSideAlone) {
  // In the previous segment (0) the threshold is zero, not 2.
  add(0, 0, 5.0f, 1.0f, 1.0f);
  EXPECT_EQ(test(), 1u);
  EXPECT_EQ(out1(), 1);
  // Side -1 (the side value of the image's left side) flips the side that
  // counts.
  add(1, 0, 5.0f, 1.0f, -1.0f);
  EXPECT_EQ(test(), 2u);
  EXPECT_EQ(out1(), -1);
  EXPECT_EQ(guest::at<CourseBuoy>(base, buoy_at(1)).marks[0], 2);
}

TEST_F(BuoyPassTest, SeveralBuoysAnswerWithTheLastAndCountThePassed) {
  add(0, 0, 5.0f, 1.0f, 1.0f);     // passed
  add(1, 1, 14.0f, 3.0f, 1.0f);    // passed
  add(2, 1, 13.0f, -1.0f, -1.0f);  // side -1, 1 to its side: below 2, missed
  // Walk order: segment 0's list, then segment 1's (buoy 2, then buoy 1).
  EXPECT_EQ(test(), 1u);
  EXPECT_EQ(passed(), 2);
  EXPECT_EQ(out2(), buoy_at(1));
  EXPECT_EQ(out1(), 1);
  EXPECT_EQ(guest::at<CourseBuoy>(base, buoy_at(2)).marks[0], 2);
  // Judged once per lap: nothing more in the same lap.
  EXPECT_EQ(test(), 0u);
  EXPECT_EQ(passed(), 0);
  EXPECT_EQ(out1(), 0);
  EXPECT_EQ(out2(), 0u);
}

TEST_F(BuoyPassTest, MarksArePerRacerAndLap) {
  progress(base, 2) = r;
  progress(base, 2).index = 2;
  rig(base, 2).position = rig(base, 0).position;
  CourseBuoy& b = add(0, 1, 14.0f, 3.0f, 1.0f);
  r.laps = 1;
  r.highest_lap = 1;
  test();
  EXPECT_EQ(b.marks[3 * 0 + 1], 1);
  ctx.r3 = kRacerProgress + 2 * 288;
  ctx.r4 = kOut;
  ctx.r5 = kOut + 4;
  ctx.r6 = kOut + 8;
  sub_82646308(ctx, base);
  EXPECT_EQ(b.marks[3 * 2 + 0], 1);  // racer 2, lap 0
  EXPECT_EQ(b.marks[3 * 0 + 0], 0);
}

TEST_F(BuoyPassTest, InSegmentZeroTheSegmentBehindBelongsToThePreviousLap) {
  place(r, 0);  // previous segment 3
  CourseBuoy& b = add(0, 3, 35.0f, 1.0f, 1.0f);
  at(5.0f, 0.0f);
  EXPECT_EQ(test(), 0u);  // lap 0: there is no previous lap
  EXPECT_EQ(b.marks[0], 0);
  r.laps = 1;
  r.highest_lap = 1;
  EXPECT_EQ(test(), 1u);
  EXPECT_EQ(b.marks[0], 1);  // judged for lap 0
  EXPECT_EQ(b.marks[1], 0);
}

TEST_F(BuoyPassTest, ThreeLapsOfMarksAndSixtyFourListsBoundWhatIsJudged) {
  // Lap 3 has no mark of its own: byte 3 is racer 1's lap 0.
  CourseBuoy& b = add(0, 1, 14.0f, 3.0f, 1.0f);
  r.laps = 3;
  r.highest_lap = 3;
  EXPECT_EQ(test(), 0u);
  for (uint32_t m = 0; m < 12; ++m) EXPECT_EQ(b.marks[m], 0) << m;
  // Segment 64 is past the 64 lists: the word after them is not one.
  r.laps = 0;
  r.highest_lap = 0;
  put_u32(kBuoyLists + 4, 0);
  put_u32(kBuoyLists + 4 * 64, buoy_at(0));
  r.segment[1] = 64;
  EXPECT_EQ(test(), 0u);
  for (uint32_t m = 0; m < 12; ++m) EXPECT_EQ(b.marks[m], 0) << m;
}

TEST_F(BuoyPassTest, NothingIsJudgedBelowTheHighestLap) {
  add(0, 0, 5.0f, 1.0f, 1.0f);
  r.laps = 0;
  r.highest_lap = 1;
  put_u32(kOut, 7);
  put_u32(kOut + 4, 7);
  EXPECT_EQ(test(), 0u);
  EXPECT_EQ(out1(), 0);
  EXPECT_EQ(out2(), 0u);
  EXPECT_EQ(guest::at<CourseBuoy>(base, buoy_at(0)).marks[0], 0);
}

TEST_F(BuoyPassTest, ASegmentNotFoundHasNoBuoyList) {
  // The word before the first list head is not a list.
  put_u32(kBuoyLists - 4, buoy_at(0));
  guest::at<CourseBuoy>(base, buoy_at(0)).position = {5.0f, 0.0f, 1.0f, 1.0f};
  guest::at<CourseBuoy>(base, buoy_at(0)).side = 1.0f;
  r.segment[0] = -1;
  EXPECT_EQ(test(), 0u);
  EXPECT_EQ(guest::at<CourseBuoy>(base, buoy_at(0)).marks[0], 0);
}

}  // namespace
}  // namespace velra::test
