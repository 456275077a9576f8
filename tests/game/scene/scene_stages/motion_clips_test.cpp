// Motion clip start and queue: the start frame and its wrap, the fields a
// start writes, the queue's transition length and target frame, the queue's
// fall-back to a start, and a queue carried through by the motion advance.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kState = 0x83E20000;
constexpr uint32_t kClip = 0x83E21000;
constexpr uint32_t kNextClip = 0x83E23000;
constexpr uint32_t kRange = 0x83E25000;
constexpr uint32_t kParts = 2;  // a pose is 12 * 3 = 36 bytes
constexpr uint32_t kPoseSize = 36;
constexpr uint32_t kMarker = 0xA5A5A5A5u;

class MotionClipTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    guest::fill_guest(base, kState, 0xA5, 148);
    put_u16(kRange, static_cast<uint16_t>(-3));  // loop start
    put_u16(kRange + 2, 0x8001);                 // loop end, sign-extended
  }
  static uint32_t pose(uint32_t clip, uint32_t number) {
    return clip + 8 + kPoseSize * (number - 1);
  }
  void call(PPCFunc* routine, uint32_t clip, uint32_t start, uint32_t loops, uint32_t part_count,
            uint32_t param) {
    ctx.r3 = kState;
    ctx.r4 = clip;
    ctx.r5 = start;
    ctx.r6 = kRange;
    ctx.r7 = loops;
    ctx.r8 = part_count;
    ctx.r9 = param;
    routine(ctx, base);
  }
  int32_t s32(uint32_t a) const { return static_cast<int32_t>(u32(a)); }
  // What a start at frame `number` of `clip` (r7 = 4, r9 = 9) leaves.
  void expect_started(uint32_t clip, uint32_t frames, uint32_t number) {
    EXPECT_EQ(u32(kState + 0), clip);
    EXPECT_EQ(u32(kState + 4), pose(clip, number));
    EXPECT_EQ(u32(kState + 8), kParts);
    EXPECT_EQ(u32(kState + 12), number);
    EXPECT_EQ(u32(kState + 16), frames);
    EXPECT_EQ(f32(kState + 20), 0.0f);
    EXPECT_EQ(s32(kState + 104), -3);
    EXPECT_EQ(s32(kState + 108), -32767);
    EXPECT_EQ(s32(kState + 112), 4);
    EXPECT_EQ(s32(kState + 116), 9);
    EXPECT_EQ(s32(kState + 132), -1);
    EXPECT_EQ(u32(kState + 136), 0u);
    EXPECT_EQ(u32(kState + 140), 0u);
  }
};

