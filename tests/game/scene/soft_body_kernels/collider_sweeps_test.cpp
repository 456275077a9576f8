// The sweep kernels of the moving-point pass in their local spaces (unit
// ball, plane y = 0, cylinder of unit radius between the caps y = 1 and
// y = -1) placed by a scaled and shifted frame: entering stops the point
// the back-off before the entry, a start inside or on the surface never
// stops, a segment through the solid stops at its entry, the plane only
// stops a downward crossing from above, and the capsule's caps stop a point
// exactly where it enters through them. A miss leaves the end point, all 16
// bytes, in the output.
#include <array>

#include "scene/soft_body_kernels/sweeps_fixture.h"

namespace velra::test {
namespace {

using velra::game::engine::set_vreg;

enum class Kernel { kBall, kEllipsoid, kPlane, kCapsule };

struct SweepCase {
  const char* name;
  Kernel kernel;
  SweepVec start, end;  // local space
  bool stopped;
  SweepVec stop;  // local space, x, y, z
};

class SweepsColliderTest : public SweepsKernelTest {
 protected:
  uint32_t sweep(Kernel k, const SweepVec& p, const SweepVec& q) {
    put_u32(kCollider, k == Kernel::kBall ? 2 : k == Kernel::kPlane ? 3 : 4);
    put_u32(kCollider + 64, k == Kernel::kBall ? kFrame : 0);
    put_u32(kCollider + 80, k == Kernel::kBall ? 0 : kFrame);
    vec(kOut, {9, 9, 9, 9});
    ctx.r3 = k == Kernel::kCapsule ? kFrame : kCollider;
    ctx.r4 = kOut;
    set_vreg(ctx, 1, p), set_vreg(ctx, 2, q);
    switch (k) {
      case Kernel::kBall: sub_824A43E8(ctx, base); break;
      case Kernel::kEllipsoid: sub_824A4870(ctx, base); break;
      case Kernel::kPlane: sub_824A4690(ctx, base); break;
      case Kernel::kCapsule: sub_8249EE88(ctx, base); break;
    }
    return static_cast<uint32_t>(ctx.r3);
  }
  template <size_t N>
  void run_all(const SweepCase (&cases)[N]) {
    for (const SweepCase& c : cases) {
      SCOPED_TRACE(c.name);
      const SweepVec q = world(c.end);
      ASSERT_EQ(sweep(c.kernel, world(c.start), q), c.stopped ? 1u : 0u);
      const SweepVec got = vec(kOut);
      if (!c.stopped) {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], q[i]) << i;
        continue;
      }
      const SweepVec want = world(c.stop);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << i;
      EXPECT_EQ(got[3], 1.0f);
    }
  }
};

// A ball of radius 2 at (10, 0, 0); the ellipsoid's semi-axes are 2, 4, 1.
TEST_F(SweepsColliderTest, BallsStopBeforeTheEntry) {
  frame({2, 2, 2}, {10, 0, 0});
  const SweepCase ball[] = {
      // t = 2/3 at the entry x = -1; stopped at t - 0.25.
      {"entering", Kernel::kBall, {-3, 0, 0, 7}, {0, 0, 0, 7}, true, {-1.75f, 0, 0}},
      // t = 1/3 at the entry x = -1, not the exit x = 1.
      {"through", Kernel::kBall, {-3, 0, 0, 7}, {3, 0, 0, 7}, true, {-2.5f, 0, 0}},
      {"starting inside", Kernel::kBall, {0.25f, 0, 0, 7}, {5, 0, 0, 7}, false, {}},
      {"starting on the surface", Kernel::kBall, {-1, 0, 0, 7}, {0, 0, 0, 7}, false, {}},
      {"ending on the surface (t = 1)", Kernel::kBall, {-3, 0, 0, 7}, {-1, 0, 0, 7}, false, {}},
      {"both ends beyond x = 1", Kernel::kBall, {1.5f, 3, 0, 7}, {1.5f, -3, 0, 7}, false, {}},
      {"both ends below y = -1", Kernel::kBall, {-3, -1, 0, 7}, {3, -2, 0, 7}, false, {}},
      {"passing beside", Kernel::kBall, {-3, 0.9f, 0.9f, 7}, {3, 0.9f, 0.9f, 7}, false, {}},
      {"not moving", Kernel::kBall, {-3, 0, 0, 7}, {-3, 0, 0, 3}, false, {}},
  };
  run_all(ball);
  frame({2, 4, 1}, {0, 0, 0});
  const SweepCase ellipsoid[] = {
      // World y from -12 to 0 enters at -4 (semi-axis 4), stops at -7.
      {"along the long axis",
       Kernel::kEllipsoid,
       {0, -3, 0, 7},
       {0, 0, 0, 7},
       true,
       {0, -1.75f, 0}},
      {"inside the ellipsoid", Kernel::kEllipsoid, {0, 0.75f, 0, 7}, {0, 3, 0, 7}, false, {}},
  };
  run_all(ellipsoid);
}

