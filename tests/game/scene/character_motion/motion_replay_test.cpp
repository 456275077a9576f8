// Replay frames of character motion: what a slot records into the current
// frame, and how playback weights two frames, unpacks, turns and blends their
// poses, requests changed motion ids and restores the ball for slot 0.
#include <numbers>
#include <vector>

#include "game_test.h"
#include "render/model_instances/blend_slots.h"
#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/pose_blocks.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;
namespace mi = game::model_instances;

// Builds two replay frames in guest memory, then records or plays a slot and compares the outcome
// with poses made by calling the pack, unpack, turn and combine routines directly. Expected poses
// therefore follow those routines bit for bit instead of being written out as constants.
class MotionReplayTest : public GameTest {
 protected:
  static constexpr uint32_t kFrameA = 0x83E40000;
  static constexpr uint32_t kFrameB = 0x83E40400;
  static constexpr uint32_t kSource = 0x83E41000;     // an output pose to record
  static constexpr uint32_t kReference = 0x83E41200;  // three blocks built by hand
  static constexpr uint32_t kBall = 0x8394E878;
  static constexpr uint32_t kBlendSlot = 2;

  void SetUp() override {
    GameTest::SetUp();
    // One position group and one angle group; the rest empty.
    for (uint32_t i = 0; i < cm::kChannelGroups; ++i) {
      const uint32_t e = cm::kChannelTable + 16 * i;
      put_u32(e, i < 2 ? 1u << i : 0);
      put_u32(e + 8, i == 1 ? 1 : 0);
      put_u32(e + 12, i < 2 ? 3 : 0);
    }
    // The code under test reads its constants from guest memory, so they have to be put there. The
    // first two convert between radians and 16-bit headings: -pi/2 times 32768/pi is -16384,
    // stored as 0xC000.
    put_f32(0x823EB94C, static_cast<float>(32768 / std::numbers::pi));
    put_f32(0x823EB9AC, static_cast<float>(std::numbers::pi / 32768));
    put_f32(0x823EB9B4, 256.0f);
    put_f32(0x823EB9B0, 1.0f / 256.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) put_f32(0x82B77110 + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
    // Frame A counts for 0.75 and frame B for 0.25 in positions, so 4 and 12 give 6. Poses use the
    // separate amount 0.5, the one the two-frame test passes in f1.
    put_u32(0x83420600, kFrameA);
    put_u32(0x83420560, kFrameB);
    put_f32(0x8342091C, 0.75f);
    put_f32(0x8342056C, 0.25f);
    put_f32(0x83420554, 0.5f);
    put_u32(kSource + cm::kPoseMask, 0xFFFF);
    for (uint32_t i = 0; i < cm::kPoseChannelCount; ++i)
      put_f32(kSource + cm::kPoseChannels + 4 * i, 0.125f * static_cast<float>(i + 1) - 2.0f);
    for (uint32_t slot = 0; slot < 4; ++slot)
      put_u8(cm::character_state(slot) + 3, static_cast<uint8_t>(kBlendSlot));
  }
  // A frame starts with four slot entries of 48 bytes, which end at 192. Four packed poses of 116
  // bytes follow and end at 656, where the ball's data begins.
  static uint32_t packed(uint32_t frame, uint32_t slot) { return frame + 192 + 116 * slot; }
  static uint32_t entry(uint32_t frame, uint32_t slot) { return frame + 48 * slot; }
  // Each slot has three blocks of 252 bytes here: the first takes frame A's pose and the one at
  // +504 takes the combined pose. With a single frame the output stays in the first block.
  static uint32_t pose_area(uint32_t slot) { return 0x83426378 + 756 * slot; }
  static uint32_t heading(uint32_t slot) { return 0x8342CA30 + 412 * slot + 12; }
  void record(uint32_t slot) {
    ctx.r3 = slot;
    sub_8250EAB0(ctx, base);
  }
  void play(uint32_t slot) {
    ctx.r3 = slot;
    sub_8250E7A0(ctx, base);
    // A finished playback leaves no current controller, and this is checked after each call.
    EXPECT_EQ(cm::kCurrentController(base), 0u);
  }
  void pack(uint32_t to, uint32_t pose) {
    ctx.r3 = to;
    ctx.r4 = pose;
    sub_8250EBF0(ctx, base);
  }
  void unpack(uint32_t from, uint32_t pose) {
    ctx.r3 = from;
    ctx.r4 = pose;
    sub_8250F1B8(ctx, base);
  }
  // A recorded slot in frame `frame`: the source pose packed, a heading and
  // motion ids, a position.
  void put_recorded(uint32_t frame, uint32_t slot, uint16_t facing, float x) {
    pack(packed(frame, slot), kSource);
    // The heading and the motion ids share the packed record with the pose, so they are written
    // after packing, where nothing that pack() stores can replace them.
    put_u16(packed(frame, slot) + 114, facing);
    put_u8(packed(frame, slot), 6);
    put_u8(packed(frame, slot) + 1, 7);
    put_u16(packed(frame, slot) + 2, 0x123);
    put_f32(entry(frame, slot), x);
    put_f32(entry(frame, slot) + 4, 2.0f * x);
    put_f32(entry(frame, slot) + 8, -x);
    put_u16(entry(frame, slot) + 12, facing);
  }
  void expect_blocks_equal(uint32_t got, uint32_t want) {
    for (uint32_t i = 0; i < 63; ++i)
      EXPECT_EQ(u32(got + 4 * i), u32(want + 4 * i)) << "word " << i;
  }
  uint32_t channel_request(uint32_t channel) const {
    return mi::shape_channel(kBlendSlot, channel);
  }
  uint32_t layer_request() const { return mi::layer_set(kBlendSlot); }
};

TEST_F(MotionReplayTest, RecordingKeepsPoseHeadingIdsPositionAndBall) {
  const uint32_t slot = 2;
  auto& c = cm::motion_controller(base, slot);
  c.outputPose = kSource;
  c.secondaryMotion[0] = 11;
  c.secondaryMotion[1] = 12;
  c.recordedMotion = 0x2345;
  const uint32_t state = cm::character_state(slot);
  put_f32(state + 12, 1.5f);
  put_f32(state + 16, -2.5f);
  put_f32(state + 20, 3.5f);
  put_u32(state + cm::kFacing, 0x0001C000);
  put_f32(heading(slot), static_cast<float>(-std::numbers::pi / 2));
  put_f32(kBall, 4.0f);
  put_f32(kBall + 4, 5.0f);
  put_f32(kBall + 8, 6.0f);
  put_u32(kBall + 96, 0x00018001);
  put_u32(kBall + 100, 2);
  put_u32(kBall + 104, 0xFFFFFFFF);
  record(slot);
  EXPECT_EQ(cm::kCurrentController(base), 0u);
  pack(kReference, kSource);
  // The range leaves out bytes 0 to 3 and the halfword at 114, because recording puts the motion
  // ids and the heading there.
  for (uint32_t o = 4; o < 114; o += 2)
    EXPECT_EQ(u16(packed(kFrameA, slot) + o), u16(kReference + o));
  EXPECT_EQ(u8(packed(kFrameA, slot)), 11);
  EXPECT_EQ(u8(packed(kFrameA, slot) + 1), 12);
  EXPECT_EQ(u16(packed(kFrameA, slot) + 2), 0x2345);
  EXPECT_EQ(u16(packed(kFrameA, slot) + 114), 0xC000);  // a quarter turn back
  EXPECT_EQ(f32(entry(kFrameA, slot)), 1.5f);
  EXPECT_EQ(f32(entry(kFrameA, slot) + 4), -2.5f);
  EXPECT_EQ(f32(entry(kFrameA, slot) + 8), 3.5f);
  EXPECT_EQ(u16(entry(kFrameA, slot) + 12), 0xC000);
  // Every slot records the ball.
  EXPECT_EQ(f32(kFrameA + 656), 4.0f);
  EXPECT_EQ(f32(kFrameA + 664), 6.0f);
  // Recording keeps the low 16 bits of each ball word: 0x00018001 becomes 0x8001 and 0xFFFFFFFF
  // becomes 0xFFFF.
  EXPECT_EQ(u16(kFrameA + 668), 0x8001);
  EXPECT_EQ(u16(kFrameA + 670), 2);
  EXPECT_EQ(u16(kFrameA + 672), 0xFFFF);
}

TEST_F(MotionReplayTest, NothingIsRecordedWhileTheReplayPlays) {
  put_u8(0x833B745D, 5);
  cm::motion_controller(base, 1).outputPose = kSource;
  record(1);
  // The early return leaves the slot's controller current, whereas a completed recording sets it
  // to 0.
  EXPECT_EQ(cm::kCurrentController(base), cm::motion_controller_address(1));
  for (uint32_t o = 0; o < 674; o += 4) EXPECT_EQ(u32(kFrameA + o), 0u) << o;
}

TEST_F(MotionReplayTest, PlaybackOfOneFrameUnpacksItsPoseAndStillWeightsThePosition) {
  put_recorded(kFrameA, 0, 0x4000, 8.0f);
  // With both frame pointers equal there is nothing to blend, yet the position still goes through
  // both weights: 8 * 0.75 + 8 * 0.25 = 8. The expected values use the same fused step so that the
  // rounding agrees.
  put_u32(0x83420560, kFrameA);
  put_f32(kFrameA + 656, 1.0f);
  put_f32(kFrameA + 660, 2.0f);
  put_f32(kFrameA + 664, 3.0f);
  put_u16(kFrameA + 668, 0x8001);
  put_u16(kFrameA + 672, 9);
  play(0);
  const uint32_t state = cm::character_state(0);
  EXPECT_EQ(f32(state + 12), guest::fma(8.0f, 0.25f, 8.0f * 0.75f));
  EXPECT_EQ(f32(state + 16), guest::fma(16.0f, 0.25f, 16.0f * 0.75f));
  EXPECT_EQ(f32(state + 20), guest::fma(-8.0f, 0.25f, -8.0f * 0.75f));
  EXPECT_EQ(u32(state + cm::kFacing), 0x4000u);
  EXPECT_EQ(f32(heading(0)), 16384.0f * static_cast<float>(std::numbers::pi / 32768));
  unpack(packed(kFrameA, 0), kReference);
  expect_blocks_equal(pose_area(0), kReference);
  EXPECT_EQ(cm::motion_controller(base, 0).outputPose, pose_area(0));
  // Slot 0 restores the ball, the position copied as it stands.
  EXPECT_EQ(f32(kBall), 1.0f);
  EXPECT_EQ(f32(kBall + 8), 3.0f);
  // The halfwords widen without a sign: 0x8001 comes back as 0x8001, not 0xFFFF8001, and the upper
  // half of the word seen at recording is gone.
  EXPECT_EQ(u32(kBall + 96), 0x8001u);
  EXPECT_EQ(u32(kBall + 100), 0u);
  EXPECT_EQ(u32(kBall + 104), 9u);
}

TEST_F(MotionReplayTest, PlaybackOfTwoFramesTurnsTheSecondPoseOntoTheFirstAndBlends) {
  // The turns are none, a half turn and a sixteenth of a turn (0x1000 of 0x10000). They are the
  // amount by which frame B's heading exceeds frame A's.
  for (uint32_t turn : {0u, 0x8000u, 0x1000u}) {
    put_recorded(kFrameA, 1, 0x2000, 4.0f);
    put_recorded(kFrameB, 1, static_cast<uint16_t>(0x2000 + turn), 12.0f);
    // Frame B's pose differs from frame A's.
    put_u16(packed(kFrameB, 1) + 8, 0x3000);
    put_u16(packed(kFrameB, 1) + 40, 0x0100);
    play(1);
    const uint32_t state = cm::character_state(1);
    EXPECT_EQ(f32(state + 12), guest::fma(12.0f, 0.25f, 4.0f * 0.75f)) << turn;
    // By hand: both unpacked, B turned by the heading difference, combined.
    const uint32_t ra = kReference, rb = kReference + 252, rd = kReference + 504;
    unpack(packed(kFrameA, 1), ra);
    unpack(packed(kFrameB, 1), rb);
    if (turn != 0) {
      // The turn works in place, so the angles have to be copied before it to show that they
      // changed.
      const std::vector<uint8_t> unturned = bytes(rb + 24, 12);
      ctx.r3 = rb;
      ctx.r4 = turn;
      sub_82512A20(ctx, base);
      EXPECT_NE(bytes(rb + 24, 12), unturned) << turn;  // the turn shows in the angles
    }
    ctx.r3 = rd;
    ctx.r4 = ra;
    ctx.r5 = rb;
    ctx.r6 = 2;
    ctx.f1 = 0.5f;
    ctx.f2 = 0.0f;
    sub_825121A0(ctx, base);
    expect_blocks_equal(pose_area(1) + 504, rd);
    EXPECT_EQ(cm::motion_controller(base, 1).outputPose, pose_area(1) + 504) << turn;
    // The facing comes from frame A alone and is not weighted: with a turn of 0x1000 frame B faces
    // 0x3000, and the result is still 0x2000.
    EXPECT_EQ(u32(state + cm::kFacing), 0x2000u) << turn;
  }
  // Slots other than 0 leave the ball alone.
  EXPECT_EQ(u32(kBall), 0u);
  EXPECT_EQ(u32(kBall + 96), 0u);
}

TEST_F(MotionReplayTest, PlaybackOfTwoFramesWeightsTheBall) {
  put_f32(kFrameA + 656, 4.0f);
  put_f32(kFrameB + 656, 8.0f);
  put_u16(kFrameA + 670, 3);
  put_u16(kFrameB + 670, 5);
  play(0);
  // The weights give 4 * 0.75 + 8 * 0.25 = 5 for the position. The words are not weighted, so 3
  // and 5 give 3.
  EXPECT_EQ(f32(kBall), guest::fma(8.0f, 0.25f, 4.0f * 0.75f));
  EXPECT_EQ(u32(kBall + 100), 3u);  // the words from frame A
}

TEST_F(MotionReplayTest, RecordedMotionIdsAreRequestedOnlyWhenTheyChange) {
  put_recorded(kFrameA, 3, 0, 1.0f);
  put_u32(0x83420560, kFrameA);
  auto& c = cm::motion_controller(base, 3);
  // Channel 0 and the layer already have the recorded ids 6 and 0x123, so no request is posted for
  // them. Channel 1 goes from 1 to 7: its request carries 7 at +4 with the posted flag at +12, and
  // the controller keeps 7, so a later frame with the same id posts nothing.
  c.secondaryMotion[0] = 6;  // as recorded
  c.secondaryMotion[1] = 1;
  c.recordedMotion = 0x123;  // as recorded
  play(3);
  EXPECT_EQ(u32(channel_request(0) + 12), 0u);  // not posted
  EXPECT_EQ(u32(channel_request(1) + 12), 1u);
  EXPECT_EQ(u32(channel_request(1) + 4), 7u);
  EXPECT_EQ(c.secondaryMotion[1], 7);
  EXPECT_EQ(u32(layer_request() + 12), 0u);
  // Making just the layer's id differ shows that it is compared on its own: the second playback
  // posts 0x123 and stores it back.
  c.recordedMotion = 0x100;
  play(3);
  EXPECT_EQ(c.recordedMotion, 0x123);
  EXPECT_EQ(u32(layer_request() + 12), 1u);
  EXPECT_EQ(u32(layer_request() + 4), 0x123u);
}

}  // namespace
}  // namespace velra::test
