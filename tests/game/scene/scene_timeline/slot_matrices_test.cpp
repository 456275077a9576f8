// Camera matrices of a slot: the look-at view, the perspective projection,
// their product, the aspect ratio choice and the look-at camera record.
#include "slot_camera_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

class SlotMatricesTest : public SlotCameraTest {
 protected:
  void SetUp() override {
    SlotCameraTest::SetUp();
    place_scalar_sine_cosine(base);
  }
  static constexpr uint32_t kOut = 0x83E10000;

  // p x M for the matrix at a, p = (x, y, z, 1).
  std::array<float, 4> transform(uint32_t a, float x, float y, float z) const {
    std::array<float, 4> r{};
    const float p[4] = {x, y, z, 1.0f};
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) r[j] += p[i] * f32(a + 16 * i + 4 * j);
    return r;
  }
  void view(float ex, float ey, float ez, float tx, float ty, float tz, float roll) {
    ctx.r3 = kOut;
    set_v(1, ex, ey, ez);
    set_v(2, tx, ty, tz);
    ctx.f1 = roll;
    sub_824199B0(ctx, base);
  }
};

TEST_F(SlotMatricesTest, ViewPutsTheEyeAtTheOriginAndTheTargetAhead) {
  struct Case {
    float eye[3], target[3], roll;
  } cases[] = {
      {{0, 0, 5}, {0, 0, 0}, 0.0f},
      {{3, 2, -4}, {1, 1, 1}, 0.0f},
      {{-2, 6, 1}, {4, 0, 2}, 0.7f},
  };
  for (const Case& c : cases) {
    view(c.eye[0], c.eye[1], c.eye[2], c.target[0], c.target[1], c.target[2], c.roll);
    const float dx = c.target[0] - c.eye[0], dy = c.target[1] - c.eye[1],
                dz = c.target[2] - c.eye[2];
    const auto e = transform(kOut, c.eye[0], c.eye[1], c.eye[2]);
    const auto t = transform(kOut, c.target[0], c.target[1], c.target[2]);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(e[j], 0.0f, 1e-5) << j;
    EXPECT_NEAR(t[0], 0.0f, 1e-5);
    EXPECT_NEAR(t[1], 0.0f, 1e-5);
    EXPECT_NEAR(t[2], std::sqrt(dx * dx + dy * dy + dz * dz), 1e-5) << "ahead on +z";
    EXPECT_EQ(f32(kOut + 60), 1.0f);
  }
  // Without roll, a point above the target is up in view space and one to
  // the eye's right (looking down -z from +z) is on +x.
  view(0, 0, 5, 0, 0, 0, 0.0f);
  EXPECT_NEAR(transform(kOut, 0, 1, 0)[1], 1.0f, 1e-6);
  EXPECT_NEAR(transform(kOut, 1, 0, 0)[0], 1.0f, 1e-6);
  // A quarter-turn roll turns up into a side.
  view(0, 0, 5, 0, 0, 0, kPi / 2);
  EXPECT_NEAR(std::fabs(transform(kOut, 0, 1, 0)[0]), 1.0f, 1e-6);
}

TEST_F(SlotMatricesTest, ProjectionElements) {
  ctx.r3 = kOut;
  set_v(1, 0.25f, 0.5f, 9.0f, 9.0f);
  set_v(2, 2.0f, 3.0f, 4.0f, 9.0f);
  ctx.f1 = 1.0;   // t = tan(0.5)
  ctx.f2 = 1.5;   // aspect
  ctx.f3 = 1.0;   // near
  ctx.f4 = 11.0;  // far
  sub_82419DF0(ctx, base);
  const float t = std::tan(0.5f), q = 11.0f / 10.0f;
  const float expected[16] = {2.0f / (t * 1.5f), 0,    0, 0, 0,  3.0f / t, 0, 0, 0.25f, -0.5f,
                              4.0f * q,          1.0f, 0, 0, -q, 0};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(f32(kOut + 4 * i), expected[i], 1e-5) << i;
}

