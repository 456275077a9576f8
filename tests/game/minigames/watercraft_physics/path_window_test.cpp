// The signed lateral offset: the ground-plane distance from the window spline
// at u, signed by the side of the spline's direction the position lies on.
#include "route_fixture.h"

namespace velra::test {
namespace {

class PathWindowTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    put_f32(0x821CE308, 0.75f);  // second point on the later segment above this
    put_f32(0x821CB0B8, 0.25f);  // step of the second point
  }
  float offset(uint32_t window, float u, const Vec4& p) {
    ctx.r3 = window;
    ctx.f1 = u;
    velra::game::engine::set_vreg(ctx, 1, p);
    sub_8262F288(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(PathWindowTest, MeasuresTheGroundDistanceSignedBySide) {
  // The window runs along +z through z = -1 .. 3; reversed, along -z.
  const uint32_t ahead = route_curve_address(0);
  const uint32_t back = route_curve_address(1);
  straight_window(0);
  for (uint32_t s = 0; s < 5; ++s) vec(back + 16 * s, {0.0f, 0.0f, 1.0f - float(s), 0.0f});
  struct Case {
    uint32_t window;
    float u;
    Vec4 p;
    float expected;
  } cases[] = {
      // Beside the point at u = 0.5 (z = 0.5); the height does not count.
      {ahead, 0.5f, {3.0f, 7.0f, 0.5f, 9.0f}, 3.0f},
      {ahead, 0.5f, {-4.0f, -2.0f, 0.5f, 0.0f}, -4.0f},
      // u beyond the first segment: the point lies on the later one (z = 1.5).
      {ahead, 1.5f, {-2.0f, 0.0f, 1.5f, 0.0f}, -2.0f},
      // On the spline point itself.
      {ahead, 0.5f, {0.0f, 5.0f, 0.5f, 0.0f}, 0.0f},
      // Straight ahead on the path direction: the positive side.
      {ahead, 0.5f, {0.0f, 0.0f, 4.0f, 0.0f}, 3.5f},
      // Heading pi along -z (the point at z = -0.5); the position's heading
      // -2.5 gives a difference below -pi that one full turn brings to the
      // positive side.
      {back, 0.5f, {-3.0f, 0.0f, -0.5f - 4.0f, 0.0f}, 5.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(offset(c.window, c.u, c.p), c.expected) << c.u << " " << c.p[0];
  }
}

}  // namespace
}  // namespace velra::test
