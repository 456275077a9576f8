// The curve core of the scene tracks: Lagrange cubic and curve, cubic Bezier,
// four-point curve, the eased progress of a timed track and the three segment
// samplers that scale a track's points and evaluate them.
#include <cmath>
#include <limits>

#include "camera_track_test.h"

namespace velra::test {
namespace {

// Checks the guest's curve arithmetic against weights worked out on the host. The first fixture
// lays out a curve record or argument registers and calls one evaluator; SegmentSamplerTest builds
// on it with a track whose four references lead to points in fixture memory, which the samplers
// scale before evaluating. Comparisons are exact, so inputs are mostly binary fractions, and
// elsewhere the host repeats the guest's order of rounding. Output vectors start out as -7 in
// every lane, which shows the lanes a routine leaves alone.
class TrackCurvesTest : public CameraTrackTest {
 protected:
  static constexpr uint32_t kRecord = kData + 0x200;  // a curve record, 16-byte aligned

  void SetUp() override {
    CameraTrackTest::SetUp();
    put_f32(0x821CB16C, 3.0f);  // Bezier 3, also b of the ease-in-out
    put_f32(0x8228B9D8, 6.0f);  // Bezier 6
    put_f32(0x821CE4A4, 2.0f);  // a of the ease-in-out; its lower end is K2 = -1
    put_point(0x822A7640, {-2.5f, 1.5f, -2.0f, -0.5f});  // Catmull-Rom
    put_point(0x822A7650, {-2.0f, 3.0f, 2.0f, -3.0f});   // Hermite
  }

  // The record holds the four values, then the two inner knots and t. The outer knots are not
  // passed: they are fixed at 0 and 1. The result comes back in f1 and is narrowed to single.
  float lagrange(const Point& y, float x1, float x2, float t) {
    put_point(kRecord, y);
    put_f32(kRecord + 16, x1);
    put_f32(kRecord + 20, x2);
    put_f32(kRecord + 24, t);
    ctx.r3 = kRecord;
    sub_82417528(ctx, base);
    return static_cast<float>(ctx.f1);
  }

  // The four points of a curve record; the output vector holds a sentinel.
  void put_curve(const Point (&p)[4], float t, uint32_t t_offset = 80) {
    // Points take 16 bytes each and the output follows at +64. The parameter is normally at +80,
    // but the Lagrange record has its inner knots at +80 and +84 and t at +88.
    for (uint32_t i = 0; i < 4; ++i) put_point(kRecord + 16 * i, p[i]);
    put_point(kRecord + 64, {-7, -7, -7, -7});
    put_f32(kRecord + t_offset, t);
    ctx.r3 = kRecord;
  }

  // The signed arguments are sign-extended to the full register so that -1 and -3 stay negative.
  // The shape is passed as it is, because the routine treats it as unsigned.
  float progress(int32_t index, int32_t limit, uint32_t shape, int32_t sub) {
    ctx.r3 = guest::sign_extend(index);
    ctx.r4 = guest::sign_extend(limit);
    ctx.r5 = shape;
    ctx.r6 = guest::sign_extend(sub);
    sub_82417810(ctx, base);
    return static_cast<float>(ctx.f1);
  }

