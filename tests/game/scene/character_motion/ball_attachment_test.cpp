// The held ball at the holder's hand point: replay playback and a free ball
// leave it, a still hand carries it at the hold offset, and a cross-fade
// eases it from the offset captured when the fade began.
#include "game_test.h"
#include "scene/character_motion/motion_records.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;

class BallAttachmentTest : public GameTest {
 protected:
  static constexpr uint32_t kHolder = 3;
  static constexpr uint32_t kBall = 0x8394E878;
  static constexpr uint32_t kHand = 0x833B74F8 + 1024 * kHolder;
  static constexpr uint32_t kCaptured = 0x834209F6;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_u8(kBall + 7381, kHolder);
    put_u8(kBall + 7405, 1);
    put_vec(kBall + 7408, 0.5f, 1.0f, -0.25f);  // hold offset
    put_vec(kHand, 10.0f, 20.0f, 30.0f);        // hand of this frame
    put_vec(kHand + 16, 8.0f, 19.0f, 31.0f);    // hand of the frame before
    put_vec(kBall + 12, 9.0f, 21.0f, 30.0f);    // ball of the frame before
    put_vec(kBall, -1.0f, -1.0f, -1.0f);
    put_u16(cm::character_state(kHolder) + 52, 77);
    cm::kCurrentController(base) = 0x83426FD0;
  }
  void put_vec(uint32_t a, float x, float y, float z) {
    put_f32(a, x);
    put_f32(a + 4, y);
    put_f32(a + 8, z);
  }
  void expect_ball(float x, float y, float z) {
    EXPECT_EQ(f32(kBall), x);
    EXPECT_EQ(f32(kBall + 4), y);
    EXPECT_EQ(f32(kBall + 8), z);
  }
  void fade(float progress) {
    cm::MotionController& mc = cm::motion_controller(base, kHolder);
    mc.fadeSnapshot = 0x83426378 + 756 * kHolder + 252;
    mc.fadeProgress = progress;
  }
  void attach() { sub_8250F890(ctx, base); }
};

TEST_F(BallAttachmentTest, ReplayAndFreeBallAreLeftAlone) {
  put_u8(0x833B745D, 5);
  put_u8(kCaptured, 1);
  attach();
  expect_ball(-1.0f, -1.0f, -1.0f);
  EXPECT_EQ(u8(kCaptured), 1);
  put_u8(0x833B745D, 0);
  put_u8(kBall + 7405, 0);
  attach();
  expect_ball(-1.0f, -1.0f, -1.0f);
  EXPECT_EQ(u8(kCaptured), 0);
}

TEST_F(BallAttachmentTest, WithoutAFadeTheBallSitsAtHandPlusOffset) {
  put_u8(kCaptured, 1);
  attach();
  expect_ball(10.5f, 21.0f, 29.75f);
  EXPECT_EQ(u8(kCaptured), 0);
  EXPECT_EQ(cm::kCurrentController(base).get(), 0u);
}

TEST_F(BallAttachmentTest, AFadeEasesFromTheCapturedOffsetToTheHoldOffset) {
  // Progress 0: the ball keeps its offset to the hand from the frame before (1, 2, -1).
  fade(0.0f);
  attach();
  expect_ball(11.0f, 22.0f, 29.0f);
  EXPECT_EQ(u8(kCaptured), 1);
  EXPECT_EQ(u16(0x83426F88), 77);
  EXPECT_EQ(cm::kCurrentController(base).get(), 0u);

  // The same motion keeps the captured offset, whatever the ball did since.
  put_vec(kBall + 12, 0.0f, 0.0f, 0.0f);
  fade(0.5f);
  attach();
  expect_ball(10.0f + guest::fma(1.0f, 0.5f, 0.5f * 0.5f), 20.0f + guest::fma(2.0f, 0.5f, 0.5f),
              30.0f + guest::fma(-1.0f, 0.5f, -0.25f * 0.5f));

  // Full progress reaches the hold offset.
  fade(1.0f);
  attach();
  expect_ball(10.5f, 21.0f, 29.75f);

  // Another motion re-captures: ball before (0, 0, 0) minus the hand before.
  put_u16(cm::character_state(kHolder) + 52, 78);
  fade(0.0f);
  attach();
  expect_ball(2.0f, 1.0f, -1.0f);
  EXPECT_EQ(u16(0x83426F88), 78);

  // A frame without a fade drops the capture; the next fade captures anew.
  cm::motion_controller(base, kHolder).fadeSnapshot = 0;
  attach();
  EXPECT_EQ(u8(kCaptured), 0);
  put_vec(kBall + 12, 9.0f, 21.0f, 30.0f);
  fade(0.0f);
  attach();
  expect_ball(11.0f, 22.0f, 29.0f);
}

}  // namespace
}  // namespace velra::test
