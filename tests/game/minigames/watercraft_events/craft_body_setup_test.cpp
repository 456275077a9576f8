// The mass properties of a racer's craft before the race physics moves it:
// the face normals of a hull shape, the shared prism hull, a racer's hull
// body, the mass elements added to it and the 4 x 4 inverse.
#include <cmath>

#include "../watercraft_physics/craft_fixture.h"
#include "minigames/watercraft_events/hull_water.h"

namespace velra::test {
namespace {

constexpr uint32_t kBody = 0x83500000, kShape = 0x83501000, kEntries = 0x83502000;
constexpr uint32_t kCorners = 0x83503000, kNormals = 0x83503100, kElement = 0x83503200;
constexpr uint32_t kMatrix = 0x83503300, kInverted = 0x83503400;
constexpr uint32_t kFaceTable = 0x821CD5D8, kSharedHull = 0x834D8000;

class CraftBodySetupTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);   // Z
    put_f32(0x82063DE0, 2.0f);   // ONE: not a literal one
    put_f32(0x820BD90C, 0.5f);   // HALF
    put_f32(0x823EB93C, 0.5f);   // KW
    put_f32(0x821CE4A4, 2.5f);   // KS
    put_f32(0x823EB984, 0.25f);  // K1 of the rod inertia
    put_f32(0x823EBD68, 0.5f);   // K2 of the rod inertia
    put_u32(0x82B4857C, kEntries);
    put_u32(0x82B48580, 4);
    put_u32(0x82B48584, 1);
    guest::fill_guest(base, kEntries, 0, 48);
    put_u32(kEntries, 0x1000);
  }
  void face(uint32_t f, uint8_t i0, uint8_t i1, uint8_t i2, uint8_t i3) {
    put_bytes(kFaceTable + 4 * f, {i0, i1, i2, i3});
  }
  // Row i of M times N.
  static Mat4 product(const Mat4& m, const Mat4& n) {
    Mat4 out{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) out.m[i][j] += m.m[i][k] * n.m[k][j];
    return out;
  }
  static void expect_identity(const Mat4& m) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(m.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f) << i << j;
  }
};

// n = (R - P) x (Q - P) from the entry's bytes 0, 1 and 3, scaled to unit
// length; byte 2 is never read, three collinear corners give the zero
// vector, and a corner byte past 7 stays inside the eight corners.
TEST_F(CraftBodySetupTest, FaceNormalsComeFromCornersZeroOneAndThree) {
  const Vec4 corners[8] = {{1, 1, 1, 2}, {1, 1, 5, 2}, {9, 9, 9, 2}, {4, 1, 1, 2},
                           {2, 2, 2, 2}, {3, 3, 3, 2}, {2, 1, 1, 2}, {2, 4, 5, 2}};
  for (uint32_t k = 0; k < 8; ++k) vec(kCorners + 16 * k, corners[k]);
  face(0, 0, 1, 2, 3);   // (3, 0, 0) x (0, 0, 4) = (0, -12, 0)
  face(1, 0, 1, 3, 2);   // byte 2 changed to 3, byte 3 to 2: (8, 8, 8) x (0, 0, 4)
  face(2, 0, 4, 7, 5);   // P (1,1,1), Q (2,2,2), R (3,3,3): collinear
  face(3, 6, 7, 0, 0);   // (-1, 0, 0) x (0, 3, 4) = (0, 4, -3)
  face(4, 8, 9, 0, 11);  // 0, 1 and 3: the first face again
  face(5, 0, 0, 0, 0);
  ctx.r3 = kNormals;
  ctx.r4 = kCorners;
  sub_82653700(ctx, base);
  expect_vec(vec(kNormals), {0, -1, 0, 0}, 1e-6f);
  const float d = 1.0f / std::sqrt(2.0f);
  expect_vec(vec(kNormals + 16), {d, -d, 0, 0}, 1e-6f);
  EXPECT_EQ(vec(kNormals + 32), (Vec4{0, 0, 0, 0}));
  expect_vec(vec(kNormals + 48), {0, 0.8f, -0.6f, 0}, 1e-6f);
  expect_vec(vec(kNormals + 64), {0, -1, 0, 0}, 1e-6f);
  EXPECT_EQ(vec(kNormals + 80), (Vec4{0, 0, 0, 0}));
}

