// The off-screen character camera stage: the camera from the view object or
// the framing of the two kept positions, the projection and view-projection
// it stores, the scene camera record it rebuilds, the 1024 x 1024 redirect
// with its render states, the effect's own draw and the published matrices.
#include <cmath>

#include "offscreen_pass_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using namespace platform::d3d;

constexpr uint32_t kEffect = 0x82E28200;
constexpr uint32_t kView = 0x83238000;
constexpr uint32_t kTable = 0x83238400;
constexpr uint32_t kDrawMethod = 0x82410800;
constexpr uint32_t kColour = 0x83239000, kDepth = 0x8323A000;
constexpr uint32_t kPlayer = 0x839BC0F0;

class CharacterCameraPassTest : public OffscreenPassTest {
 protected:
  void SetUp() override {
    OffscreenPassTest::SetUp();
    place_scalar_sine_cosine(base);
    put_u32(kEffect, kTable);
    put_u32(kEffect + 16, kDepth);
    put_u32(kEffect + 20, kColour);
    put_u32(kTable + 36, kDrawMethod);
    fake(kDrawMethod, [this](PPCContext& c, uint8_t*) {
      drawn_with = guest::r32(c.r4);
      states_at_draw = states.size();
    });
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x823EB99C, 0.5f);
    put_f32(0x82200B40, -1.0f);  // no lower limit on the framing distance
    put_f64(0x823EB870, 1.0);
    put_f64(0x823EB9A0, 0.125);
    put_f64(0x823EB800, 0.75);
    put_u32(kPlayer + 968, 9);         // no current slot
    put_f32(kView + 40, 3.14159265f);  // a = pi/2: s = cos / sin ~ 0
    put_f32(kView + 44, 1.0f);
    put_f32(kView + 48, 3.0f);
  }
  void put_f64(uint32_t at, double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    put_u32(at, static_cast<uint32_t>(bits >> 32));
    put_u32(at + 4, static_cast<uint32_t>(bits));
  }
  void put_point(uint32_t at, float x, float y, float z) {
    put_f32(at, x);
    put_f32(at + 4, y);
    put_f32(at + 8, z);
  }
  void run() {
    ctx.r3 = kEffect;
    ctx.r4 = kView;
    sub_8254F378(ctx, base);
  }
  // The scene camera record the stage rebuilt, and the one the look-at
  // builder makes of the expected eye and target (no current slot: no roll;
  // lens factor K1).
  std::vector<uint8_t> camera() const { return bytes(kPlayer + 512, 56); }
  std::vector<uint8_t> expected_camera(const Lanes& eye, const Lanes& target) {
    return look_at_record(eye, target, 0.0f, f32(0x82063DE0));
  }
  uint32_t drawn_with = 0;
  size_t states_at_draw = 0;
};

TEST_F(CharacterCameraPassTest, GivenEyeAndTargetDriveEveryMatrix) {
  put_u32(kView + 12, 1);
  put_point(kView + 16, 0, 0, -5);
  put_point(kView + 28, 0, 0, 0);
  run();
  EXPECT_EQ(camera(), expected_camera({0, 0, -5, 0}, {0, 0, 0, 0}));
  EXPECT_EQ(f32(kPlayer + 512 + 8), -5.0f) << "the record sits at the eye";

  // Looking along +z from z = -5: the view matrix is the identity moved by 5.
  const std::vector<float> view{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
  EXPECT_EQ(matrix(kView + 128), view);
  const auto projection = matrix(kView + 192);
  const float s = std::cos(3.14159265f * 0.5f) / std::sin(3.14159265f * 0.5f);
  EXPECT_NEAR(projection[0], s, 1e-6);
  EXPECT_EQ(projection[0], projection[5]);
  EXPECT_EQ(projection[10], 1.5f);
  EXPECT_EQ(projection[11], 1.0f);
  EXPECT_EQ(projection[14], -1.5f);
  EXPECT_EQ(projection[15], 0.0f);
  const auto vp = matrix(kView + 64);
  EXPECT_EQ(vp[14], 5.0f * 1.5f - 1.5f);
  EXPECT_EQ(vp[15], 5.0f);
  EXPECT_EQ(matrix(0x83DC5D40 + 2672), vp);

  EXPECT_EQ(last_target(), kColour);
  EXPECT_EQ(viewport(), (std::vector<uint32_t>{0, 0, 1024, 1024, 0, 0x3F800000}));
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(kEffect + 32 + 4 * i), before_[i]);
  EXPECT_EQ(states, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {60, 1}, {40, 1}, {48, 1}, {80, 0}, {72, 6}, {76, 0}}));
  EXPECT_EQ(drawn_with, kView);
  EXPECT_EQ(states_at_draw, 6u);
}

TEST_F(CharacterCameraPassTest, FramingLooksAtTheMidPointOrTheSceneTarget) {
  put_u32(kView + 12, 0);
  put_point(0x833B53C0, 2, 0, 4);
  put_point(0x833B5BC0, 2, 0, 4);  // no spread: t = 0 stays
  put_point(0x82E2DD60, 0, 0, -8);
  put_point(kPlayer + 432, 7, 8, 9);
  struct Case {
    uint8_t mode;
    Lanes eye, target;
  } cases[] = {{1, {2, 0, 4, 0}, {2, 0.75f, 4, 0}}, {0, {2, 0, 4, 0}, {7, 8, 9, 0}}};
  for (const Case& c : cases) {
    reached.clear();
    put_u32(0x833B4C68, static_cast<uint32_t>(c.mode) << 24);
    run();
    EXPECT_EQ(camera(), expected_camera(c.eye, c.target)) << int(c.mode);
  }

  // Spread 8 along x: t = 4 is above one and becomes the far double 1; a
  // raised position lifts the eye by |y1 + y2| / 2.
  reached.clear();
  put_u32(0x833B4C68, 0);
  put_point(0x833B53C0, 6, 2, 4);
  put_point(0x833B5BC0, -2, 4, 4);
  run();
  EXPECT_EQ(camera(), expected_camera({2, 3, -4, 0}, {7, 8, 9, 0}));

  // A lower limit at or above t selects the near double.
  reached.clear();
  put_f32(0x82200B40, 2.0f);
  run();
  EXPECT_EQ(camera(), expected_camera({2, 3, 3, 0}, {7, 8, 9, 0}));
}

}  // namespace
}  // namespace velra::test