  // Adds the weighted points in order for all four lanes; a test whose routine skips w must
  // replace that lane itself.
  static Point mix(const float (&w)[4], const Point (&p)[4]) {
    Point out{};
    for (int l = 0; l < 4; ++l)
      for (int i = 0; i < 4; ++i) out[l] += w[i] * p[i][l];
    return out;
  }
};

// At a knot one term is 1 and the others vanish, so the value there is returned exactly. With both
// inner knots at 0.5 and t = 0.25, the two remaining terms are 0.1875 each and the result is
// 0.375.
TEST_F(TrackCurvesTest, LagrangeCubicPassesThroughItsKnotsAndDropsVanishingTerms) {
  const Point y{1, 2, 3, 4};
  const float knots[4] = {0.0f, 0.25f, 0.75f, 1.0f};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(lagrange(y, 0.25f, 0.75f, knots[i]), y[i]) << "at knot " << i;
  // Equal inner knots: terms 1 and 2 have zero denominators and are left out,
  // so their values (100, 200) do not count and no NaN appears. At t = 0.25:
  // term 0 = 1 x (t - .5)(t - .5)(t - 1) / ((-.5)(-.5)(-1)), term 3 = 3 x
  // t (t - .5)(t - .5) / (1 x .5 x .5).
  const float term0 = (-0.25f * -0.25f * -0.75f) / (-0.25f);
  const float term3 = 3.0f * (0.25f * -0.25f * -0.25f) / 0.25f;
  EXPECT_EQ(lagrange({1, 100, 200, 3}, 0.5f, 0.5f, 0.25f), term0 + term3);
}

TEST_F(TrackCurvesTest, LagrangeCurveEvaluatesXYZAndLeavesW) {
  const Point p[4] = {{1, 2, 3, 9}, {4, 5, 6, 9}, {7, 8, 9, 9}, {-1, -2, -4, 9}};
  // Kept to check after every call that the routine gave its stack frame back.
  const uint32_t sp = static_cast<uint32_t>(ctx.r1);
  const float at[4] = {0.0f, 0.25f, 0.75f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    put_curve(p, at[i], 88);
    put_f32(kRecord + 80, 0.25f);
    put_f32(kRecord + 84, 0.75f);
    sub_82417638(ctx, base);
    const Point out = point(kRecord + 64);
    EXPECT_EQ(out, (Point{p[i][0], p[i][1], p[i][2], -7})) << "at knot " << i;
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), sp);
  }
}

// At t = 0.5 the x lane is 0.125 x 1 + 0.375 x 4 + 0.375 x 7 - 0.125 x 1 = 4.125. The middle
// points only pull at the curve; it does not pass through them.
TEST_F(TrackCurvesTest, BezierRunsFromTheFirstToTheLastPointWithBernsteinWeights) {
  const Point p[4] = {{1, 2, 3, 9}, {4, 5, 6, 9}, {7, 8, 9, 9}, {-1, -2, -4, 9}};
  struct Case {
    float t, w[4];
  };
  const Case cases[] = {{0.0f, {1, 0, 0, 0}},
                        {1.0f, {0, 0, 0, 1}},
                        {0.5f, {0.125f, 0.375f, 0.375f, 0.125f}},
                        {0.25f, {27 / 64.0f, 27 / 64.0f, 9 / 64.0f, 1 / 64.0f}}};
  for (const Case& c : cases) {
    put_curve(p, c.t);
    sub_824176B8(ctx, base);
    Point expected = mix(c.w, p);
    expected[3] = -7;  // w is not written
    EXPECT_EQ(point(kRecord + 64), expected) << "t " << c.t;
  }
}

// The outer points only shape the curve. Midway their x parts, -1/16 and +1/16, cancel, which
// leaves 9/16 x (4 + 7) = 6.1875.
TEST_F(TrackCurvesTest, FourPointCurveRunsFromTheSecondToTheThirdPointInAllLanes) {
  const Point p[4] = {{1, 2, 3, 4}, {4, 5, 6, 7}, {7, 8, 9, 10}, {-1, -2, -4, -8}};
  struct Case {
    float t, w[4];
  };
  const Case cases[] = {{0.0f, {0, 1, 0, 0}},
                        {1.0f, {0, 0, 1, 0}},
                        {0.5f, {-1 / 16.0f, 9 / 16.0f, 9 / 16.0f, -1 / 16.0f}}};
  for (const Case& c : cases) {
    put_curve(p, c.t);
    sub_82417748(ctx, base);
    EXPECT_EQ(point(kRecord + 64), mix(c.w, p)) << "t " << c.t;
  }
  // The vector unit takes a denormal lane as zero.
  Point q[4] = {p[0], p[1], p[2], p[3]};
  // Placed in the second point because its weight is 1 at t = 0: a denormal that was not flushed
  // would come out unchanged.
  q[1][3] = std::numeric_limits<float>::denorm_min();
  put_curve(q, 0.0f);
  sub_82417748(ctx, base);
  EXPECT_EQ(point(kRecord + 64), (Point{4, 5, 6, 0}));
}

