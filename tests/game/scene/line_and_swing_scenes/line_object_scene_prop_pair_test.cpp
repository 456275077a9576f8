// The line-object scene's camera-facing prop pair: the two matrices of each
// prop from its place, the camera angles and the camera position (the
// facing one pulled towards the camera, not when the camera stands on the
// prop), the flip-books stepping and wrapping only unpaused in cut 98, and
// the late draw taking the farther prop first (prop 0 at equal distances)
// with item 5 drawn once for each prop.
#include <bit>

#include "line_object_scene_calls.h"

namespace velra::test {
namespace {

constexpr uint32_t kItemTable = 0x83E48000;
constexpr uint32_t kTurned = 0x83C8DB20, kFacing = 0x83C91920;

class LineObjectPropPairTest : public LineObjectCallsFixture {
 protected:
  void put_vec(uint32_t a, float x, float y, float z) {
    put_f32(a, x);
    put_f32(a + 4, y);
    put_f32(a + 8, z);
    put_f32(a + 12, 0.0f);
  }
  float m(uint32_t matrix, int r, int c) { return f32(matrix + 16 * r + 4 * c); }
};

TEST_F(LineObjectPropPairTest, LateDrawTakesTheFartherPropFirstAndItemFiveForEach) {
  for (uint32_t i = 0; i < 6; ++i) put_u32(item(i), kItemTable);
  for (uint32_t k = 0; k < 2; ++k) {
    put_f32(kTurned + 64 * k, 100.0f + k);
    put_f32(kFacing + 64 * k, 200.0f + k);
  }
  slot(kItemTable, 8, "matrix", false, [this](PPCContext& c, uint8_t*) {
    const uint32_t high = static_cast<uint32_t>(c.r4 >> 32);
    calls.back() += fmt::format(" {}", std::bit_cast<float>(high));
  });
  fake(0x825B4458, [this](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r5), 0u);
    calls.push_back(fmt::format("draw {:X} pass {}", guest::r32(c.r3), u16(guest::r32(c.r3) + 8)));
  });
  const auto expect_order = [this](uint32_t first, uint32_t second) {
    std::vector<std::string> expected;
    for (uint32_t n = 0; n < 2; ++n) {
      const uint32_t k = n == 0 ? first : second;
      expected.push_back(fmt::format("matrix {:X} {}", item(2 + n), 100 + k));
      expected.push_back(fmt::format("draw {:X} pass 2", item(2 + n)));
      expected.push_back(fmt::format("matrix {:X} {}", item(5), 200 + k));
      expected.push_back(fmt::format("draw {:X} pass 2", item(5)));
    }
    EXPECT_EQ(calls, expected);
  };
  put_vec(0x83C9B770, 10, 0, 0);
  put_vec(0x83C9B780, -10, 0, 0);
  put_vec(0x839BC290, 0, 3, 0);
  ctx.r4 = kScene;
  sub_82624C90(ctx, base);
  expect_order(0, 1);

  calls.clear();
  put_vec(0x839BC290, 9, 0, 0);  // prop 1 is farther
  ctx.r4 = kScene;
  sub_82624C90(ctx, base);
  expect_order(1, 0);
}

TEST_F(LineObjectPropPairTest, MatricesFollowTheCameraAndFlipbooksStepInCutNinetyEight) {
  std::vector<float> angles;
  for (const uint32_t builder : {0x82417988u, 0x82417A58u}) {
    fake(builder, [this, &angles](PPCContext& c, uint8_t*) {
      angles.push_back(static_cast<float>(c.f1));
      for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t col = 0; col < 4; ++col)
          put_f32(guest::r32(c.r3) + 16 * r + 4 * col, r == col ? 1.0f : 0.0f);
    });
  }
  put_f32(0x839BC410, 0.25f);  // pitch
  put_f32(0x839BC414, 0.5f);   // yaw
  put_vec(0x83C9B6C0, 2, 3, 4);
  put_vec(0x83C9B6D0, 1, 1, 1);
  put_vec(0x83C9B770, 1, 1, 1);
  put_vec(0x83C9B780, 1, 1, 5);  // the camera stands on prop 1
  put_vec(0x839BC290, 1, 1, 5);
  put_vec(0x83C9ABC0, 1, 1, 1);
  put_vec(0x83C921C0, 0, 10, 0);
  put_f32(0x820BD90C, 2.0f);
  // Two flip-books of three frames: record 0 at its last frame.
  for (uint32_t j = 0; j < 2; ++j) {
    const uint32_t r = 0x82B78000 + 32 * j;
    put_u32(r, 0x83E49000);
    put_u32(r + 4, 3);
    put_u32(r + 28, j == 0 ? 2 : 0);
  }
  put_u32(kScene + 40, 0);
  cut(1, 98);
  ctx.r3 = kScene;
  sub_82624E98(ctx, base);
  EXPECT_EQ(angles, (std::vector<float>{0.5f, -0.25f, 0.5f, -0.25f}));
  const float turned[4][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 1, 1, 1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m(kTurned, r, c), turned[r][c]) << r << c;
  EXPECT_EQ(m(kFacing, 3, 0), 1.0f);
  EXPECT_EQ(m(kFacing, 3, 1), 11.0f);
  EXPECT_EQ(m(kFacing, 3, 2), 3.0f) << "pulled 2 towards the camera";
  EXPECT_EQ(m(kFacing + 64, 3, 2), 5.0f) << "no pull with the camera on the prop";
  EXPECT_EQ(u32(0x82B78000 + 28), 0u) << "the last frame wraps";
  EXPECT_EQ(u32(0x82B78020 + 28), 1u);

  for (const auto& [pause, number] : {std::pair{1u, uint16_t{98}}, {0u, uint16_t{97}}}) {
    put_u32(0x82E2DD3C, pause);
    cut(1, number);
    ctx.r3 = kScene;
    sub_82624E98(ctx, base);
    EXPECT_EQ(u32(0x82B78020 + 28), 1u) << pause << " " << number;
  }
}

}  // namespace
}  // namespace velra::test