TEST_F(MotionClipTest, StartPicksAndWrapsTheStartFrame) {
  put_u32(kClip, 10);
  struct Case {
    uint32_t start, number;
  } const cases[] = {
      {0, 1}, {1, 1}, {2, 2}, {10, 10}, {11, 1}, {20, 1}, {23, 3}, {0xFFFFFFFFu, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    guest::fill_guest(base, kState, 0xA5, 148);
    call(sub_825C04B0, kClip, c.start, 4, kParts, 9);
    expect_started(kClip, 10, c.number);
    // The queued loop words and the transition target are not the start's.
    for (uint32_t at : {120u, 124u, 128u, 144u}) EXPECT_EQ(u32(kState + at), kMarker) << at;
  }
  EXPECT_FALSE(logged("cpu", "trap"));
}

TEST_F(MotionClipTest, NegativeParameterStartsAndQueuesNothing) {
  put_u32(kClip, 10);
  put_u32(kState + 12, 3);
  put_u32(kState + 16, 30);
  const std::vector<uint8_t> before = bytes(kState, 148);
  call(sub_825C04B0, kClip, 2, 4, kParts, 0xFFFFFFFFu);
  call(sub_825C0578, kClip, 2, 4, kParts, 0x80000000u);
  EXPECT_EQ(bytes(kState, 148), before);
}

TEST_F(MotionClipTest, StartOnAnEmptyClipTrapsAndKeepsTheFrame) {
  put_u32(kClip, 0);
  call(sub_825C04B0, kClip, 3, 4, kParts, 9);
  EXPECT_TRUE(logged("cpu", "tw/td trap hit"));
  EXPECT_EQ(u32(kState + 12), 3u);
  EXPECT_EQ(u32(kState + 4), pose(kClip, 3));
}

TEST_F(MotionClipTest, QueueSetsTheTransitionFromTheFramesLeft) {
  struct Case {
    const char* name;
    int32_t number, frames;  // of the playing clip
    uint32_t next_frames;
    int32_t transition, target;
  } const cases[] = {
      {"25 left", 5, 30, 40, 20, 1},
      {"21 left", 9, 30, 40, 20, 1},
      {"7 left", 23, 30, 40, 7, 1},
      {"next clip of exactly n frames", 23, 30, 7, 7, 0},
      {"next clip shorter than n", 23, 30, 5, 7, 1},
      {"next clip of exactly 20", 5, 30, 20, 20, 0},
      {"past the end", 32, 30, 40, -2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    guest::fill_guest(base, kState, 0xA5, 148);
    put_u32(kState + 0, kClip);
    put_u32(kState + 4, pose(kClip, 5));
    put_u32(kState + 12, static_cast<uint32_t>(c.number));
    put_u32(kState + 16, static_cast<uint32_t>(c.frames));
    put_u32(kNextClip, c.next_frames);
    call(sub_825C0578, kNextClip, 17, 6, kParts, 8);
    EXPECT_EQ(u32(kState + 0), kNextClip);
    EXPECT_EQ(s32(kState + 120), -3);
    EXPECT_EQ(s32(kState + 124), -32767);
    EXPECT_EQ(s32(kState + 128), 6);
    EXPECT_EQ(s32(kState + 132), 8);
    EXPECT_EQ(s32(kState + 136), c.transition);
    EXPECT_EQ(s32(kState + 140), c.transition);
    EXPECT_EQ(s32(kState + 144), c.target);
    // The playing clip runs on: pose, frame and its loop settings stay.
    EXPECT_EQ(u32(kState + 4), pose(kClip, 5));
    EXPECT_EQ(s32(kState + 12), c.number);
    EXPECT_EQ(s32(kState + 16), c.frames);
    for (uint32_t at : {8u, 20u, 104u, 108u, 112u, 116u}) {
      EXPECT_EQ(u32(kState + at), kMarker) << at;
    }
  }
}

TEST_F(MotionClipTest, QueueOnTheLastFrameStartsAtFrameOne) {
  put_u32(kState + 12, 30);
  put_u32(kState + 16, 30);
  put_u32(kNextClip, 12);
  call(sub_825C0578, kNextClip, 7, 4, kParts, 9);  // r5 is not the start frame
  expect_started(kNextClip, 12, 1);
  EXPECT_EQ(u32(kState + 120), kMarker);
  EXPECT_EQ(u32(kState + 144), kMarker);
}

// A queue with 25 frames left fades over 20 advances; then the queued clip
// plays from frame 1 + 20 with its own loop settings.
TEST_F(MotionClipTest, QueuedClipBecomesCurrentWhenTheTransitionEnds) {
  put_u32(kClip, 30);
  put_u32(kNextClip, 40);
  call(sub_825C04B0, kClip, 5, 0, kParts, 9);
  put_u16(kRange, 2);
  put_u16(kRange + 2, 6);
  call(sub_825C0578, kNextClip, 0, 3, kParts, 8);
  ASSERT_EQ(u32(kState + 140), 20u);
  for (int frame = 0; frame < 19; ++frame) {
    ctx.r3 = kState;
    sub_825C0658(ctx, base);
  }
  EXPECT_EQ(u32(kState + 140), 1u);
  EXPECT_EQ(u32(kState + 12), 24u);  // the playing clip ran on
  EXPECT_EQ(u32(kState + 16), 30u);
  ctx.r3 = kState;
  sub_825C0658(ctx, base);
  EXPECT_EQ(u32(kState + 140), 0u);
  EXPECT_EQ(u32(kState + 16), 40u);
  EXPECT_EQ(u32(kState + 12), 22u);  // frame 21, then this advance's step
  EXPECT_EQ(u32(kState + 4), pose(kNextClip, 22));
  EXPECT_EQ(s32(kState + 104), 2);
  EXPECT_EQ(s32(kState + 108), 6);
  EXPECT_EQ(s32(kState + 112), 3);
  EXPECT_EQ(s32(kState + 116), 8);
  EXPECT_EQ(s32(kState + 132), -1);
}

}  // namespace
}  // namespace velra::test
