// The card flight arc: the card leaves the shoe, keeps its distance from a
// centre raised above the path and moved onto the plane at right angles to
// the path, and follows the straight path where no such plane exists.
#include <array>
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

using Vec = std::array<double, 4>;

constexpr uint32_t kShoe = 0x8228B2B0;

class CardFlightArcTest : public GameTest {
 protected:
  void set_arc(const Vec& shoe, float a, float b, float c) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(kShoe + 4 * i, static_cast<float>(shoe[i]));
    put_f32(0x820BD90C, a);
    put_f32(0x820B8E8C, b);
    put_f32(0x823E9434, c);
  }
  Vec fly(const Vec& end, float t) {
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[2], i, static_cast<float>(end[i]));
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, 99.0f);  // not read
    ctx.f1 = t;
    sub_8243F3C0(ctx, base);
    Vec out;
    for (int i = 0; i < 4; ++i) out[i] = guest::v128_element(ctx.v[1], i);
    return out;
  }
  static void expect_near(const Vec& got, const Vec& want, const char* what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << what << " element " << i;
  }
};

double length3(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Along z alone the plane's z is the centre's: a centre 1.5 below the
// midpoint, 2.5 from the shoe and from the end, lifts the card 1 above the
// midpoint and lands it exactly on the end.
TEST_F(CardFlightArcTest, StartsAtTheShoeRisesAndLandsOnTheEnd) {
  const Vec shoe{1, 2, 3, 0}, end{1, 2, 7, 0};
  set_arc(shoe, 0.5f, -1.5f, 0.0f);
  expect_near(fly(end, 0.0f), shoe, "t 0");
  expect_near(fly(end, 0.5f), {1, 3, 5, 0}, "t 0.5");
  expect_near(fly(end, 1.0f), end, "t 1");
}

// A path with x, y and z: the centre is Q + (c, b, c) with its z moved so
// that C - Q is at right angles to the path; the card lies on the sphere
// about C through the shoe, in the direction of the straight-path point.
// w goes along in every step but is no part of a length.
TEST_F(CardFlightArcTest, CentreIsMovedOntoThePlaneAcrossThePath) {
  const Vec shoe{2, 1, -1, 0.5}, end{4, 2, 1, 4.5};
  const double a = 0.5, b = 2, c = 0.75;
  set_arc(shoe, static_cast<float>(a), static_cast<float>(b), static_cast<float>(c));
  Vec d, q, centre;
  for (int i = 0; i < 4; ++i) d[i] = end[i] - shoe[i], q[i] = shoe[i] + a * d[i];
  centre = {q[0] + c, q[1] + b, q[2] - (c * d[0] + b * d[1]) / d[2], q[3] + c};
  Vec from_shoe;
  for (int i = 0; i < 4; ++i) from_shoe[i] = centre[i] - shoe[i];
  const double radius = length3(from_shoe);
  for (const float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
    Vec straight, towards, want;
    for (int i = 0; i < 4; ++i) straight[i] = shoe[i] + t * d[i];
    for (int i = 0; i < 4; ++i) towards[i] = straight[i] - centre[i];
    const double distance = length3(towards);
    for (int i = 0; i < 4; ++i) want[i] = centre[i] + radius * towards[i] / distance;
    const Vec got = fly(end, t);
    expect_near(got, want, "arc");
    // The w of the end moves nothing of x, y and z.
    Vec end_w = end;
    end_w[3] = -300;
    const Vec other = fly(end_w, t);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(other[i], got[i]) << t << " element " << i;
  }
}

// Where the straight-path point is the centre itself the direction is zero
// and the card is at the centre (no offsets: the centre is Q, reached at t =
// a), not at a point of the sphere nor undefined.
TEST_F(CardFlightArcTest, PointAtTheCentreGivesTheCentre) {
  set_arc({1, -2, 3, 0}, 0.25f, 0.0f, 0.0f);
  const Vec got = fly({1, -2, 11, 8}, 0.25f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], (Vec{1, -2, 5, 2}[i])) << "element " << i;
}

// No z component (or no path at all): no plane to move the centre onto, and
// the card moves along the straight path.
TEST_F(CardFlightArcTest, PathWithoutZFollowsTheStraightLine) {
  set_arc({1, 2, 3, 1}, 0.5f, 5.0f, 0.5f);
  const struct {
    Vec end;
    float t;
    Vec want;
  } cases[] = {
      {{4, 6, 3, 5}, 0.25f, {1.75, 3, 3, 2}},
      {{4, 6, 3, 5}, 1.0f, {4, 6, 3, 5}},
      {{1, 2, 3, 1}, 0.5f, {1, 2, 3, 1}},  // the end is the shoe
  };
  for (const auto& c : cases) {
    const Vec got = fly(c.end, c.t);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.want[i]) << c.t << " element " << i;
  }
}

}  // namespace
}  // namespace velra::test