// The shared prism: dimensions, density and corners copied from the image
// whatever f1 to f4 hold, normals from those corners, face factors of 1.0 and
// the surface term KS C s + (A + B)(C + D), s = sqrt(D^2 + (HALF (B - A))^2).
TEST_F(CraftBodySetupTest, TheSharedHullIsBuiltFromTheImageAlone) {
  guest::fill_guest(base, kSharedHull, 0x5A, 272);
  put_f32(0x821CE348, 2.0f);   // A
  put_f32(0x82194838, 8.0f);   // B: HALF (B - A) = 3
  put_f32(0x8228BBA8, 3.0f);   // C
  put_f32(0x82063DE0, 4.0f);   // D is ONE: s = 5
  put_f32(0x821CE4C4, 0.75f);  // density
  const float xs[4] = {-1.5f, 1.5f, -2.5f, 2.5f};
  const uint32_t x_at[4] = {0x823EBED8, 0x821CE37C, 0x823EBED4, 0x821CD678};
  for (uint32_t n = 0; n < 4; ++n) put_f32(x_at[n], xs[n]);
  put_f32(0x821E3034, -1.0f);
  put_f32(0x821CE4B8, 6.0f);
  put_f32(0x821CE398, -7.0f);
  for (uint32_t f = 0; f < 6; ++f) face(f, 0, 1, 0, 2);  // (R - P) = +y, (Q - P) = +x
  ctx.f1 = 11.0;
  ctx.f2 = 12.0;
  ctx.f3 = 13.0;
  ctx.f4 = 14.0;
  sub_826517D0(ctx, base);

  const auto& t = guest::at<game::watercraft::HullShape>(base, kSharedHull);
  EXPECT_EQ(vec(kSharedHull), (Vec4{2.0f, 8.0f, 3.0f, 4.0f}));
  EXPECT_EQ(t.density, 0.75f);
  for (uint32_t k = 0; k < 8; ++k) {
    const float x = xs[(k & 1) + 2 * (k >> 2)];
    const float y = (k & 2) != 0 ? 6.0f : -1.0f;
    const float z = k < 4 ? -7.0f : 0.5f;
    EXPECT_EQ(vec(kSharedHull + 16 + 16 * k), (Vec4{x, y, z, 4.0f})) << k;
  }
  // Corner 2 - corner 0 = (0, 7, 0), corner 1 - corner 0 = (3, 0, 0): -z.
  for (uint32_t f = 0; f < 6; ++f)
    expect_vec(vec(kSharedHull + 144 + 16 * f), {0, 0, -1, 0}, 1e-6f);
  for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(u32(kSharedHull + 240 + 4 * f), 0x3F800000u) << f;
  EXPECT_EQ(t.surface_area, 2.5f * 3.0f * 5.0f + 10.0f * 7.0f);
}