TEST_F(TrackCurvesTest, ProgressClampsIndexLimitAndSubFrameThenEases) {
  // The sub-frame divisor is 2: one sub-frame is half a frame.
  struct Case {
    int32_t index, limit;
    uint32_t shape;
    int32_t sub;
    float expected;
    const char* what;
  };
  const Case cases[] = {
      {5, 0, 0, 1, 1.5f, "limit 0 is 1, index 5 is 1: (1 + 1/2) / 1"},
      {1, 4, 0, 7, 0.375f, "a sub-frame count of 7 counts as 1"},
      {1, 4, 0, -1, 0.125f, "-1 moves back half a frame"},
      {2, 4, 0, 0, 0.5f, "linear"},
      {2, 4, 1, 0, 0.25f, "ease-in"},
      {2, 4, 2, 0, 0.75f, "ease-out"},
      {2, 4, 3, 0, 0.5f, "ease-in-out"},
      {4, 4, 3, 0, 1.0f, "ease-in-out at the end: s = 0, third branch"},
      {2, 2, 3, 1, 0.84375f, "past the end: 2s^3 - 3s^2 + 1 at s = 1/4"},
      {1, 1, 9, 0, 1.0f, "shapes above 3 give K1"},
      {1, 1, 0xFFFFFFFFu, 0, 1.0f, "the shape is unsigned"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(progress(c.index, c.limit, c.shape, c.sub), c.expected) << c.what;
}

TEST_F(TrackCurvesTest, ProgressAtAClampedStartIsZeroWithNegativeZeroOutOfTheFusedShapes) {
  // Index -3 is 0: every shape gives zero, ease-out and ease-in-out as
  // K1 - 1 x 1 through a negated multiply-subtract, which is -0.0.
  for (uint32_t shape = 0; shape < 4; ++shape) {
    const float r = progress(-3, 4, shape, 0);
    EXPECT_EQ(r, 0.0f) << "shape " << shape;
    // The equality check above takes -0.0 and 0.0 as the same, so the sign needs a check of its
    // own.
    EXPECT_EQ(std::signbit(r), shape >= 2) << "shape " << shape;
  }
}

TEST_F(TrackCurvesTest, ProgressMultipliesByTheSingleReciprocalOfTheLimit) {
  const float expected = 9.0f * (1.0f / 10.0f);
  // Guards the choice of numbers: if both ways of computing 9/10 rounded alike, the next check
  // could not tell them apart.
  ASSERT_NE(expected, 9.0f / 10.0f);
  EXPECT_EQ(progress(9, 10, 0, 0), expected);
}

TEST_F(TrackCurvesTest, EaseInOutOutsideItsRangeGivesK0) {
  // With the usual K0 of 0, a returned constant could not be told from a curve value that happens
  // to be zero.
  put_f32(0x823E9434, 0.125f);  // K0 as a marker
  put_f64(0x823EB870, 0.5);     // one sub-frame is two frames
  EXPECT_EQ(progress(1, 1, 3, 1), 0.125f) << "t = 3: s = 2 is not below K1";
  EXPECT_EQ(progress(0, 1, 3, -1), 0.125f) << "t = -2: s = -3 is below the lower end";
}

// Adds a scaled track to the curve fixture. All four points have w = 1, so where a sampler blends
// w, that lane comes out as the scale times the sum of the weights.
class SegmentSamplerTest : public TrackCurvesTest {
 protected:
  // Lies clear of the four points, which fill the first 64 bytes of the data area, and of the
  // curve record at +0x200.
  static constexpr uint32_t kOut = kData + 0x100;
  const Point start{1, 2, 3, 1}, end{-1, -2, -4, 1}, prev{4, 5, 6, 1}, next{7, 8, 9, 1};

  void SetUp() override {
    TrackCurvesTest::SetUp();
    put_f32(0x8228BD0C, 2.0f);  // class 0 doubles every point
    put_u32(0x82D7A030, 1);
    put_u8(0x833B4C68, 1);
    put_point(kData, start);
    put_point(kData + 16, end);
    put_point(kData + 32, prev);
    put_point(kData + 48, next);
    track().start_ref = kData;
    track().end_ref = kData + 16;
    track().prev_ref = kData + 32;
    track().next_ref = kData + 48;
  }

  // Takes the output address in r3, slot in r4, track in r5 and t in f1, and expects r3 to return
  // the output address. An address other than the three known ones calls nothing, so the -7 lanes
  // come back.
  Point sample(uint32_t routine, float t) {
    put_point(kOut, {-7, -7, -7, -7});
    ctx.r3 = kOut;
    ctx.r4 = kSlot;
    ctx.r5 = kTrack;
    ctx.f1 = t;
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    if (routine == 0x8241F3E0) sub_8241F3E0(ctx, base);
    if (routine == 0x8241F308) sub_8241F308(ctx, base);
    if (routine == 0x8241F0E8) sub_8241F0E8(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kOut);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), sp);
    return point(kOut);
  }
};

