// The hull waterline items: a quad placed with the racer's pose, its corners
// ordered by height, and the segment where it meets the water, back to front.
#include <array>

#include "effect_stage_fixture.h"

namespace velra::test {
namespace {

using Matrix = std::array<std::array<double, 4>, 4>;

Matrix product(const Matrix& a, const Matrix& b) {
  Matrix p{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) p[i][j] += a[i][k] * b[k][j];
  return p;
}
Matrix translation(double x, double y, double z) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

class HullWaterlineItemTest : public EffectStageFixture {
 protected:
  static constexpr uint32_t kItem = 13;

  void SetUp() override {
    EffectStageFixture::SetUp();
    prepare_record();
    put_f32(0x823EB9AC, 0.001f);  // item angle units to radians
    // The rotation builders' series: sine r, cosine 1 - r^2 / 2.
    put_f32(0x820502A0, 1.0f);
    put_f32(0x820502D0, 1.0f);
    put_f32(0x820502D0 + 4, -0.5f);
    // The racer: no rotation, at (100, 0, 200).
    const float rotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (uint32_t k = 0; k < 16; ++k) record().rotation[k] = rotation[k];
    put_vec(record_address() + 16, 100, 0, 200, 1);
    // A quad whose corners are, by height, 2, 3, 0, 1.
    put_corner(0, 0.5f, -2);
    put_corner(1, 1.5f, 2);
    put_corner(2, -1, -2);
    put_corner(3, -0.5f, 2);
    put_vec(item() + 272, 0, 0, 0, 7);
    put_vec(item() + 288, 0, 0, 0, 8);
  }
  uint32_t item() const { return effect_item_address(kItem); }
  void put_corner(uint32_t c, float y, float z) { put_vec(item() + 64 + 16 * c, 1, y, z, 1); }
  void run(float height) {
    place_flat_water(base, 0, height);
    step();
  }
  void step() {
    ctx.r3 = record_address();
    ctx.r4 = item();
    ctx.r5 = kItem;
    sub_8264DB80(ctx, base);
  }
};

TEST_F(HullWaterlineItemTest, SegmentEndsFollowHowManyCornersAreUnder) {
  struct Case {
    float height;
    int32_t under;
    float start[3], end[3];
  };
  // Corners by height: s0 (1, -1, -2), s1 (1, -0.5, 2), s2 (1, 0.5, -2),
  // s3 (1, 1.5, 2), plus the racer's position; forward is +z.
  const Case cases[] = {
      {-2.0f, 0, {101, -0.25f, 198}, {101, 0.5f, 202}},  // edge middles s0-s2, s1-s3
      {2.0f, 4, {101, -0.25f, 198}, {101, 0.5f, 202}},
      // s1-s0 and s2-s0 cross; the segment runs backwards and is turned.
      {-0.75f, 1, {101, -0.75f, 198}, {101, -0.75f, 200}},
      {0.0f, 2, {101, 0, 198}, {101, 0, 202}},
      // A corner at the surface is not under it.
      {0.5f, 2, {101, 0.5f, 198}, {101, 0.5f, 202}},
      {1.0f, 3, {101, 1, 200}, {101, 1, 202}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    run(c.height);
    const JetEffectItem& it = effect_item(base, kItem);
    EXPECT_EQ(it.submerged, c.under);
    EXPECT_EQ(it.water_height, c.height);
    expect_vec(item() + 272, c.start[0], c.start[1], c.start[2], f32(item() + 272 + 12));
    expect_vec(item() + 288, c.end[0], c.end[1], c.end[2], f32(item() + 288 + 12));
  }
  // The middle of the lowest and highest corner, where the water is asked:
  // surface 0 answers 2 there from buffer 1 (the water's buffer index is 0),
  // -2 everywhere else.
  expect_vec(item() + 160, 101, 0.25f, 200, 1);
  place_water_point(base, 0, 1, 101.0f, 200.0f, 2.0f, -2.0f);
  step();
  EXPECT_EQ(effect_item(base, kItem).water_height, 2.0f);
  EXPECT_EQ(effect_item(base, kItem).submerged, 4);
  const JetEffectItem& it = effect_item(base, kItem);
  const uint32_t sorted[4] = {item() + 32, item() + 48, item(), item() + 16};
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(it.by_height[k], sorted[k]);
  expect_vec(item() + 32, 101, -1, 198, 1);  // world corner 2
}

TEST_F(HullWaterlineItemTest, CrossingsKeepTheirW) {
  run(0.0f);  // both crossings, turned: the start was written as the end
  EXPECT_EQ(f32(item() + 272 + 12), 8.0f);
  EXPECT_EQ(f32(item() + 288 + 12), 7.0f);
  run(-2.0f);  // edge middles: all four lanes
  EXPECT_EQ(f32(item() + 272 + 12), 1.0f);
}

TEST_F(HullWaterlineItemTest, EdgesTooFlatToCrossFallBackToTheTwoLowestCorners) {
  // s0 (y 0) and s1 (y 0.0005) within epsilon; only s0 under: the first
  // pair falls back, the second (s2-s0) still crosses and gives the end.
  put_corner(0, 0.0005f, 2);
  put_corner(1, 1.0f, -2);
  put_corner(2, 0.0f, -2);
  put_corner(3, 2.0f, 2);
  run(0.0002f);
  EXPECT_EQ(effect_item(base, kItem).submerged, 1);
  expect_vec(item() + 272, 101, 0, 198, 1);  // s0
  EXPECT_EQ(f32(item() + 288), 101.0f);
  EXPECT_NEAR(f32(item() + 292), 0.0002f, 1e-6);
  EXPECT_EQ(f32(item() + 296), 198.0f);
  EXPECT_EQ(f32(item() + 300), 1.0f);  // s1's w
  // Only s3 above and s3 - s2 within epsilon: both ends are s0 and s1.
  put_corner(1, 1.0f, -2);
  put_corner(3, 1.0005f, 2);
  run(1.0002f);
  EXPECT_EQ(effect_item(base, kItem).submerged, 3);
  expect_vec(item() + 272, 101, 0, 198, 1);
  expect_vec(item() + 288, 101, 0.0005f, 202, 1);
}

TEST_F(HullWaterlineItemTest, ForwardAxisDecidesWhichEndComesFirst) {
  // Racer turned half a turn about y: forward is -z.
  const float rotation[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
  for (uint32_t k = 0; k < 16; ++k) record().rotation[k] = rotation[k];
  run(0.0f);
  expect_vec(item() + 272, 99, 0, 202, f32(item() + 272 + 12));
  expect_vec(item() + 288, 99, 0, 198, f32(item() + 288 + 12));
  // A segment across the forward axis (dot product 0) is not turned.
  put_corner(0, 0.5f, 0);
  put_corner(1, 1.5f, 0);
  put_corner(2, -1, 0);
  put_corner(3, -0.5f, 0);
  put_vec(item() + 64, 2, 0.5f, 0, 1);
  put_vec(item() + 80, 1, 1.5f, 0, 1);
  put_vec(item() + 96, 2, -1, 0, 1);
  run(0.0f);
  expect_vec(item() + 272, 99, 0, 200, f32(item() + 272 + 12));
  expect_vec(item() + 288, 98, 0, 200, f32(item() + 288 + 12));
}

TEST_F(HullWaterlineItemTest, ItemMatrixIsAnglesThenOffsetThenRacerPose) {
  JetEffectItem& it = effect_item(base, kItem);
  it.roll = 300;  // 0.3 rad about z
  it.yaw = -200;  // -0.2 rad about y
  put_vec(item() + 176, 0.5f, 0.25f, -1, 1);
  const float yaw = 0.6f, c = 1 - yaw * yaw / 2, s = yaw;  // the series' rotation
  const float rotation[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
  for (uint32_t k = 0; k < 16; ++k) record().rotation[k] = rotation[k];
  run(-10.0f);

  auto builder = [&](PPCFunc* routine, float a) {
    constexpr uint32_t kScratch = 0x40300000;
    ctx.r3 = kScratch;
    ctx.f1 = a;
    routine(ctx, base);
    Matrix m;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] = f32(kScratch + 16 * i + 4 * j);
    return m;
  };
  Matrix rot;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) rot[i][j] = rotation[4 * i + j];
  const Matrix m =
      product(product(product(product(builder(sub_82417A58, -0.2f), builder(sub_82417B28, 0.3f)),
                              translation(0.5, 0.25, -1)),
                      rot),
              translation(100, 0, 200));
  for (uint32_t corner = 0; corner < 4; ++corner) {
    SCOPED_TRACE(corner);
    double p[4] = {f32(item() + 64 + 16 * corner), f32(item() + 68 + 16 * corner),
                   f32(item() + 72 + 16 * corner), 1};
    for (int j = 0; j < 4; ++j) {
      const double expected = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
      EXPECT_NEAR(f32(item() + 16 * corner + 4 * j), expected, 1e-4) << j;
    }
  }
}

}  // namespace
}  // namespace velra::test
