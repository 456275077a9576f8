// The ellipse arrangement of kind 6 and the line pair wedge of kind 9 on
// small groups with identity frames (K0 = 0, K1 = 1).
#include <cmath>
#include <numbers>

#include "scene/soft_body_kernels/ring_job_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kEllipseGroupAt = 96, kEllipseCountAt = 100, kSpan = 104, kReach = 108,
                   kTangent = 112, kLimit = 116, kReference = 120, kEllipsePairAt = 156;
constexpr uint32_t kWedgeGroupAt = 128, kWedgeCountAt = 132, kRayPairAt = 156;

class ArrangementKernelTest : public RingJobFixture {
 protected:
  void SetUp() override {
    RingJobFixture::SetUp();
    put_f32(0x821E0854, 1.0f);  // K2: the span is in radians
  }

  // Four vertices round the centre (0, -1), each at its own height.
  void put_ellipse_group() {
    put_group(kEllipseGroupAt, kEllipseCountAt,
              {{1, -1, 0.5f, 1}, {0, 0, 1, 1}, {-1, -1, 1.5f, 1}, {0, -2, 2, 1}});
    put_identity_pair(kEllipsePairAt);
  }

  void put_rays(const JobPoint& p1, const JobPoint& d1, const JobPoint& p2, const JobPoint& d2) {
    put_vec(kFrameBlock, p1);
    put_vec(kFrameBlock + 16, d1);
    put_vec(kFrameBlock + 32, p2);
    put_vec(kFrameBlock + 48, d2);
    put_u32(kJob + kRayPairAt, kFrameBlock);
  }
};

// The group goes, in order, to equal angular steps on the ellipse
// centre + sin t * (b, 0) + cos t * (0, a0 + d), starting at the reference
// vertex's own angle; the centre is pulled to within a1 - a0 of the axis and
// every vertex keeps its height.
TEST_F(ArrangementKernelTest, EllipsePlacesTheGroupAtStepsFromTheReferenceAngle) {
  const float pi = std::numbers::pi_v<float>;
  struct Case {
    const char* what;
    float span, limit;
    uint32_t reference;
    bool lock_vertex_1;
    float centre_y, radial, start;
  };
  const Case cases[] = {
      {"reference 0 at a quarter turn", 2 * pi, 10, 0, false, -1, 2, pi / 2},
      {"reference 2: the first vertex takes its angle", 2 * pi, 10, 2, false, -1, 2, -pi / 2},
      {"no span: every vertex at the reference angle", 0, 10, 0, false, -1, 2, pi / 2},
      {"a centre beyond a1 - a0 is pulled in", 2 * pi, 1.5f, 0, false, -0.5f, 1.5f,
       std::atan2(1.0f / 3, -1.0f / 3)},
      {"a pinned vertex stays, the angle still advances", 2 * pi, 10, 0, true, -1, 2, pi / 2},
  };
  for (const Case& c : cases) {
    put_ellipse_group();
    if (c.lock_vertex_1) lock(1);
    put_f32(kJob + kSpan, c.span);
    put_f32(kJob + kReach, 1.0f);
    put_f32(kJob + kTangent, 3.0f);
    put_f32(kJob + kLimit, c.limit);
    put_u32(kJob + kReference, c.reference);
    ctx.r3 = kJob;
    sub_824A9A98(ctx, base);
    for (uint32_t i = 0; i < 4; ++i) {
      const float t = c.start + static_cast<float>(i) * c.span / 4;
      const JobPoint want = c.lock_vertex_1 && i == 1
                                ? JobPoint{0, 0, 1}
                                : JobPoint{3 * std::sin(t), c.centre_y + c.radial * std::cos(t),
                                           0.5f * static_cast<float>(i + 1)};
      expect_near(position(i), want, 1e-5f, c.what);
    }
  }
}

// Groups the kernel leaves as they are: a mean on the frame's axis, and a
// reference index at or beyond the group's count.
TEST_F(ArrangementKernelTest, EllipseLeavesUnplaceableGroups) {
  put_f32(kJob + kSpan, 1.0f);
  put_f32(kJob + kReach, 1.0f);
  put_f32(kJob + kTangent, 3.0f);
  put_f32(kJob + kLimit, 10.0f);
  struct Case {
    const char* what;
    std::vector<JobPoint> points;
    uint32_t reference;
  };
  const Case cases[] = {
      {"mean on the axis", {{1, 0, 0, 1}, {0, 1, 0, 1}, {-1, 0, 0, 1}, {0, -1, 0, 1}}, 0},
      {"reference index equal to the count",
       {{1, -1, 0.5f, 1}, {0, 0, 1, 1}, {-1, -1, 1.5f, 1}, {0, -2, 2, 1}},
       4},
  };
  for (const Case& c : cases) {
    put_group(kEllipseGroupAt, kEllipseCountAt, c.points);
    put_identity_pair(kEllipsePairAt);
    put_u32(kJob + kReference, c.reference);
    ctx.r3 = kJob;
    sub_824A9A98(ctx, base);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(position(i), c.points[i]) << c.what << " " << i;
  }
}

// Planes y = 1 (facing +y) and x = 1 (facing +x), arms at right angles: a
// vertex behind both goes onto plane 1 when it lies deeper behind plane 2
// and onto plane 2 otherwise, ties included; vertices in front of either
// plane on its side of the axis stay; lock masks are not used.
TEST_F(ArrangementKernelTest, WedgeMovesVerticesOntoTheNearerPlane) {
  const std::vector<JobPoint> points = {{0.5f, 0.8f, 0.3f, 1},
                                        {0.8f, 0.5f, 0, 1},
                                        {0.5f, 0.5f, 0, 1},
                                        {2, 0.5f, 0, 1},
                                        {1.5f, 1.5f, 0.2f, 1}};
  const std::vector<JobPoint> expected = {
      {0.5f, 1, 0.3f, 1}, {1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}, {2, 0.5f, 0, 1}, {1.5f, 1.5f, 0.2f, 1}};
  put_group(kWedgeGroupAt, kWedgeCountAt, points);
  lock(0);
  put_rays({0, 1, 0, 1}, {0, 1, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, 0});
  ctx.r3 = kJob;
  sub_824AA7E8(ctx, base);
  for (uint32_t i = 0; i < points.size(); ++i)
    expect_near(position(i), expected[i], 1e-6f, "wedge vertex");

  // Parallel lines have no axis: nothing moves.
  put_group(kWedgeGroupAt, kWedgeCountAt, points);
  put_rays({0, 1, 0, 1}, {0, 1, 0, 0}, {0, 2, 0, 1}, {0, 1, 0, 0});
  ctx.r3 = kJob;
  sub_824AA7E8(ctx, base);
  for (uint32_t i = 0; i < points.size(); ++i) EXPECT_EQ(position(i), points[i]) << i;
}

}  // namespace
}  // namespace velra::test
