// The ring wrap kernel of kind 2 on small rings round the z axis of an
// identity frame (K0 = 0, K1 = 1, Ca = 2, Cb = 1/2, radius 1): the repair of
// the nearest wrong segment, the push of a near crossing out to the radius,
// rings that are left alone, and the radius pass.
#include "scene/soft_body_kernels/ring_job_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRadius = 84, kGroupAt = 96, kCountAt = 100, kWinding = 104, kSpreadEnd = 108,
                   kPairAt = 124;
constexpr uint32_t kY0 = 0x823EC11C;
constexpr float kXE = 1.0f / 1024.0f;

class RingWrapKernelTest : public RingJobFixture {
 protected:
  void SetUp() override {
    RingJobFixture::SetUp();
    put_f32(0x821CE4A4, 2.0f);     // Ca
    put_f32(0x820BD90C, 0.5f);     // Cb
    put_f32(kY0, -1000.0f);        // Y0
    put_f32(0x823EB8BC, 1.0e30f);  // D0
    put_f32(0x823EC1A0, kXE);      // XE
    put_identity_pair(kPairAt);
    put_f32(kJob + kRadius, 1.0f);
  }
  void run(float winding, float spread_end) {
    put_f32(kJob + kWinding, winding);
    put_f32(kJob + kSpreadEnd, spread_end);
    ctx.r3 = kJob;
    sub_824A79C0(ctx, base);
  }
};

// A ring below the axis (no crossing of the far ray) has its segment nearest
// to the axis, among those turning against the winding sign, dragged to
// (0, r); the rest follows with weight 1 - t (1 - c), here 1/4.
TEST_F(RingWrapKernelTest, NearestWrongSegmentIsDraggedAcrossTheAxis) {
  struct Case {
    const char* what;
    float winding;
    bool lock_vertex_2;
    std::array<JobPoint, 4> expected;
  };
  const Case cases[] = {
      {"no sign: every segment a candidate",
       0.0f,
       false,
       {{{1, 1, 0, 1}, {-1, 1, 0, 1}, {-1, -2.5f, 0, 1}, {1, -2.5f, 0, 1}}}},
      {"positive sign: only the near segment turns against it",
       1.0f,
       false,
       {{{1, 1, 0, 1}, {-1, 1, 0, 1}, {-1, -2.5f, 0, 1}, {1, -2.5f, 0, 1}}}},
      {"negative sign: the nearest of the other segments",
       -1.0f,
       false,
       {{{1.25f, -0.5f, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {1.25f, -2.5f, 0, 1}}}},
      {"a pinned vertex keeps its place",
       0.0f,
       true,
       {{{1, 1, 0, 1}, {-1, 1, 0, 1}, {-1, -3, 0, 1}, {1, -2.5f, 0, 1}}}},
  };
  for (const Case& c : cases) {
    put_group(kGroupAt, kCountAt, {{1, -1, 0, 1}, {-1, -1, 0, 1}, {-1, -3, 0, 1}, {1, -3, 0, 1}});
    if (c.lock_vertex_2) lock(2);
    run(c.winding, 0.5f);
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(position(i), c.expected[i]) << c.what << ", vertex " << i;
    }
  }
}

// The tangential fit along the ring frame's x axis: a wide ring (extent at
// least Ca r) that stops short of x = r is shifted to it; a narrow one is
// re-centred by -Cb (hi + lo) and stretched to extent Ca r. Both rings here
// end up wound once, crossing at r, so nothing else moves them.
TEST_F(RingWrapKernelTest, TangentialFitShiftsWideAndStretchesNarrowRings) {
  struct Case {
    const char* what;
    std::vector<float> x;
  };
  const Case cases[] = {{"wide, short of r", {0.5f, -1.5f, 0.5f, 0.5f}},
                        {"narrow", {0.25f, -0.75f, 0.25f, 0.25f}}};
  const float y[4] = {2, 0, -4, -2};
  const JobPoint expected[4] = {{1, 2, 0, 1}, {-1, 0, 0, 1}, {1, -4, 0, 1}, {1, -2, 0, 1}};
  for (const Case& c : cases) {
    std::vector<JobPoint> ring;
    for (uint32_t i = 0; i < 4; ++i) ring.push_back({c.x[i], y[i], 0, 1});
    put_group(kGroupAt, kCountAt, ring);
    run(1.0f, 1.0f);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(position(i), expected[i]) << c.what << " " << i;
  }
}

// One crossing of the far ray, the way the winding sign asks: a crossing
// nearer than r is pushed out to r (with spread end weight 1 the whole ring
// moves with it); a crossing at r or beyond leaves the ring as it is.
TEST_F(RingWrapKernelTest, NearCrossingIsPushedOutToTheRadius) {
  put_group(kGroupAt, kCountAt, {{2, 0, 0, 1}, {0, 0.5f, 0, 1}, {-2, 0, 0, 1}, {0, -3.5f, 0, 1}});
  run(1.0f, 1.0f);
  // The crossing of segment 1..2 lies a little below 0.5 (x = 0 stands in as
  // XE), so the push is a little above 0.5.
  const float crossing = 0.5f - 0.5f * kXE / (2.0f + kXE);
  const float g = 1.0f - crossing;
  expect_near(position(0), {2, g, 0}, 1e-5f, "vertex 0");
  expect_near(position(1), {0, 0.5f + g, 0}, 1e-5f, "vertex 1");
  expect_near(position(2), {-2, g, 0}, 1e-5f, "vertex 2");
  expect_near(position(3), {0, -3.5f + g, 0}, 1e-5f, "vertex 3");

  const std::vector<JobPoint> wide = {
      {2, 0, 0, 1}, {0, 1.5f, 0, 1}, {-2, 0, 0, 1}, {0, -3.5f, 0, 1}};
  put_group(kGroupAt, kCountAt, wide);
  run(1.0f, 1.0f);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(position(i), wide[i]) << "vertex " << i;
}

// Rings the kernel cannot repair are left alone: a ring whose mean lies on
// the axis has no frame and is not touched that step (not even by the
// radius pass); a crossing that raised no farthest height (Y0 above it)
// names no segment, so only the radius pass runs.
TEST_F(RingWrapKernelTest, RingsWithoutFrameOrSegmentAreLeftAlone) {
  const std::vector<JobPoint> centred = {
      {0.5f, 0, 0, 1}, {0, 2, 0, 1}, {-0.5f, 0, 0, 1}, {0, -2, 0, 1}};
  put_group(kGroupAt, kCountAt, centred);
  run(1.0f, 1.0f);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(position(i), centred[i]) << "centred, vertex " << i;

  put_f32(kY0, 0.9f);
  put_group(kGroupAt, kCountAt, {{2, 0, 0, 1}, {0, 0.5f, 0, 1}, {-2, 0, 0, 1}, {0, -3.5f, 0, 1}});
  run(1.0f, 1.0f);
  expect_near(position(0), {2, 0, 0}, 1e-6f, "vertex 0");
  expect_near(position(1), {0, 1, 0}, 1e-6f, "vertex 1 pushed out radially");
  expect_near(position(2), {-2, 0, 0}, 1e-6f, "vertex 2");
  expect_near(position(3), {0, -3.5f, 0}, 1e-6f, "vertex 3");

  put_u32(kJob + kCountAt, 0);
  put_u32(kJob + kPairAt, 0);  // not read for an empty ring
  run(1.0f, 1.0f);
}

}  // namespace
}  // namespace velra::test