// The scale of 2 applies to whatever the weights give. Midway, Hermite x is 2 x (0.5 - 0.5 + 4/8 -
// 7/8) = -0.75, and Bezier x is 2 x (0.125 - 0.125 + 1.5 + 2.625) = 8.25.
TEST_F(SegmentSamplerTest, SamplersRunFromTheScaledStartToTheScaledEnd) {
  // In the order start, end, prev, next of the weights.
  struct Case {
    uint32_t routine;
    float t, w[4];
    const char* what;
  };
  const Case cases[] = {
      {0x8241F3E0, 0.0f, {1, 0, 0, 0}, "key spline at the start"},
      {0x8241F3E0, 1.0f, {0, 1, 0, 0}, "key spline at the end"},
      {0x8241F3E0, 0.5f, {9 / 16.0f, 9 / 16.0f, -1 / 16.0f, -1 / 16.0f}, "key spline midway"},
      {0x8241F308, 0.0f, {1, 0, 0, 0}, "Bezier at the start"},
      {0x8241F308, 1.0f, {0, 1, 0, 0}, "Bezier at the end"},
      {0x8241F308, 0.5f, {0.125f, 0.125f, 0.375f, 0.375f}, "Bezier midway"},
      {0x8241F0E8, 0.0f, {1, 0, 0, 0}, "Hermite at the start"},
      {0x8241F0E8, 1.0f, {0, 1, 0, 0}, "Hermite at the end"},
      {0x8241F0E8,
       0.5f,
       {0.5f, 0.5f, 0.125f, -0.125f},
       "Hermite midway: prev and next as tangents"},
  };
  for (const Case& c : cases) {
    const Point p[4] = {start, end, prev, next};
    const Point expected = mix(c.w, p);
    const Point got = sample(c.routine, c.t);
    // Only x, y and z are common to all three samplers. The spline also blends w, Hermite sets it
    // from K0, and for the Bezier it is not checked here.
    for (int l = 0; l < 3; ++l) EXPECT_EQ(got[l], 2.0f * expected[l]) << c.what << " lane " << l;
    if (c.routine == 0x8241F3E0) {
      EXPECT_EQ(got[3], 2.0f * expected[3]) << c.what;
    }
    if (c.routine == 0x8241F0E8) {
      EXPECT_EQ(got[3], 0.0f) << c.what << ": w from K0";
    }
  }
}

