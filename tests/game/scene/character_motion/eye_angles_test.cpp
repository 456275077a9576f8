// Eye angles towards the gaze target in head space, and the eye range polygon
// that keeps each eye's (pitch, yaw) inside the model's limits.
#include <cmath>

#include "eye_range_fixture.h"
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kGaze = 0x8342D200 + 112 * 2;  // character 2's GazeRecord
constexpr uint32_t kCharacter = 2;
constexpr uint8_t kId = 5;
constexpr uint32_t kOffsets = 0x83E00000;  // fixture BoneOffsetTable
constexpr uint32_t kPolygon = 0x83E00400;  // fixture range polygon
constexpr float kBehindDepth = 0.25f;

class EyeAnglesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f64(0x823EB800, kBehindDepth);
    put_f32(0x821CE4A4, 2.0f);
    put_u8(0x833B4C68, 0);
    put_u8(0x833B8520 + 152 * kCharacter + 1, kId);
    put_u32(0x82BE3020 + 4 * kId, kOffsets);
    put_u32(0x82E6E920 + 4 * kId, 0);
    // Eye 17 to the left, eye 16 to the right of the head's origin.
    put_eye(17, 0.5f, 0.0f, 0.0f);
    put_eye(16, -0.5f, 0.0f, 0.0f);
    // The head bone is the identity: head space is world space.
    const uint32_t head = 0x833B5350 + 2048 * kCharacter;
    for (uint32_t i = 0; i < 16; ++i) put_f32(head + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  }
  void put_eye(uint32_t bone, float x, float y, float z) {
    put_f32(kOffsets + 16 * bone, x);
    put_f32(kOffsets + 16 * bone + 4, y);
    put_f32(kOffsets + 16 * bone + 8, z);
  }
  void aim(float x, float y, float z) {
    put_f32(kGaze, x);
    put_f32(kGaze + 4, y);
    put_f32(kGaze + 8, z);
    put_f32(kGaze + 12, 1.0f);
    ctx.r3 = kGaze;
    ctx.r4 = kCharacter;
    sub_82518C50(ctx, base);
  }
  void set_angles(float p17, float y17, float p16, float y16) {
    put_f32(kGaze + 52, p17);
    put_f32(kGaze + 60, y17);
    put_f32(kGaze + 56, p16);
    put_f32(kGaze + 64, y16);
  }
  void clamp() {
    ctx.r3 = kGaze;
    ctx.r4 = kCharacter;
    sub_82519728(ctx, base);
  }
  float at(uint32_t offset) { return f32(kGaze + offset); }
  void put_square(float r) {
    put_square_eye_range(base, kPolygon, r);
    put_u32(0x82E6E920 + 4 * kId, kPolygon);
  }
};

TEST_F(EyeAnglesTest, EachEyeAimsFromItsOwnPosition) {
  struct Case {
    float x, y, z;
  } cases[] = {{0.0f, 0.0f, 2.0f}, {1.0f, -1.0f, 3.0f}, {-2.0f, 0.5f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    aim(c.x, c.y, c.z);
    struct Eye {
      float ex;
      uint32_t pitch, yaw;
    } eyes[] = {{0.5f, 52, 60}, {-0.5f, 56, 64}};
    for (const Eye& e : eyes) {
      const float dx = c.x - e.ex;
      const float h = std::sqrt(dx * dx + c.z * c.z);
      EXPECT_NEAR(at(e.pitch), std::atan(-c.y / h), 1e-5f);
      EXPECT_NEAR(at(e.yaw), std::atan(dx / c.z), 1e-5f);
    }
  }
}

TEST_F(EyeAnglesTest, TargetBehindTheHeadTakesTheForwardDepthAndLooksStraight) {
  // Straight behind: at the forward depth eye 17 turns right (negative yaw),
  // eye 16 left; the eyes converge, so the yaws stand.
  aim(0.0f, 0.0f, -4.0f);
  EXPECT_NEAR(at(60), std::atan(-0.5f / kBehindDepth), 1e-5f);
  EXPECT_NEAR(at(64), std::atan(0.5f / kBehindDepth), 1e-5f);
  // Eyes that would diverge for a target behind the head look straight ahead.
  put_eye(17, -0.5f, 0.0f, 0.0f);
  put_eye(16, 0.5f, 0.0f, 0.0f);
  aim(0.0f, 1.0f, -4.0f);
  EXPECT_EQ(at(60), 0.0f);
  EXPECT_EQ(at(64), 0.0f);
  EXPECT_NEAR(at(52), std::atan(-1.0f / std::sqrt(0.25f + kBehindDepth * kBehindDepth)), 1e-5f);
  // The same diverging eyes for a target in front keep their yaws.
  aim(0.0f, 0.0f, 0.25f);
  EXPECT_GT(at(60), 0.0f);
  EXPECT_LT(at(64), 0.0f);
}

TEST_F(EyeAnglesTest, RangePolygonPullsOutsideAnglesOntoItsBorder) {
  put_square(0.5f);
  struct Case {
    const char* what;
    float in[4];  // pitch 17, yaw 17, pitch 16, yaw 16
    float want[4];
  } cases[] = {
      {"inside", {0.2f, -0.3f, -0.1f, 0.4f}, {0.2f, -0.3f, -0.1f, 0.4f}},
      {"outside along pitch", {1.0f, 0.0f, 0.0f, -2.0f}, {0.5f, 0.0f, 0.0f, -0.5f}},
      {"outside diagonally", {1.0f, 0.5f, -0.25f, 1.0f}, {0.5f, 0.25f, -0.125f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_angles(c.in[0], c.in[1], c.in[2], c.in[3]);
    clamp();
    EXPECT_NEAR(at(52), c.want[0], 1e-6f);
    EXPECT_NEAR(at(60), c.want[1], 1e-6f);
    EXPECT_NEAR(at(56), c.want[2], 1e-6f);
    EXPECT_NEAR(at(64), c.want[3], 1e-6f);
  }
  // Eye 17's yaw is tested mirrored: an asymmetric polygon clamps it at the
  // mirrored border.
  const float lopsided[9][2] = {{1, 1},  {1, 0},  {1, -0.25f}, {0, -0.25f}, {-1, -0.25f},
                                {-1, 0}, {-1, 1}, {0, 1},      {1, 1}};
  for (uint32_t k = 0; k < 9; ++k) {
    put_f32(kPolygon + 16 * k, lopsided[k][0]);
    put_f32(kPolygon + 16 * k + 4, lopsided[k][1]);
  }
  set_angles(0.0f, 0.5f, 0.0f, -0.5f);
  clamp();
  EXPECT_NEAR(at(60), 0.25f, 1e-6f);
  EXPECT_NEAR(at(64), -0.25f, 1e-6f);
}

TEST_F(EyeAnglesTest, RangeScaleAndMissingPolygon) {
  set_angles(1.0f, 0.0f, 0.0f, 3.0f);
  clamp();  // no polygon for this model
  EXPECT_EQ(at(52), 1.0f);
  EXPECT_EQ(at(64), 3.0f);
  put_square(0.5f);
  put_u8(0x833B4C68, 1);  // polygon doubled
  clamp();
  EXPECT_NEAR(at(52), 1.0f, 1e-6f);
  EXPECT_NEAR(at(64), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace velra::test
