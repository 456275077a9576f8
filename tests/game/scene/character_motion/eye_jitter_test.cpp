// Eye jitter: offsets drawn every period, eased from the previous to the next
// one and added once to each pose.
#include <vector>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

constexpr uint32_t kRandom = 0x83DC6870, kRandomLock = 0x83DC7238, kRandomBytes = 2504;
constexpr uint32_t kGaze = 0x8342D200 + 112;       // character 1's GazeRecord
constexpr uint32_t kParams = 0x82BE4008 + 16 * 2;  // style 2
constexpr uint32_t kPose = 0x83E00000;             // fixture PoseBlock
constexpr float kSpread = 2.0f;

class EyeJitterTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ctx.r3 = kRandomLock;
    RtlInitializeCriticalSection(ctx, base);
    put_f32(0x823EC090, 0x1p-32f);
    ctx.r3 = kRandom;
    ctx.r4 = 20261219;
    sub_824707C0(ctx, base);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x821CE4A4, kSpread);
    put_f32(kParams + 0, 0.1f);
    put_f32(kParams + 4, 0.2f);
    put_u32(kParams + 8, 2);  // period in the lowest byte
    put_f32(kParams + 12, 0.0f);
    put_u8(kGaze + 83, 2);
    put_u8(kGaze + 84, 0);
    put_u8(kGaze + 85, 0);
    put_f32(kGaze + 96, 0.03f);
    put_f32(kGaze + 100, -0.06f);
  }
  // The next `count` unit draws of the shared generator, leaving it as it was.
  std::vector<float> draws(int count) {
    const auto state = bytes(kRandom, kRandomBytes);
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
      sub_8273F948(ctx, base);
      out.push_back(static_cast<float>(ctx.f1));
    }
    put_bytes(kRandom, state.data(), state.size());
    return out;
  }
  float draw_offset(float a, float b, float v0) {
    ctx.f1 = a;
    ctx.f2 = b;
    ctx.f3 = v0;
    sub_82518EC8(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  // A fresh pose with eye angles (pitch, yaw) = (1, 2) and (3, 4).
  void fresh_pose(uint32_t flags = 0) {
    put_u32(kPose + 8, flags);
    put_f32(kPose + 236, 1.0f);
    put_f32(kPose + 240, 2.0f);
    put_f32(kPose + 244, 3.0f);
    put_f32(kPose + 248, 4.0f);
  }
  void jitter(uint32_t pose = kPose) {
    ctx.r3 = kGaze;
    ctx.r4 = 1;
    ctx.r5 = pose;
    sub_82518F40(ctx, base);
  }
  void expect_pose_offset(float dp, float dy) {
    EXPECT_NEAR(f32(kPose + 236), 1.0f + dp, 1e-6f);
    EXPECT_NEAR(f32(kPose + 244), 3.0f + dp, 1e-6f);
    EXPECT_NEAR(f32(kPose + 240), 2.0f + dy, 1e-6f);
    EXPECT_NEAR(f32(kPose + 248), 4.0f + dy, 1e-6f);
    EXPECT_EQ(u32(kPose + 8) & 0x400u, 0x400u);
  }
};

TEST_F(EyeJitterTest, DrawSpreadsAboutZeroAndIsPulledTowardsThePrevious) {
  struct Case {
    float a, b, v0;
  } cases[] = {{0.5f, 0.0f, 9.0f}, {0.5f, -1.0f, 9.0f}, {0.5f, 0.25f, 0.4f}, {2.0f, 1.0f, -0.7f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.v0);
    const float u = draws(1)[0];
    float want = (u * kSpread - 1.0f) * c.a;
    if (c.b > 0.0f) want += (c.v0 - want) * c.b;
    EXPECT_NEAR(draw_offset(c.a, c.b, c.v0), want, 1e-6f);
  }
}

TEST_F(EyeJitterTest, OffsetEasesToTheNextDrawOverThePeriodThenDrawsAgain) {
  const auto u = draws(4);
  const float pitch1 = (u[0] * kSpread - 1.0f) * 0.1f, yaw1 = (u[1] * kSpread - 1.0f) * 0.2f;
  const float pitch2 = (u[2] * kSpread - 1.0f) * 0.1f, yaw2 = (u[3] * kSpread - 1.0f) * 0.2f;
  // The style was just set (counter = period = 0): new offsets at once, and
  // the old next offsets become the previous ones.
  struct Frame {
    uint8_t counter;
    float previous_pitch, previous_yaw, next_pitch, next_yaw, f;
  } frames[] = {
      {0, 0.03f, -0.06f, pitch1, yaw1, 1.0f / 3},
      {1, 0.03f, -0.06f, pitch1, yaw1, 0.5f},
      {2, 0.03f, -0.06f, pitch1, yaw1, 1.0f},  // the next offset reached exactly
      {0, pitch1, yaw1, pitch2, yaw2, 1.0f / 3},
  };
  for (const Frame& fr : frames) {
    SCOPED_TRACE(int{fr.counter});
    fresh_pose();
    jitter();
    EXPECT_EQ(u8(kGaze + 84), fr.counter);
    EXPECT_EQ(u8(kGaze + 85), 2);
    EXPECT_EQ(f32(kGaze + 96), fr.next_pitch);
    EXPECT_EQ(f32(kGaze + 100), fr.next_yaw);
    expect_pose_offset(fr.previous_pitch * (1 - fr.f) + fr.next_pitch * fr.f,
                       fr.previous_yaw * (1 - fr.f) + fr.next_yaw * fr.f);
  }
}

TEST_F(EyeJitterTest, AppliedPoseOrNoPoseStillAdvancesTheJitter) {
  fresh_pose(0x400 | 0x1);
  jitter();  // draws, pose already jittered
  EXPECT_EQ(u8(kGaze + 85), 2);
  EXPECT_NE(f32(kGaze + 96), 0.03f);
  EXPECT_EQ(f32(kPose + 236), 1.0f);
  EXPECT_EQ(f32(kPose + 248), 4.0f);
  EXPECT_EQ(u32(kPose + 8), 0x401u);
  jitter(0);  // a character without a pose block
  EXPECT_EQ(u8(kGaze + 84), 1);
}

TEST_F(EyeJitterTest, PeriodZeroDrawsEveryFrame) {
  put_u32(kParams + 8, 0);
  const auto u = draws(4);
  for (int frame = 0; frame < 2; ++frame) {
    fresh_pose();
    jitter();
    const float pitch = (u[2 * frame] * kSpread - 1.0f) * 0.1f;
    EXPECT_EQ(u8(kGaze + 84), 0);
    EXPECT_EQ(f32(kGaze + 96), pitch);
    expect_pose_offset(pitch, (u[2 * frame + 1] * kSpread - 1.0f) * 0.2f);
  }
}

}  // namespace
}  // namespace velra::test
