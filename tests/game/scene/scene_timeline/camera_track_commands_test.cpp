// Camera track commands: skip, wait, four-point curve and move from the
// current point.
#include "camera_track_test.h"

namespace velra::test {
namespace {

// Each test writes one command into guest memory, points the track at its header and calls the
// handler directly, so no update runs around it. The handler works through the shared track
// record: it fills the segment fields and leaves the command pointer past the words it consumed.
// The move tests share a fixture that prepares the stream and the live point, and their helper
// rewinds the command pointer before each call.
TEST_F(CameraTrackTest, SkipMovesBySignedLength) {
  // Lengths count words, so -2 steps back 8 bytes and 0 leaves the pointer on the same header;
  // starting 64 bytes in leaves room for the backward step.
  for (int16_t length : {1, 3, -2, 0}) {
    put_command(kStream + 64, 0, length);
    track().command = kStream + 64;
    run_command(sub_82423AA0);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
    EXPECT_EQ(static_cast<uint32_t>(track().command), kStream + 64 + 4 * length) << length;
  }
}

TEST_F(CameraTrackTest, WaitSetsTheGateInFrameSteps) {
  put_f32(0x834262A0, 2.0f);
  put_command(kStream, 1, 2);
  put_u32(kStream + 4, 5);
  track().command = kStream;
  // A leftover 0.25 must not survive: the wait restarts the timer at 1 as well as setting the
  // gate.
  track().gate_timer = 0.25f;
  run_command(sub_82423AC0);
  EXPECT_EQ(static_cast<float>(track().gate), 3.0f) << "truncate(5 / 2 + 0.5)";
  EXPECT_EQ(static_cast<float>(track().gate_timer), 1.0f);
  EXPECT_EQ(static_cast<uint32_t>(track().command), kStream + 8);
}

TEST_F(CameraTrackTest, FourPointCurveLoadsTheCellsInStreamOrder) {
  put_command(kStream, 2, 15);
  put_u32(kStream + 4, 6);
  put_u32(kStream + 8, 2);
  for (uint32_t i = 0; i < 12; ++i) put_f32(kStream + 12 + 4 * i, 1.0f + i);
  track().command = kStream;
  // Non-zero phase and sub-step prove that the handler clears both.
  track().phase = 5.0f;
  track().substep = 0.5f;
  run_command(sub_824229A8);
  EXPECT_EQ(static_cast<int32_t>(track().mode), 4);
  EXPECT_EQ(static_cast<float>(track().phase), 0.0f);
  EXPECT_EQ(static_cast<float>(track().substep), 0.0f);
  EXPECT_EQ(static_cast<int32_t>(track().count), 6);
  EXPECT_EQ(static_cast<int32_t>(track().ease), 2);
  for (uint32_t i = 0; i < 4; ++i) {
    const float b = 1.0f + 3 * i;
    EXPECT_EQ(point(kTrack + 16 * i), (Point{b, b + 1, b + 2, 1})) << "cell " << i;
  }
  EXPECT_EQ(static_cast<uint32_t>(track().start_ref), kTrack);
  EXPECT_EQ(static_cast<uint32_t>(track().prev_ref), kTrack + 16);
  EXPECT_EQ(static_cast<uint32_t>(track().next_ref), kTrack + 32);
  EXPECT_EQ(static_cast<uint32_t>(track().end_ref), kTrack + 48);
  // 15 words are consumed: header, duration, ease and four xyz triples, hence 60 bytes.
  EXPECT_EQ(static_cast<uint32_t>(track().command), kStream + 60);
}

class CameraTrackMoveTest : public CameraTrackTest {
 protected:
  void SetUp() override {
    CameraTrackTest::SetUp();
    put_command(kStream, 3, 6);
    put_u32(kStream + 4, 4);
    put_u32(kStream + 8, 1);
    put_xyz(kStream + 12, 7, 8, 9);
    // The w of 5 must not reach the start cell, which gets w = 1.
    put_point(kLive, {1, 2, 3, 5});
    track().live_refs[0] = kLive;
  }
  // Rewinding the command lets a test call this repeatedly with changed settings; the live point
  // is read afresh each time.
  Point move() {
    track().command = kStream;
    run_command(sub_82422CC8);
    return point(kTrack);
  }
};

TEST_F(CameraTrackMoveTest, StartsAtTheCurrentPointOneStepIn) {
  EXPECT_EQ(move(), (Point{1, 2, 3, 1}));
  EXPECT_EQ(static_cast<int32_t>(track().mode), 2);
  EXPECT_EQ(static_cast<int32_t>(track().count), 5) << "frames(duration + 1)";
  EXPECT_EQ(static_cast<float>(track().phase), 1.0f);
  EXPECT_EQ(static_cast<float>(track().substep), 0.0f);
  EXPECT_EQ(static_cast<int32_t>(track().ease), 1);
  EXPECT_EQ(point(kTrack + 48), (Point{7, 8, 9, 1}));
  EXPECT_EQ(static_cast<uint32_t>(track().start_ref), kTrack);
  EXPECT_EQ(static_cast<uint32_t>(track().end_ref), kTrack + 48);
  EXPECT_EQ(static_cast<uint32_t>(track().command), kStream + 24);
}

TEST_F(CameraTrackMoveTest, MirrorWithoutAFrameNegatesOneAxis) {
  put_u8(kSlot + 1954, 1);
  put_u32(kSlot + 1928, 0);
  EXPECT_EQ(move(), (Point{-1, 2, 3, 1}));
  // Word 0 negated x; word 2 negates z.
  put_u32(kSlot + 1928, 2);
  EXPECT_EQ(move(), (Point{1, 2, -3, 1}));
}

TEST_F(CameraTrackMoveTest, FrameTakesThePointBackOutOfIt) {
  for (uint32_t i = 0; i < 4; ++i) {
    put_point(kFrame + 16 * i, {i == 0 ? 2.0f : 0, i == 1 ? 2.0f : 0, i == 2 ? 2.0f : 0, 0});
  }
  // Undoing the frame subtracts the translation, then halves: x (1 - 2) / 2 = -0.5, z (3 - 6) / 2
  // = -1.5.
  put_point(kFrame + 48, {2, 4, 6, 1});  // scale 2, then move by (2, 4, 6)
  track().frame_ref = kFrame;
  EXPECT_EQ(move(), (Point{-0.5f, -1, -1.5f, 1}));
  put_u8(kSlot + 1954, 1);
  put_u32(kSlot + 1928, 1);
  // The mirror comes after the frame is undone: -1.5 becomes 1.5, whereas negating z first would
  // give (-3 - 6) / 2 = -4.5.
  EXPECT_EQ(move(), (Point{-0.5f, -1, 1.5f, 1})) << "z times K2";
}

TEST_F(CameraTrackMoveTest, EitherJumpByteMakesTheMoveAJump) {
  for (uint32_t byte : {0x833B852Bu, 0x833B85C3u}) {
    put_u8(byte, 1);
    EXPECT_EQ(move(), (Point{7, 8, 9, 1})) << std::hex << byte;
    EXPECT_EQ(point(kTrack + 48), (Point{7, 8, 9, 1}));
    // Cleared so that the second byte is tested on its own.
    put_u8(byte, 0);
  }
}

}  // namespace
}  // namespace velra::test
