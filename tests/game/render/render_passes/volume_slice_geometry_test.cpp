// Volume slice geometry: the slice count from the angle between the two
// cameras (held to the 200 quads of the array), the slice depths between the
// frustum's nearest and farthest viewer depth, and the world-space quads.
#include <cmath>

#include "render_pass_test.h"

namespace {

// Drives sub_825481A8 and the comparison sub_82548A00 through emulated memory. The fixture plants
// matrices, end points, the near and far values and the slice limits at fixed addresses, run()
// calls the routine, and the tests read back the count and the quads it leaves. A test has to call
// slices() before run(), since SetUp plants no limits. Most depth checks multiply the quads back
// through the view-projection matrix, so no world position is written out by hand.
constexpr uint32_t kCamera = 0x82E27EA0;
constexpr uint32_t kViewProjection = 0x839BC250;
constexpr uint32_t kEye = 0x839BC290, kLookAt = 0x839BC2A0;
constexpr uint32_t kNear = 0x839BC2DC, kFar = 0x839BC2E0;
constexpr uint32_t kMax = 0x82B8CE50, kMin = 0x82B8CE54;
constexpr uint32_t kCount = 0x82B8CDAC;
constexpr uint32_t kQuads = 0x834567E0;
constexpr float kNearValue = 0.5f, kFarValue = 10.0f;

class VolumeSliceGeometryTest : public velra::test::RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    put_f32(0x8228BBA8, 0.9f);   // T
    put_f32(0x823EBE1C, 1.0f);   // S
    put_f32(0x823EB93C, 0.25f);  // E
    put_identity(kCamera + 128);
    put_identity(kCamera + 192);
    // Viewer depth w = z + 2: the light frustum (the clip cube with V = P =
    // identity) spans w from 2 (z = 0) to 3 (z = 1).
    put_identity(kViewProjection);
    // Row 2, column 3 feeds z into w, and row 3, column 3 supplies the constant 2. With row
    // vectors the point (0, 0, 1, 1) gets w = 1 + 2 = 3, while x, y and z pass through unchanged.
    put_f32(kViewProjection + 4 * (2 * 4 + 3), 1.0f);
    put_f32(kViewProjection + 4 * (3 * 4 + 3), 2.0f);
    put_f32(kNear, kNearValue);
    put_f32(kFar, kFarValue);
    directions({0, 0, 1}, {0, 0, 1});
  }
  void put_identity(uint32_t at) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(at + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  }
  // Light direction L2 - L1 and viewing direction look-at - eye.
  void directions(std::array<float, 3> light, std::array<float, 3> view) {
    // The start points are 1 and 2, not the origin, so a routine that used one end point instead
    // of the difference would fail: light {0, 0, 1} is stored as (1, 1, 1) and (1, 1, 2).
    for (uint32_t i = 0; i < 3; ++i) {
      put_f32(kCamera + 16 + 4 * i, 1.0f);
      put_f32(kCamera + 28 + 4 * i, 1.0f + light[i]);
      put_f32(kEye + 4 * i, 2.0f);
      put_f32(kLookAt + 4 * i, 2.0f + view[i]);
    }
  }
  void slices(uint32_t most, uint32_t least) {
    put_u32(kMax, most);
    put_u32(kMin, least);
  }
  void run() { sub_825481A8(ctx, base); }
  // Corner c of quad i taken back through C: its clip-space position.
  std::array<float, 4> clip_corner(uint32_t i, uint32_t c) const {
    std::array<float, 4> out{};
    for (uint32_t col = 0; col < 4; ++col) {
      float sum = 0;
      for (uint32_t k = 0; k < 4; ++k) {
        // A row vector times the matrix: coordinate k of the corner scales matrix row k. Quads are
        // 64 bytes apart and corners 16, so corner 2 of quad 1 starts at byte 96.
        sum += f32(kQuads + 64 * i + 16 * c + 4 * k) * f32(kViewProjection + 16 * k + 4 * col);
      }
      out[col] = sum;
    }
    return out;
  }
};

