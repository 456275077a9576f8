// Camera frustum record and the sphere visibility test.
#include "shader_state_test.h"

namespace velra::test {
namespace {

// A frustum record is built once per test from a camera matrix, a view angle and depth limits, and
// spheres are then tested against it through a world matrix. Setup first writes the constant and
// the face and edge tables that the guest code reads. The cases cover both answers, including
// exact contact and a scaled world.
constexpr uint32_t kFrustum = 0x40020000, kSphere = 0x40020100, kWorld = 0x40020200;

class FrustumTest : public ShaderStateTest {
 protected:
  void SetUp() override {
    ShaderStateTest::SetUp();
    put_f32(kK2, 0.5f);  // angle factor: half the view angle
    // Face neighbours and edges of the frustum as the game lays them out.
    const uint32_t faces[6][4] = {{2, 3, 4, 5}, {2, 3, 4, 5}, {0, 1, 4, 5},
                                  {0, 1, 4, 5}, {0, 1, 2, 3}, {0, 1, 2, 3}};
    for (uint32_t i = 0; i < 6; ++i)
      for (uint32_t k = 0; k < 4; ++k) put_u32(0x82065A08 + 16 * i + 4 * k, faces[i][k]);
    // Corner pairs, each differing in one bit of the corner number. The table starts right behind
    // the six 16-byte face rows: 0x82065A08 + 0x60 = 0x82065A68.
    const uint32_t edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                   {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (uint32_t e = 0; e < 12; ++e)
      put_u32(0x82065A68 + 8 * e, edges[e][0]), put_u32(0x82065A68 + 8 * e + 4, edges[e][1]);
    // Camera at the origin looking down -z, 90 degree view, near 1, far 100.
    put_matrix(0x40020300, identity());
    ctx.r3 = kFrustum, ctx.r4 = 0x40020300;
    ctx.f1 = 1.5707963267948966, ctx.f2 = 1.0, ctx.f3 = 1.0, ctx.f4 = 100.0;
    call(sub_82742210);
    put_matrix(kWorld, identity());
  }
  uint32_t visible(float x, float y, float z, float r) {
    put_vec(kSphere, {x, y, z, r});
    ctx.r3 = kSphere, ctx.r4 = kFrustum, ctx.r5 = kWorld;
    call(sub_82741A80);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(FrustumTest, RecordIsSymmetric) {
  // Half of 90 degrees is 45, whose tangent is the slope 1.
  EXPECT_NEAR(f32(kFrustum + 32), 1.0f, 1e-6);
  EXPECT_EQ(f32(kFrustum + 36), -f32(kFrustum + 32));
  EXPECT_EQ(f32(kFrustum + 44), -f32(kFrustum + 40));
  EXPECT_EQ(f32(kFrustum + 48), 1.0f);
  EXPECT_EQ(f32(kFrustum + 52), 100.0f);
  EXPECT_EQ(vec(kFrustum + 16), (Vec4{0, 0, 0, 1}));
  EXPECT_EQ(vec(kFrustum), (Vec4{0, 0, 0, 1}));  // row 3 with its fourth element
}

TEST_F(FrustumTest, SphereCases) {
  struct Case {
    float x, y, z, r;
    uint32_t expected;
    const char* what;
  };
  // The sides lie at |x| = |z|. The sphere at x = -12, z = -10 is 2 / sqrt(2) = 1.41 outside, less
  // than its radius 2, so visible; at x = 13 it is 2.12 outside, more than 1.5.
  const Case cases[] = {
      {0, 0, -10, 1, 1, "in front"},
      {0, 0, 10, 1, 0, "behind"},
      {0, 0, -200, 1, 0, "beyond far"},
      {0, 0, -101, 1, 1, "touching far exactly (d == r)"},
      {0, 0, -50, 500, 1, "centre inside, huge radius"},
      {0, 0, -5, 0, 1, "radius 0 inside"},
      {20, 0, -10, 0, 0, "radius 0 outside"},
      {-12, 0, -10, 2, 1, "straddles the -x side"},
      {13, 13, -10, 1.5f, 0, "near a corner edge but outside"},
  };
  for (const Case& c : cases) EXPECT_EQ(visible(c.x, c.y, c.z, c.r), c.expected) << c.what;
}

TEST_F(FrustumTest, ScaledWorldMovesTheCentreNotTheRadius) {
  Mat4 w = identity();
  w.m[0][0] = w.m[1][1] = w.m[2][2] = 10.0f;
  put_matrix(kWorld, w);
  EXPECT_EQ(visible(0, 0, -1, 0.5f), 1u);
  // From +10 to the near plane at -1 is 11, more than 5; a radius scaled to 50 would reach it.
  EXPECT_EQ(visible(0, 0, 1, 5.0f), 0u);  // centre at +10 behind, radius stays 5
}

}  // namespace
}  // namespace velra::test