TEST_F(SlotMatricesTest, SlotPublishesViewProjectionProductAndRecord) {
  // The game's aspect ratio unless either render-context word is set; the
  // camera record gets the same choice (its field of view is fov x aspect).
  put_f32(0x82E71AB4, 1.25f);
  put_f32(0x823EBBCC, 2.0f);
  struct Case {
    uint32_t word1, word2;
    float aspect;
  } cases[] = {{0, 0, 1.25f}, {1, 0, 2.0f}, {0, 1, 2.0f}};
  for (const Case& c : cases) {
    put_u32(0x83DC5398, c.word1);
    put_u32(0x83DC539C, c.word2);
    auto& s = record(0);
    s.camera.eye = {0.0f, 3.0f, 4.0f, 1.0f};
    s.camera.target = {0.0f, 0.0f, 0.0f, 1.0f};
    s.camera.fieldOfView = 0.8f;
    s.camera.roll = 0.0f;
    s.auxiliary = {0.0f, 0.0f, 0.0f, 0.0f};
    s.projection_scale = {1.0f, 1.0f, 1.0f, 0.0f};
    s.blend_a = 2.0f;
    s.blend_b = 50.0f;
    ctx.r3 = slot(0);
    sub_8241AF08(ctx, base);

    EXPECT_NEAR(s.camera.distance, 5.0f, 1e-6) << "orbit derived first";
    const float t = std::tan(0.4f);
    EXPECT_NEAR(f32(slot(0) + 576), 1.0f / (t * c.aspect), 1e-5) << c.aspect;
    // +640 = view x projection.
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        float sum = 0;
        for (int k = 0; k < 4; ++k)
          sum += f32(slot(0) + 512 + 16 * i + 4 * k) * f32(slot(0) + 576 + 16 * k + 4 * j);
        EXPECT_NEAR(f32(slot(0) + 640 + 16 * i + 4 * j), sum, 1e-5) << i << j;
      }
    }
    const uint32_t camera = slot(0) + 752;
    EXPECT_EQ(f32(camera + 4), 3.0f) << "eye position";
    const float slope = std::tan(0.5f * 0.8f * c.aspect);
    EXPECT_NEAR(f32(camera + 32), slope, 1e-5);
    EXPECT_NEAR(f32(camera + 40), slope / c.aspect, 1e-5);
    EXPECT_EQ(f32(camera + 48), 2.0f);
    EXPECT_EQ(f32(camera + 52), 50.0f);
  }
}

TEST_F(SlotMatricesTest, LookAtRecordOrientationFollowsTheEye) {
  // Eye on the target's +x side: yaw a quarter turn about Y; no pitch or roll.
  ctx.r3 = kOut;
  set_v(1, 5.0f, 0.0f, 0.0f, 1.0f);
  set_v(2, 0.0f, 0.0f, 0.0f, 1.0f);
  ctx.f1 = 1.0;
  ctx.f2 = 0.0;
  ctx.f3 = 1.0;
  ctx.f4 = 3.0;
  ctx.f5 = 4.0;
  sub_82419F68(ctx, base);
  EXPECT_EQ(f32(kOut), 5.0f);
  EXPECT_NEAR(f32(kOut + 16), 0.0f, 1e-6);
  EXPECT_NEAR(std::fabs(f32(kOut + 20)), std::sqrt(0.5f), 1e-6);
  EXPECT_NEAR(f32(kOut + 24), 0.0f, 1e-6);
  EXPECT_NEAR(std::fabs(f32(kOut + 28)), std::sqrt(0.5f), 1e-6);
  EXPECT_NEAR(f32(kOut + 32), std::tan(0.5f), 1e-6);
  EXPECT_EQ(f32(kOut + 48), 3.0f);
  EXPECT_EQ(f32(kOut + 52), 4.0f);
}

}  // namespace
}  // namespace velra::test