// The plane y = 5 (frame shifted by 5 and scaled by 2).
TEST_F(SweepsColliderTest, PlaneStopsOnlyADownwardCrossingFromAbove) {
  frame({2, 2, 2}, {0, 5, 0});
  const SweepCase cases[] = {
      {"above to below", Kernel::kPlane, {1, 2, 3, 7}, {1, -2, 3, 7}, true, {1, 1, 3}},
      {"far out in x and z",
       Kernel::kPlane,
       {400, 1, -300, 7},
       {400, -1, -300, 7},
       true,
       {400, 0.5f, -300}},
      {"starting on the plane", Kernel::kPlane, {1, 0, 3, 7}, {1, -2, 3, 7}, false, {}},
      {"starting below", Kernel::kPlane, {1, -1, 3, 7}, {1, -2, 3, 7}, false, {}},
      {"moving up", Kernel::kPlane, {1, 1, 3, 7}, {1, 2, 3, 7}, false, {}},
      {"level", Kernel::kPlane, {1, 1, 3, 7}, {2, 1, 3, 7}, false, {}},
      {"ending on the plane (t = 1)", Kernel::kPlane, {1, 2, 3, 7}, {1, 0, 3, 7}, false, {}},
  };
  run_all(cases);
}

// The cylinder of radius 2 between world y = 8 and 12.
TEST_F(SweepsColliderTest, CapsuleCapsAndWall) {
  frame({2, 2, 2}, {0, 10, 0});
  const SweepCase cases[] = {
      {"down the axis: the top cap point",
       Kernel::kCapsule,
       {0, 3, 0, 7},
       {0, -3, 0, 7},
       true,
       {0, 1, 0}},
      {"up the axis: the bottom cap point",
       Kernel::kCapsule,
       {0, -3, 0, 7},
       {0, 0, 0, 7},
       true,
       {0, -1, 0}},
      {"across both caps off the axis",
       Kernel::kCapsule,
       {0.5f, 3, 0, 7},
       {0.5f, -3, 0, 7},
       true,
       {0.5f, 1, 0}},
      // t = 2/3 at the wall x = -1; stopped at t - 0.25.
      {"into the wall",
       Kernel::kCapsule,
       {-3, 0.5f, 0, 7},
       {0, 0.5f, 0, 7},
       true,
       {-1.75f, 0.5f, 0}},
      {"starting on the axis", Kernel::kCapsule, {0, 0, 0, 7}, {5, 0, 0, 7}, false, {}},
      {"both ends above the top", Kernel::kCapsule, {0, 2, 0, 7}, {0.5f, 3, 0, 7}, false, {}},
      {"down beside the wall", Kernel::kCapsule, {1.5f, 3, 0, 7}, {1.5f, -3, 0, 7}, false, {}},
      {"far out in z", Kernel::kCapsule, {0, 0, 5, 7}, {0.5f, 0, 6, 7}, false, {}},
  };
  run_all(cases);
}

}  // namespace
}  // namespace velra::test