// The expected count is least + |cos| x (most - least), cut to an integer and held to 200: at 45
// degrees 22.6 becomes 22, giving 30. Views of length 3 show that length does not matter, and a
// zero vector, which has no angle, yields the minimum.
TEST_F(VolumeSliceGeometryTest, SliceCountFollowsTheAngleBetweenTheCameras) {
  struct Case {
    const char* name;
    std::array<float, 3> light, view;
    uint32_t most, least, expected;
  };
  const Case cases[] = {
      {"same direction", {0, 0, 1}, {0, 0, 3}, 40, 8, 40},
      {"opposite direction", {0, 0, 1}, {0, 0, -3}, 40, 8, 40},
      {"perpendicular", {1, 0, 0}, {0, 0, 3}, 40, 8, 8},
      {"45 degrees", {0, 0, 1}, {0, 1, 1}, 40, 8, 8 + 22},  // 32 x 0.7071
      {"equal bounds", {0, 0, 1}, {0, 1, 1}, 12, 12, 12},
      {"zero direction", {0, 0, 0}, {0, 0, 3}, 40, 8, 8},
      {"held to the array", {0, 0, 1}, {0, 0, 3}, 300, 8, 200},
      {"minimum above the array", {1, 0, 0}, {0, 0, 3}, 300, 250, 200},
  };
  for (const Case& c : cases) {
    directions(c.light, c.view);
    slices(c.most, c.least);
    run();
    EXPECT_EQ(u32(kCount), c.expected) << c.name;
  }
}

TEST_F(VolumeSliceGeometryTest, SlicesRunFarToNearAcrossTheFrustumsDepthRange) {
  slices(4, 4);
  put_f32(kQuads + 64 * 4, 7.0f);  // past the count: left alone
  run();
  ASSERT_EQ(u32(kCount), 4u);
  const float scale = kFarValue / (kFarValue - kNearValue);
  for (uint32_t i = 0; i < 4; ++i) {
    // The four depths are 3, 2.75, 2.5 and 2.25: the first slice lies on the farthest depth, and
    // none lies on the nearest.
    const float w = (4.0f - i) / 4.0f + 2.0f;  // D = 1, wmin = 2
    const float z = (w - kNearValue) * scale;
    // Clockwise from the top left. Scaled by w, the corners land on -1 and 1 after the divide, so
    // each quad fills the view whatever its depth.
    const float signs[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (uint32_t c = 0; c < 4; ++c) {
      const auto p = clip_corner(i, c);
      EXPECT_NEAR(p[0], signs[c][0] * w, 1e-4) << "quad " << i << " corner " << c;
      EXPECT_NEAR(p[1], signs[c][1] * w, 1e-4) << "quad " << i << " corner " << c;
      EXPECT_NEAR(p[2], z, 1e-4) << "quad " << i;
      EXPECT_NEAR(p[3], w, 1e-4) << "quad " << i;
    }
  }
  EXPECT_EQ(f32(kQuads + 64 * 4), 7.0f);
}

TEST_F(VolumeSliceGeometryTest, AFrustumInOneViewerDepthPutsEverySliceThere) {
  put_identity(kViewProjection);  // every corner at w = 1: D = 0
  slices(3, 3);
  run();
  ASSERT_EQ(u32(kCount), 3u);
  // An identity matrix makes world and clip positions equal, so the stored floats are compared
  // directly; z is 0.5 x 10 / 9.5, about 0.526.
  const float z = (1.0f - kNearValue) * kFarValue / (kFarValue - kNearValue);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f32(kQuads + 64 * i + 0), -1.0f);
    EXPECT_EQ(f32(kQuads + 64 * i + 4), 1.0f);
    EXPECT_FLOAT_EQ(f32(kQuads + 64 * i + 8), z);
    EXPECT_EQ(f32(kQuads + 64 * i + 12), 1.0f) << "at wmin";
  }
}

TEST_F(VolumeSliceGeometryTest, NoSlicesWriteNoQuad) {
  slices(0, 0);
  put_f32(kQuads, 9.0f);
  run();
  EXPECT_EQ(u32(kCount), 0u);
  EXPECT_EQ(f32(kQuads), 9.0f) << "the array keeps the previous quads";
}

// A result of 1 places the first record after the second, so the one holding 1.0 follows the one
// holding 2.0. Equal keys give -1 and not 0, so the result cannot be used to detect a tie.
TEST_F(VolumeSliceGeometryTest, ComparisonSortsByTheFourthFloatLargestFirst) {
  const uint32_t a = 0x83230000, b = 0x83230010;
  put_f32(a + 12, 1.0f);
  put_f32(b + 12, 2.0f);
  for (auto [first, second, expected] :
       {std::tuple{a, b, 1}, std::tuple{b, a, -1}, std::tuple{a, a, -1}}) {
    ctx.r3 = first;
    ctx.r4 = second;
    sub_82548A00(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), expected);
  }
}

}  // namespace
