// The eye controller and the eye bones: which of gaze script and gaze path
// moves the target, when the eye angles reach the pose, the jitter switch,
// and eye bones that look from each eye at the target, inside the eye range.
#include <array>
#include <cmath>
#include <numbers>

#include "eye_range_fixture.h"
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSlot = 1;
constexpr uint8_t kId = 7;
constexpr uint32_t kGaze = 0x8342D200 + 112 * kSlot;
constexpr uint32_t kPathState = 0x8342D3D0 + 32 * kSlot;
constexpr uint32_t kPathPoint = 0x8342D650 + 16 * kSlot;
constexpr uint32_t kBones = 0x833B5310 + 2048 * kSlot;
constexpr uint32_t kBody = 0x83E00000;     // fixture CharacterBody
constexpr uint32_t kOffsets = 0x83E00200;  // fixture BoneOffsetTable
constexpr uint32_t kPolygon = 0x83E00400;  // fixture eye range
constexpr uint32_t kPoints = 0x83E00600;   // fixture gaze script point table
constexpr uint32_t kPose = 0x83E00800;     // fixture PoseBlock
constexpr uint32_t kDefaultPath = 0x82BDDBE0;

using Vec3 = std::array<float, 3>;

class EyeControllerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f64(0x823EB800, 0.25);
    put_f32(0x820021E4, 1.0f);  // w of a translation matrix
    const float turns[4] = {std::numbers::pi_v<float>, std::numbers::pi_v<float> / 2,
                            std::numbers::pi_v<float> / 4, 3 * std::numbers::pi_v<float> / 4};
    for (uint32_t i = 0; i < 4; ++i) put_f32(0x823BD290 + 4 * i, turns[i]);
    put_f32(0x833B84CC, 1.0f);
    put_u8(0x833B8520 + 152 * kSlot + 1, kId);
    put_u32(0x82BE3020 + 4 * kId, kOffsets);
    put_u32(kBody + 40, kOffsets);
    put_u8(kBody + 398, kSlot);
    put_offset(17, {0.5f, 0.25f, 0.125f});
    put_offset(16, {-0.5f, 0.25f, 0.125f});
    // The head: turned a quarter about y and moved to (1, 2, 3).
    const float head[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 2, 3, 1};
    for (uint32_t i = 0; i < 16; ++i) put_f32(kBones + 64 + 4 * i, head[i]);
    for (uint32_t i = 0; i < 63; ++i) put_f32(kPose + 4 * i, -9.0f);
  }
  void put_offset(uint32_t bone, Vec3 e) {
    for (uint32_t i = 0; i < 3; ++i) put_f32(kOffsets + 16 * bone + 4 * i, e[i]);
  }
  // A loaded gaze script that has ended and rests on the world point p.
  void rest_on(Vec3 p) {
    for (uint32_t i = 0; i < 3; ++i) put_f32(kPoints + 12 + 4 * i, p[i]);
    put_u32(kGaze + 32, kPoints);
    put_u32(kGaze + 36, 0);
    put_u32(kGaze + 16, 0);
    put_u32(kGaze + 20, kPoints + 12);
  }
  void put_square(float r) {
    put_square_eye_range(base, kPolygon, r);
    put_u32(0x82E6E920 + 4 * kId, kPolygon);
  }
  void control(uint32_t pose) {
    ctx.r3 = kSlot;
    ctx.r4 = pose;
    sub_82519910(ctx, base);
  }
  void eye_bones() {
    ctx.r3 = kBody;
    ctx.r4 = kBones;
    ctx.r5 = kPose;
    sub_82515DB0(ctx, base);
  }
  Vec3 row(uint32_t bone, uint32_t r) const {
    const uint32_t at = kBones + 64 * bone + 16 * r;
    return {f32(at), f32(at + 4), f32(at + 8)};
  }
  std::array<float, 4> vec(uint32_t at) const {
    return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)};
  }
};

TEST_F(EyeControllerTest, EyeBonesLookFromEachEyeAtTheTarget) {
  const Vec3 targets[] = {{5.0f, 2.0f, 3.0f}, {4.0f, 3.5f, 1.0f}, {6.0f, 0.0f, 4.5f}};
  for (const Vec3& t : targets) {
    SCOPED_TRACE(testing::Message() << t[0] << " " << t[1] << " " << t[2]);
    rest_on(t);
    eye_bones();
    // The head's turn maps head x to world -z and head z to world x.
    const Vec3 eyes[2][2] = {{{1.125f, 2.25f, 2.5f}}, {{1.125f, 2.25f, 3.5f}}};
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t bone = i == 0 ? 17 : 16;
      const Vec3 at = row(bone, 3), forward = row(bone, 2);
      const Vec3 d = {t[0] - at[0], t[1] - at[1], t[2] - at[2]};
      const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(at[k], eyes[i][0][k], 1e-5f) << bone;
        EXPECT_NEAR(forward[k], d[k] / len, 1e-5f) << bone;
      }
    }
    EXPECT_EQ(f32(kPose + 236), f32(kGaze + 52));
    EXPECT_EQ(f32(kPose + 240), f32(kGaze + 60));
    EXPECT_EQ(f32(kPose + 244), f32(kGaze + 56));
    EXPECT_EQ(f32(kPose + 248), f32(kGaze + 64));
  }
}

