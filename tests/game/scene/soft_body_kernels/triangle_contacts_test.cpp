// The triangle kernels against the ball of radius 1 of a collider's local
// frame: the contact test by box, edges and face (an end exactly on the
// sphere is not inside; a kind-4 frame stretches the ball into the
// ellipsoid), the sphere response's placements of the third vertex (pushed
// off the edge's plane, moved to K2 times its direction, slid along the
// tangent from an end, dropped onto the tangent plane through the edge) and
// the plane response, all through the vertex's lock mask.
#include <array>
#include <cmath>

#include "scene/soft_body_kernels/sweeps_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTriangle = 0x83E00900;
constexpr uint32_t kA = 0x83E00A00, kB = 0x83E00A80, kC = 0x83E00B00;

using D3 = std::array<double, 3>;
double dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
D3 sub(const D3& a, const D3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
D3 madd(const D3& a, const D3& d, double t) {
  return {a[0] + d[0] * t, a[1] + d[1] * t, a[2] + d[2] * t};
}

class SweepsTriangleTest : public SweepsKernelTest {
 protected:
  void SetUp() override {
    SweepsKernelTest::SetUp();
    put_u32(kTriangle + 36, kA), put_u32(kTriangle + 40, kB), put_u32(kTriangle + 44, kC);
    lock({0, 0, 0, 0});
  }
  void corners(const SweepVec& a, const SweepVec& b, const SweepVec& c) {
    vec(kA, world(a)), vec(kB, world(b)), vec(kC, world(c));
  }
  void lock(const std::array<uint32_t, 4>& m) {
    for (int i = 0; i < 4; ++i) put_u32(kC + 64 + 4 * i, m[i]);
  }
  uint32_t touches(uint32_t kind) {
    put_u32(kCollider, kind);
    put_u32(kCollider + (kind == 2 ? 64 : 80), kFrame);
    put_u32(kCollider + (kind == 2 ? 80 : 64), 0);
    ctx.r3 = kCollider, ctx.r4 = kTriangle;
    kind == 2 ? sub_824A17A8(ctx, base) : sub_824A1D60(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  void respond(uint32_t kind) {
    put_u32(kCollider, kind);
    put_u32(kCollider + 64, kind == 2 ? kFrame : 0);
    put_u32(kCollider + 80, kind == 2 ? 0 : kFrame);
    ctx.r3 = kCollider, ctx.r4 = kC, ctx.r5 = kA, ctx.r6 = kB;
    if (kind == 2) sub_824A2608(ctx, base);
    if (kind == 4) sub_824A3478(ctx, base);
    if (kind == 3) sub_824A42E8(ctx, base);
  }
  void expect_c(const SweepVec& want, float w, float tol = 1e-5f) {
    const SweepVec got = vec(kC);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
    EXPECT_EQ(got[3], w);
  }
};

struct TouchCase {
  const char* name;
  SweepVec a, b, c;
  uint32_t touch;
};

// A ball of radius 2 at (0, 0, 10).
TEST_F(SweepsTriangleTest, SphereContactByEndEdgeAndFace) {
  frame({2, 2, 2}, {0, 0, 10});
  const TouchCase cases[] = {
      {"an end inside", {0.75f, 0, 0, 1}, {0.75f, 1, 0, 1}, {0.75f, 0, 1, 1}, 1},
      {"an end exactly on the sphere", {1, 0, 0, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, 0},
      {"an edge through the ball", {-2, 0.5f, 0, 1}, {2, 0.5f, 0, 1}, {0, 3, 0, 1}, 1},
      {"the face over the centre", {-5, -5, 0.5f, 1}, {5, -5, 0.5f, 1}, {0, 5, 0.5f, 1}, 1},
      {"the face beyond z = 1", {-5, -5, 1.5f, 1}, {5, -5, 1.5f, 1}, {0, 5, 1.5f, 1}, 0},
      // Edges 1.03 from the centre, the centre's projection outside.
      {"the face beside the centre", {0.9f, -5, 0.5f, 1}, {5, -5, 0.5f, 1}, {0.9f, 5, 0.5f, 1}, 0},
      {"the box beyond x = 1, y and z overlapping",
       {1.5f, -5, 0, 1},
       {1.5f, 5, 0, 1},
       {3, 0, 0.5f, 1},
       0},
      {"collinear corners, edges 1.03 from the centre",
       {-5, 0.9f, 0.5f, 1},
       {0, 0.9f, 0.5f, 1},
       {5, 0.9f, 0.5f, 1},
       0},
  };
  for (const TouchCase& k : cases) {
    SCOPED_TRACE(k.name);
    corners(k.a, k.b, k.c);
    EXPECT_EQ(touches(2), k.touch);
  }
}

// Semi-axes 2, 4, 1: a corner at world y = 3 is inside the ellipsoid though
// outside a ball of radius 2; a triangle at the corner of its box is not.
TEST_F(SweepsTriangleTest, EllipsoidContactOnTheStretchedBall) {
  frame({2, 4, 1}, {0, 0, 0});
  corners({0, 0.75f, 0, 1}, {3, 3, 3, 1}, {3, 3, 2.5f, 1});
  EXPECT_EQ(touches(4), 1u);
  corners({0.7f, 0.7f, 0.7f, 1}, {0.9f, 0.7f, 0.7f, 1}, {0.7f, 0.9f, 0.7f, 1});
  EXPECT_EQ(touches(4), 0u);
}

// Identity frame: the local and world positions agree.
TEST_F(SweepsTriangleTest, SphereResponsePlacesTheThirdVertex) {
  frame({1, 1, 1}, {0, 0, 0});
  // The edge A-B reaches in at (0, 0.5, 0): C below that plane is pushed up by
  // K2 times its depth 0.5; C above it stays.
  corners({-2, 0.5f, 0, 1}, {2, 0.5f, 0, 1}, {0, 0, 1, 7});
  respond(2);
  expect_c({0, 0.625f, 1}, 1.0f);
  corners({-2, 0.5f, 0, 1}, {2, 0.5f, 0, 1}, {0, 1, 1, 7});
  respond(2);
  expect_c({0, 1, 1}, 7.0f);
  // A and B beyond C's direction: C inside moves to K2 times its unit
  // direction; C outside stays.
  corners({-0.5f, 0, 1.5f, 1}, {0.5f, 0, 1.5f, 1}, {0, 0, 0.5f, 7});
  respond(2);
  expect_c({0, 0, kPushOut}, 1.0f);
  corners({-0.5f, 0, 1.5f, 1}, {0.5f, 0, 1.5f, 1}, {0, 0, 1.2f, 7});
  respond(2);
  expect_c({0, 0, 1.2f}, 7.0f);
  // The line A-B crosses the ball beyond A: C slides onto the line from A (the
  // nearer end) to K2 times the tangent's crossing of the axis along C.
  {
    const D3 a{2, 0.5, 0}, c{0, 0, 0.5};
    const double e = std::sqrt(dot(a, a));
    const D3 t{0, 0, e / std::sqrt(e * e - 1) * kPushOut};
    const D3 z = sub(t, a);
    const D3 want = madd(a, z, dot(sub(c, a), z) / dot(z, z));
    corners({2, 0.5f, 0, 1}, {3, 0.5f, 0, 1}, {0, 0, 0.5f, 7});
    respond(2);
    expect_c({float(want[0]), float(want[1]), float(want[2])}, 1.0f, 1e-4f);
  }
  // The line A-B passes the ball: C drops onto the plane through A-B that
  // touches the sphere at T = (0, sqrt 3 / 2, 1 / 2) on C's side.
  {
    const D3 n{0, std::sqrt(3.0) / 2, 0.5}, c{0, 0.9, 0.3};
    const D3 want = madd(c, n, 1 - dot(n, c));
    corners({-0.5f, 0, 2, 1}, {0.5f, 0, 2, 1}, {0, 0.9f, 0.3f, 7});
    respond(2);
    expect_c({float(want[0]), float(want[1]), float(want[2])}, 1.0f, 1e-4f);
  }
}

TEST_F(SweepsTriangleTest, SphereResponseWritesThroughTheLockMask) {
  frame({2, 4, 1}, {0, 0, 0});  // the kind-4 instance in the ellipsoid's frame
  corners({-2, 0.5f, 0, 1}, {2, 0.5f, 0, 1}, {0, 0, 1, 7});
  lock({0, 0xFFFFFFFF, 0, 0});
  respond(4);
  const SweepVec moved = world({0, 0.625f, 1, 1});
  EXPECT_EQ(f32(kC), moved[0]);
  EXPECT_EQ(f32(kC + 4), 0.0f);  // world y of the old C, kept
  EXPECT_NEAR(f32(kC + 8), moved[2], 1e-6f);
  lock({0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
  corners({-2, 0.5f, 0, 1}, {2, 0.5f, 0, 1}, {0, 0, 1, 7});
  respond(4);
  expect_c(world({0, 0, 1, 1}), 7.0f, 0.0f);
}

// A rotated plane frame: local x = 0.6 x + 0.8 y - 4, local y = -0.8 x +
// 0.6 y - 3 (the floor is world 0.6 y - 0.8 x = 3).
TEST_F(SweepsTriangleTest, PlaneResponseLiftsAlongTheNormalAndKeepsMaskedLanes) {
  frame_rows({{{0.6f, 0.8f, 0, 0}, {-0.8f, 0.6f, 0, 0}, {0, 0, 1, 0}, {0, 5, 0, 1}}},
             {{{0.6f, -0.8f, 0, 0}, {0.8f, 0.6f, 0, 0}, {0, 0, 1, 0}, {-4, -3, 0, 1}}});
  // A and B deep below do not matter; C at the origin is local (-4, -3, 0).
  vec(kA, {0, -50, 0, 1}), vec(kB, {1, -50, 0, 1});
  vec(kC, {0, 0, 0, 7});
  respond(3);
  expect_c({-2.4f, 1.8f, 0}, 1.0f);
  vec(kC, {0, 0, 2, 7});
  lock({0, 0xFFFFFFFF, 0, 0});
  respond(3);
  expect_c({-2.4f, 0, 2}, 1.0f);
  // At the floor height and above: not written.
  lock({0, 0, 0, 0});
  frame({1, 1, 1}, {0, 5, 0});
  vec(kC, {1, 5, 2, 7});
  respond(3);
  expect_c({1, 5, 2}, 7.0f, 0.0f);
  vec(kC, {1, 6, 2, 7});
  respond(3);
  expect_c({1, 6, 2}, 7.0f, 0.0f);
  vec(kC, {1, 4, 2, 7});
  respond(3);
  expect_c({1, 5, 2}, 1.0f, 0.0f);
}

}  // namespace
}  // namespace velra::test