TEST_F(SegmentSamplerTest, HermiteMakesItsOwnWFromTheRestValueScaled) {
  // K0 = 0.25 at scale 2 must give w = 0.5, although every point has w = 1.
  put_f32(0x823E9434, 0.25f);
  for (float t : {0.0f, 1.0f}) {
    const Point got = sample(0x8241F0E8, t);
    const Point& at = t == 0.0f ? start : end;
    for (int l = 0; l < 3; ++l) EXPECT_EQ(got[l], 2.0f * at[l]) << t << " lane " << l;
    EXPECT_EQ(got[3], 0.5f) << t << ": s K0, whatever the points' w";
  }
}

TEST_F(SegmentSamplerTest, HermiteWeightsFollowTheCoefficientVectorInItsRoundingOrder) {
  // Uneven values in place of the usual -2, 3, 2, -3, so a coefficient used in the wrong place
  // changes the result.
  const float h[4] = {-2.1f, 3.3f, 1.7f, -2.9f};
  put_point(0x822A7650, {h[0], h[1], h[2], h[3]});
  const float t = 0.3f, t2 = t * t, t3 = t2 * t;
  // With the usual coefficients these are the Hermite weights, such as 2t^3 - 3t^2 + 1 for the
  // start. The brackets matter: they fix which difference is rounded first.
  const float w[4] = {h[2] * t3 - (h[1] * t2 - 1.0f), h[0] * t3 - h[3] * t2, t3 - (h[2] * t2 - t),
                      t3 - t2};  // start, end, prev, next
  const Point got = sample(0x8241F0E8, t);
  for (int l = 0; l < 3; ++l) {
    // Points are scaled before weighting, and the sum runs start, prev, end, next. Another order
    // may differ in the last bit.
    float v = w[0] * (2.0f * start[l]) + w[2] * (2.0f * prev[l]);
    v = v + w[1] * (2.0f * end[l]);
    v = v + w[3] * (2.0f * next[l]);
    EXPECT_EQ(got[l], v) << "lane " << l;
  }
}

TEST_F(SegmentSamplerTest, ScaleZeroGivesTheOriginAndTheBezierLeavesItsFrameWord) {
  put_f32(0x8228BD0C, 0.0f);
  for (uint32_t routine : {0x8241F3E0u, 0x8241F308u, 0x8241F0E8u}) {
    // The Bezier's w is the word its 224-byte frame held at +188.
    const uint32_t frame_word = static_cast<uint32_t>(ctx.r1) - 0xE0 + 188;
    // This word lies 36 bytes below the stack pointer, in memory the calls reuse, so it is written
    // again before every call.
    put_f32(frame_word, 13.0f);
    const Point got = sample(routine, 0.4f);
    for (int l = 0; l < 3; ++l) EXPECT_EQ(got[l], 0.0f) << std::hex << routine << " lane " << l;
    EXPECT_EQ(got[3], routine == 0x8241F308 ? 13.0f : 0.0f) << std::hex << routine;
  }
}

// The reference points 4 bytes into a vector. The vector samplers drop the low address bits and
// start at 11, giving 22, 24, 26 and, for the spline, 28. Hermite reads single floats from the
// exact address and starts at 12, giving 24, 26, 28.
TEST_F(SegmentSamplerTest, VectorSamplersReadTheAlignedPointsAndHermiteTheExactFloats) {
  put_point(kData + 64, {11, 12, 13, 14});
  put_f32(kData + 80, 15);
  track().start_ref = kData + 68;  // inside the vector at kData + 64
  for (uint32_t routine : {0x8241F3E0u, 0x8241F308u, 0x8241F0E8u}) {
    const Point got = sample(routine, 0.0f);
    const Point expected = routine == 0x8241F0E8 ? Point{24, 26, 28, 0} : Point{22, 24, 26, 28};
    for (int l = 0; l < 3; ++l) EXPECT_EQ(got[l], expected[l]) << std::hex << routine << " " << l;
    // The Bezier's w depends on what its stack frame held, so no fixed value is expected for it.
    if (routine != 0x8241F308) {
      EXPECT_EQ(got[3], expected[3]) << std::hex << routine;
    }
  }
}

}  // namespace
}  // namespace velra::test
