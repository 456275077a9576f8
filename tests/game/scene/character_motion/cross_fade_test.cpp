// The cross-fade timer: arming takes a re-based snapshot of the last output
// pose, the counter publishes the blend progress and stops the fade, and the
// fade kind's channel of the previous pose is kept.
#include <numbers>

#include "game_test.h"
#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/pose_blocks.h"

namespace velra::test {
namespace {

using namespace velra::game::character_motion;

// Drives the cross-fade step one frame at a time and checks the controller fields and the snapshot
// it leaves. A test asks for a fade by writing a length to the request byte, or by setting
// fadeLength and fadeArm itself, and then calls step. The expected snapshot is mostly kReference,
// a copy of the output pose that goes through the guest's own pose routines where a turn or raise
// is due. SetUp clears what would hold a fade back and makes both facings equal, so a plain
// request copies the pose unchanged.
class CrossFadeTimerTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 1;
  static constexpr uint32_t kOutput = 0x83E14000;     // the previous output pose
  static constexpr uint32_t kReference = 0x83E14200;  // the same pose, transformed by hand
  // A pose is 63 words, 252 bytes, so the snapshot lies one pose length into the slot's 756 bytes.
  static constexpr uint32_t kSnapshot = 0x83426378 + 756 * kSlot + 252;
  static constexpr uint32_t kBody = 0x8342CA30 + 412 * kSlot;
  static constexpr uint32_t kRequest = 0x8342CA10 + kSlot;
  static constexpr uint32_t kMirror = 0x834271A0 + 288 * kSlot + 133;