// A racer's hull body: cleared, both shape words on the template, the area
// term KS (AB + AC + BC), the mass density x B x A x C, the inertia of a
// solid box of mass KM with its inverse, and registered as a new body.
TEST_F(CraftBodySetupTest, AHullBodyTakesItsMassFromTheHullVolume) {
  guest::fill_guest(base, kBody, 0x5A, 256);
  vec(kShape, {2.0f, 4.0f, 6.0f, 9.0f});
  put_f32(kShape + 264, 0.5f);
  put_f32(0x821CE5FC, 3.0f);  // KM
  ctx.r3 = kBody;
  ctx.r4 = kShape;
  ctx.f1 = 100.0;
  sub_82651308(ctx, base);

  const RigidBody& b = guest::at<RigidBody>(base, kBody);
  EXPECT_EQ(u32(kBody), 0u);
  EXPECT_EQ(u32(kBody + 4), kShape);
  EXPECT_EQ(u32(kBody + 8), 0u);
  EXPECT_EQ(u32(kBody + 12), kShape);
  EXPECT_EQ(f32(kBody + 28), 2.5f * (8.0f + 12.0f + 24.0f));
  EXPECT_EQ(b.mass, 24.0f);
  EXPECT_EQ(b.inverse_mass, 2.0f / 24.0f);
  EXPECT_EQ(u32(kBody + 240), 1u);
  // K1 KM (half extents squared): (2^2 + 3^2), (1 + 9), (1 + 4) times 0.75.
  const Mat4 inertia = mat(kBody + 96);
  const float diagonal[3] = {9.75f, 7.5f, 3.75f};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(inertia.m[i][j], i != j ? 0.0f : i < 3 ? diagonal[i] : 2.0f) << i << j;
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(mat(kBody + 160).m[i][i], 1.0f / diagonal[i], 1e-6f);
  EXPECT_NEAR(mat(kBody + 160).m[3][3], 0.5f, 1e-6f);
  EXPECT_EQ(u32(kBody + 244), 1u);
  EXPECT_EQ(u32(kEntries + 12), kBody);
  EXPECT_EQ(u32(0x82B48584), 2u);
}

// A mass element moves the centre by w (P - centre), w = m / (M + m), or
// w = M + m itself while that is not above KW; its rod inertia is added with
// row 3 kept (0, 0, 0, ONE); the inverse follows; the mass stays.
TEST_F(CraftBodySetupTest, AMassElementShiftsTheCentreAndKeepsInertiaRowThree) {
  struct Case {
    float mass, element_mass, weight;
  } cases[] = {{3.0f, 1.0f, 0.25f}, {0.25f, 0.125f, 0.375f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mass);
    guest::fill_guest(base, kBody, 0, 256);
    put_f32(kBody + 16, c.mass);
    vec(kBody + 224, {4, 4, 4, 9});
    mat(kBody + 96, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 2}}});
    vec(kElement, {8, 0, 4, 1});
    vec(kElement + 16, {2, 0, 0, 0});  // the rod from (7, 0, 4) to (9, 0, 4)
    put_f32(kElement + 32, c.element_mass);
    ctx.r3 = kBody;
    ctx.r4 = kElement;
    sub_82652510(ctx, base);

    const float w = c.weight;
    EXPECT_EQ(vec(kBody + 224), (Vec4{4 + 4 * w, 4 - 4 * w, 4, 2}));
    EXPECT_EQ(f32(kBody + 16), c.mass);
    // s = a^2 + ab + b^2 = (49 + 63 + 81, 0, 3 x 16), t = a + b = (16, 0, 8).
    const float m = c.element_mass;
    const Mat4 expected{{{1 + 0.25f * m * 48, 0, 0.5f * m * 128, 0},
                         {0, 1 + 0.25f * m * 241, 0, 0},
                         {0.5f * m * 128, 0, 1 + 0.25f * m * 193, 0},
                         {0, 0, 0, 2}}};
    const Mat4 inertia = mat(kBody + 96);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(inertia.m[i][j], expected.m[i][j]) << i << j;
    expect_identity(product(inertia, mat(kBody + 160)));
  }
}

// The general inverse, into the destination; the source stays.
TEST_F(CraftBodySetupTest, TheInverseUndoesAGeneralMatrix) {
  const Mat4 m{{{2, 1, 0, 0}, {0, 3, 1, 0}, {1, 0, 4, 0}, {5, -2, 7, 1}}};
  mat(kMatrix, m);
  ctx.r3 = kInverted;
  ctx.r4 = kMatrix;
  sub_82650E18(ctx, base);
  expect_identity(product(m, mat(kInverted)));
  const Mat4 kept = mat(kMatrix);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(kept.m[i][j], m.m[i][j]);
}

}  // namespace
}  // namespace velra::test
