// The arc flight point: on the sphere about the arc centre through the launch
// point, towards the eased blend of launch point and target.
#include <array>
#include <cmath>

#include "game_test.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

using V = std::array<double, 4>;

constexpr uint32_t kLaunch = 0x82289340;
constexpr V kP0 = {1, 2, -3, 1};

class ArcFlightTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int i = 0; i < 4; ++i) put_f32(kLaunch + 4 * i, static_cast<float>(kP0[i]));
    constants(0.25f, 1.5f, 0.5f, 1, 3, 2);  // smoothstep: 3t^2 - 2t^3
  }
  void constants(float c, float g, float d, float e0, float e2, float e3) {
    put_f32(0x820BD90C, c);
    put_f32(0x82289314, g);
    put_f32(0x823E9434, d);
    put_f32(0x82063DE0, e0);
    put_f32(0x821CB16C, e2);
    put_f32(0x821CE4A4, e3);
    c_ = c, g_ = g, d_ = d, e0_ = e0, e2_ = e2, e3_ = e3;
  }
  V point(const V& target, float t) {
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[2], i, static_cast<float>(target[i]));
    ctx.f1 = t;
    sub_8246F010(ctx, base);
    V out;
    for (int i = 0; i < 4; ++i) out[i] = guest::v128_element(ctx.v[1], i);
    return out;
  }
  static double dot3(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
  // The arc centre by its definition: the chord's reference point lowered by
  // (d, g, d, d), then moved along z onto the plane through the reference
  // point at right angles to the chord (unless the chord has no z).
  V centre(const V& target) const {
    V chord, ref, q;
    for (int i = 0; i < 4; ++i) {
      chord[i] = target[i] - kP0[i];
      ref[i] = kP0[i] + c_ * chord[i];
    }
    q = {ref[0] - d_, ref[1] - g_, ref[2] - d_, ref[3] - d_};
    if (chord[2] != 0)
      q[2] = ref[2] - ((q[0] - ref[0]) * chord[0] + (q[1] - ref[1]) * chord[1]) / chord[2];
    return q;
  }
  // Q + |Q - P0| (S - Q) / |S - Q|, S = a T + b P0 with the easing weights.
  V expected(const V& target, double t) const {
    const V q = centre(target);
    const double a = e2_ * t * t - e3_ * t * t * t, b = e3_ * t * t * t - e2_ * t * t + e0_;
    V s, qp, sq, out;
    for (int i = 0; i < 4; ++i) {
      s[i] = a * target[i] + b * kP0[i];
      qp[i] = q[i] - kP0[i];
      sq[i] = s[i] - q[i];
    }
    const double radius = std::sqrt(dot3(qp, qp)), norm = std::sqrt(dot3(sq, sq));
    for (int i = 0; i < 4; ++i) out[i] = q[i] + (norm == 0 ? 0 : radius * sq[i] / norm);
    return out;
  }
  static void expect_near(const V& got, const V& want) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 2e-5) << "lane " << i;
  }
  double c_ = 0, g_ = 0, d_ = 0, e0_ = 0, e2_ = 0, e3_ = 0;
};

TEST_F(ArcFlightTest, PointFollowsTheSphereTowardsTheEasedBlend) {
  // A chord with x, y and z parts, so the centre's z move uses all three.
  const V target = {5, 4, 5, 1};
  struct Case {
    double t;
    const char* why;
  };
  const Case cases[] = {
      {0.0, "start: the launch point"},
      {0.25, "smoothstep weight 0.15625 on the target"},
      {0.5, "halfway"},
      {1.0, "end of the easing"},
      {1.5, "past the end, unclamped: the weight on the target is back to 0"},
      {-0.5, "before the start, unclamped: the weight on the target is 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    expect_near(point(target, static_cast<float>(c.t)), expected(target, c.t));
  }
  expect_near(point(target, 0.0f), kP0);
  // Unclamped: t = 1.5 and -0.5 land where t = 0 and t = 1 do.
  expect_near(point(target, 1.5f), kP0);
  expect_near(point(target, -0.5f), point(target, 1.0f));
}

TEST_F(ArcFlightTest, EasingConstantsWeighTheBlend) {
  const V target = {-3, 6, 9, 1};
  // e0 = 2 doubles the launch point's weight; swapped e2 and e3 ease otherwise.
  for (auto [e0, e2, e3] : {std::array<float, 3>{2, 3, 2}, {1, 2, 3}}) {
    constants(0.25f, 1.5f, 0.5f, e0, e2, e3);
    expect_near(point(target, 0.75f), expected(target, 0.75));
  }
}

TEST_F(ArcFlightTest, MidpointCentreEndsAtTheTarget) {
  constants(0.5f, 2.0f, 0.0f, 1, 3, 2);
  const V target = {7, 2, 5, 1};
  expect_near(point(target, 1.0f), target);
  const V half = point(target, 0.5f);
  // The path bulges away from the centre, which lies below the chord.
  EXPECT_GT(half[1], 2.0 + 1.0);
}

TEST_F(ArcFlightTest, ChordWithoutZKeepsTheCentresZ) {
  // dir.z = 0 would divide by zero: the centre keeps the lowered z.
  const V target = {9, -2, -3, 1};
  for (float t : {0.0f, 0.5f, 1.0f}) {
    const V got = point(target, t);
    for (double x : got) EXPECT_TRUE(std::isfinite(x)) << t;
    expect_near(got, expected(target, t));
  }
}

}  // namespace
}  // namespace velra::test