  void SetUp() override {
    GameTest::SetUp();
    // One position group at +12, one angle group at +24; the rest empty.
    for (uint32_t i = 0; i < kChannelGroups; ++i) {
      const uint32_t entry = kChannelTable + 16 * i;
      put_u32(entry, i < 2 ? 1u << i : 0);
      put_u32(entry + 8, i == 1 ? 1 : 0);
      put_u32(entry + 12, i < 2 ? 3 : 0);
    }
    // 65536 units make a full turn, so 0x4000 is a quarter turn.
    put_f32(0x823EB9AC, static_cast<float>(2 * std::numbers::pi / 65536));
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) put_f32(0x82B77110 + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
    put_f32(0x823E9434, 0.0f);
    put_u32(kOutput, 0x11);
    put_u32(kOutput + kPoseMask, 3);
    put_u32(kOutput + kPoseFlags, 0);
    for (uint32_t i = 0; i < kPoseChannelCount; ++i)
      put_f32(kOutput + kPoseChannels + 4 * i, 0.25f * static_cast<float>(i + 1));
    copy(kReference, kOutput);
    controller().outputPose = kOutput;
    controller().startedLayers = 1;
    put_u8(0x83420D13, 0);
    put_u8(character_state(kSlot) + 11, 0);
    put_u32(0x834204BC, 0);
    put_u32(kBody + 364, 0x100);
    put_u32(character_state(kSlot) + kFacing, 0x100);
  }
  MotionController& controller() { return motion_controller(base, kSlot); }
  void copy(uint32_t to, uint32_t from) {
    for (uint32_t i = 0; i < 63; ++i) put_u32(to + 4 * i, u32(from + 4 * i));
  }
  void step() {
    ctx.r3 = kSlot;
    ctx.r4 = motion_controller_address(kSlot);
    sub_8250DCF0(ctx, base);
  }
  void expect_snapshot_is_reference() {
    // Compares raw words, so a 0 that became -0 counts as a difference.
    for (uint32_t i = 0; i < 63; ++i)
      EXPECT_EQ(u32(kSnapshot + 4 * i), u32(kReference + 4 * i)) << "word " << i;
  }
};

TEST_F(CrossFadeTimerTest, LengthRequestArmsAFadeWhoseProgressRunsToTheLastFrame) {
  put_u8(kRequest, 12);
  step();
  EXPECT_EQ(u8(kRequest), 0);
  EXPECT_EQ(controller().fadeLength, 12);
  EXPECT_EQ(controller().fadeArm, 0);
  EXPECT_EQ(controller().fadeSnapshot, kSnapshot);
  expect_snapshot_is_reference();  // unchanged facing: no turn
  // The arming step already counts frame 1. The loop sees 1/12 to 11/12, and its eleventh step
  // brings the counter to the length, which ends the fade.
  for (uint32_t n = 1; n < 12; ++n) {
    EXPECT_EQ(controller().fadeRunning, 2) << n;
    EXPECT_EQ(controller().fadeFrame, n);
    EXPECT_EQ(controller().fadeProgress, static_cast<float>(n) / 12.0f) << n;
    step();
  }
  EXPECT_EQ(controller().fadeRunning, 0);
  EXPECT_EQ(controller().fadeSnapshot, 0u);
  EXPECT_EQ(controller().fadeFrame, 12);
}

TEST_F(CrossFadeTimerTest, ArmingWhileAFadeRunsRestartsItFromTheCurrentPose) {
  put_u8(kRequest, 8);
  step();
  step();
  put_f32(kOutput + 12, 7.0f);  // the output pose moved on
  put_u8(kRequest, 4);
  step();
  EXPECT_EQ(controller().fadeFrame, 1);
  EXPECT_EQ(controller().fadeProgress, 0.25f);
  EXPECT_EQ(f32(kSnapshot + 12), 7.0f);
}

TEST_F(CrossFadeTimerTest, ShortFadesAndInhibitsLeaveNoFadeRunning) {
  struct Case {
    // Length 1 is the frame a new fade starts on and 0 is below it, so neither leaves anything to
    // blend. The other rows ask for 9 frames and set one obstacle each.
    uint8_t length, first_frame, hold, started;
  } cases[] = {{1, 0, 0, 1}, {0, 0, 0, 1}, {9, 1, 0, 1}, {9, 0, 1, 1}, {9, 0, 0, 0}};
  for (const Case& k : cases) {
    // A fade in progress is faked first, so the zeros below can only come from the step.
    controller().fadeRunning = 2;
    controller().fadeSnapshot = 0x1234;
    controller().fadeFrame = 3;
    controller().fadeLength = k.length;
    controller().fadeArm = 1;
    put_u8(0x83420D13, k.first_frame);
    put_u8(character_state(kSlot) + 11, k.hold);
    controller().startedLayers = k.started;
    step();
    EXPECT_EQ(controller().fadeRunning, 0) << int(k.length) << int(k.first_frame) << int(k.hold);
    EXPECT_EQ(controller().fadeSnapshot, 0u);
    EXPECT_EQ(controller().fadeArm, 0);
  }
}

TEST_F(CrossFadeTimerTest, SnapshotIsTurnedByTheFacingChange) {
  // The turn is the body's stored facing minus the current one: 0x4100 - 0x100 = 0x4000.
  put_u32(kBody + 364, 0x4100);
  put_u8(kRequest, 5);
  step();
  ctx.r3 = kReference;
  ctx.r4 = 0x4000;
  sub_82512A20(ctx, base);
  expect_snapshot_is_reference();
  // Fails if the turn did nothing, a case in which snapshot and reference would still match.
  EXPECT_NE(u32(kSnapshot + 12), u32(kOutput + 12));
}

TEST_F(CrossFadeTimerTest, SceneEventsRebaseTheSnapshot) {
  put_u32(0x834204BC, 1);
  put_f32(kBody + 4, 1.5f);
  put_f32(kBody + 28, 0.5f);
  put_f32(kBody + 36, 1.0f);
  put_f32(character_state(kSlot) + 16, 1.5f);

  put_u32(0x833B7454, 2);  // equal heights: untouched
  put_u8(kRequest, 5);
  step();
  expect_snapshot_is_reference();

  // Body height 1.5 less the new 1.0 gives the 0.5 passed in f1 below. The reference still equals
  // the output pose, so it is raised just once.
  put_f32(character_state(kSlot) + 16, 1.0f);  // raised by the difference
  put_u8(kRequest, 5);
  step();
  ctx.r3 = kReference;
  ctx.f1 = 0.5f;
  sub_825128D8(ctx, base);
  expect_snapshot_is_reference();

  copy(kReference, kOutput);
  // Each request takes a fresh snapshot from the output, so the last raise is gone. The heights
  // still differ by 0.5, yet +16 stays as in the output, both here and for event 5.
  put_u32(0x833B7454, 3);  // placed relative to the body's position
  put_u8(kRequest, 5);
  step();
  EXPECT_EQ(u32(kSnapshot), 0u);
  EXPECT_EQ(f32(kSnapshot + 12), f32(kOutput + 12) - 0.5f);
  EXPECT_EQ(f32(kSnapshot + 20), f32(kOutput + 20) - 1.0f);
  EXPECT_EQ(f32(kSnapshot + 16), f32(kOutput + 16));

  put_u32(0x833B7454, 5);  // ground position cleared
  put_u8(kRequest, 5);
  step();
  EXPECT_EQ(u32(kSnapshot), 0x11u);
  EXPECT_EQ(f32(kSnapshot + 12), 0.0f);
  EXPECT_EQ(f32(kSnapshot + 20), 0.0f);
  EXPECT_EQ(f32(kSnapshot + 16), f32(kOutput + 16));
}

TEST_F(CrossFadeTimerTest, FadeKindComesFromTheTableAndKeepsItsChannel) {
  // Index 3 reads byte 2 * 3 + mirror, so 7 when the mirror byte is 1 and 6 when it is 0. The
  // filler values make a wrong lookup show.
  for (uint32_t i = 0; i < 8; ++i) put_u8(0x82BE49F0 + i, static_cast<uint8_t>(0x30 + i));
  put_u8(0x82BE49F0 + 7, 0x21);
  put_u8(0x82BE49F0 + 6, 0x02);
  put_f32(kOutput + 164, 3.5f);
  put_f32(kOutput + 132, -2.0f);
  struct Case {
    uint8_t mirror;
    float channel;
    int8_t kind;
  } cases[] = {{1, 3.5f, 0x21}, {0, -2.0f, 0x02}};
  for (const Case& k : cases) {
    controller().fadeKindIndex = 3;
    put_u8(kMirror, k.mirror);
    controller().previousFadeChannel = 9.0f;
    put_u8(kRequest, 5);
    step();
    EXPECT_EQ(controller().fadeKind, k.kind);
    EXPECT_EQ(controller().previousFadeChannel, k.channel);
  }
  // Nothing is requested here, so the stored kind has to be used. Reading the table again would
  // bring back 0x02 and the value -2.
  controller().fadeKind = 0x23;  // neither channel: the kept value stays
  controller().previousFadeChannel = 9.0f;
  step();
  EXPECT_EQ(controller().previousFadeChannel, 9.0f);
}

}  // namespace
}  // namespace velra::test