TEST_F(EyeControllerTest, AnOutsideGazeLandsOnTheEyeRangeBorder) {
  put_square(0.5f);
  struct Case {
    const char* what;
    Vec3 target;
    bool outside;
  } cases[] = {
      {"far to the side", {4.0f, 2.25f, -10.0f}, true},
      {"far above", {3.0f, 12.0f, 3.0f}, true},
      {"up and to the side", {3.0f, 6.0f, 12.0f}, true},
      {"ahead", {9.0f, 2.5f, 3.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(0x82E6E920 + 4 * kId, 0);
    rest_on(c.target);
    control(kPose);
    const float free[4] = {f32(kPose + 236), f32(kPose + 240), f32(kPose + 244), f32(kPose + 248)};
    put_u32(0x82E6E920 + 4 * kId, kPolygon);
    control(kPose);
    for (uint32_t eye = 0; eye < 2; ++eye) {
      const float p = f32(kPose + 236 + 8 * eye), y = f32(kPose + 240 + 8 * eye);
      const float fp = free[2 * eye], fy = free[2 * eye + 1];
      if (c.outside) {
        EXPECT_GT(std::max(std::fabs(fp), std::fabs(fy)), 0.5f) << eye;
        EXPECT_NEAR(std::max(std::fabs(p), std::fabs(y)), 0.5f, 1e-6f) << eye;
        EXPECT_NEAR(p * fy, y * fp, 1e-6f) << eye;  // along the line to the origin
      } else {
        EXPECT_EQ(p, fp) << eye;
        EXPECT_EQ(y, fy) << eye;
      }
    }
  }
}

TEST_F(EyeControllerTest, ScriptPathAndPoseDecideWhatIsWritten) {
  // Neither script nor path: the path point mirrors the target, nothing is aimed.
  put_f32(kGaze, 7.0f);
  put_f32(kGaze + 12, 1.0f);
  control(kPose);
  EXPECT_EQ(vec(kPathPoint), (std::array<float, 4>{7.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(f32(kGaze + 52), 0.0f);
  EXPECT_EQ(f32(kPose + 236), -9.0f);

  // A script without a pose block: angles into the record only.
  rest_on({5.0f, 2.0f, 3.0f});
  control(0);
  EXPECT_EQ(vec(kGaze), (std::array<float, 4>{5.0f, 2.0f, 3.0f, 0.0f}));
  EXPECT_NE(f32(kGaze + 60), 0.0f);
  EXPECT_EQ(f32(kPose + 240), -9.0f);

  // A path request in the same frame overrides the script's target.
  sub_82518888(ctx, base);  // gaze reset: the world frame
  put_f32(kDefaultPath, 8.0f);
  put_f32(kDefaultPath + 4, 1.0f);
  put_f32(kDefaultPath + 8, -2.0f);
  put_u32(kDefaultPath + 16, 0x80000000u);  // last key, world, length 0
  put_u32(kPathState + 24, 1);
  put_u32(kPathState + 28, 0);
  control(kPose);
  EXPECT_EQ(vec(kGaze), (std::array<float, 4>{8.0f, 1.0f, -2.0f, 1.0f}));
  EXPECT_EQ(vec(kPathPoint), vec(kGaze));
  EXPECT_EQ(f32(kPose + 240), f32(kGaze + 60));
}

TEST_F(EyeControllerTest, JitterRunsWhileAStyleIsSetUnlessSwitchedOff) {
  put_f32(0x82BE4018 + 4, 0.0f);
  put_u8(0x82BE4018 + 11, 4);  // style 1: period 4
  put_u8(kGaze + 83, 1);
  put_u8(kGaze + 84, 1);
  put_u8(kGaze + 85, 4);
  struct Case {
    uint32_t off_word, pose;
    uint8_t counter;
  } cases[] = {{1, kPose, 1}, {0, kPose, 2}, {0, 0, 3}, {2, kPose, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.off_word);
    put_u32(0x834A390C, c.off_word);
    control(c.pose);
    EXPECT_EQ(u8(kGaze + 84), c.counter);
  }
  EXPECT_NE(u32(kPose + 8) & 0x400u, 0u);
}

}  // namespace
}  // namespace velra::test
