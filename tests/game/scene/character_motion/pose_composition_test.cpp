// Pose composition: which pose block becomes the output for each mix mode
// and fade state, and the posture adjustment of a worn posture item (its
// tracked channels, its height weight, the scene events that raise the
// heights and the controller's override).
#include <fmt/format.h>

#include "game_test.h"
#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/pose_blocks.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;

// Composes the output pose of one slot from two layer poses and an optional fade snapshot, and
// runs the posture adjustment both alone and as part of composing. Expected blends are computed
// into kReference by the same combine function that pose_blocks_test.cpp checks, so these tests
// are about which poses, weights and destination are chosen.
class PoseCompositionTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 1;
  // Each slot owns 756 bytes, three pose blocks of 252, at +0, +252 and +504.
  static constexpr uint32_t kArea = 0x83426378 + 756 * kSlot;
  static constexpr uint32_t kLayer0Pose = 0x83E10000;
  static constexpr uint32_t kLayer1Pose = 0x83E10200;
  static constexpr uint32_t kReference = 0x83E10400;
  static constexpr uint32_t kPose = 0x83E10600;  // pose of the posture adjustment tests
  static constexpr uint32_t kPosture = 0x8342C9FC + kSlot;
  // Tracked channels 5 and 7: pose +36 and +44.
  static constexpr uint32_t kChannelA = 16 + 4 * 5;
  static constexpr uint32_t kChannelB = 16 + 4 * 7;
  // The weight grows with the pose's height as (height - kLow) * kRamp, up to 1: height 1.5 gives
  // 0.4 and height 3 gives 1. The channel value then picks a factor: kLowSlope between kFloor and
  // 0, 1 between 0 and kLow, kHighSlope between kLow and kHigh. Values outside kFloor to kHigh are
  // left alone.
  static constexpr float kLow = 1.0f, kHigh = 2.0f, kScale = 0.5f, kFloor = -1.0f, kRamp = 0.8f,
                         kLowSlope = 0.25f, kHighSlope = -0.75f;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82064494, kLow);
    put_f32(0x8228A5C0, kHigh);
    put_f32(0x821CE3C0, kScale);
    put_f32(0x821CE3C0 + 0x294, kFloor);
    put_f32(0x821CE3C0 + 0x414, kRamp);
    put_f32(0x821E2778, kLowSlope);
    put_f32(0x82200960, kHighSlope);
    put_u32(0x82E71C18, 5);
    put_u32(0x82E71C1C, 7);
    // Two position groups of three floats; the rest of the table empty.
    for (uint32_t i = 0; i < 2; ++i) {
      put_u32(cm::kChannelTable + 16 * i, 1u << i);
      put_u32(cm::kChannelTable + 16 * i + 12, 3);
    }
    put_u32(0x834271A0 + 288 * kSlot + 24, kLayer0Pose);
    put_u32(0x83427230 + 288 * kSlot + 24, kLayer1Pose);
    // The four poses start at 1, 5, 9 and 13, so the float at +12 tells which of them a result
    // came from.
    fill_pose(kLayer0Pose, 3, 1.0f);
    fill_pose(kLayer1Pose, 3, 5.0f);
    fill_pose(kArea + 252, 3, 9.0f);
    fill_pose(kArea + 504, 3, 13.0f);
  }
  void fill_pose(uint32_t pose, uint32_t mask, float first) {
    // Nonzero, so that a test can see the adjustment clear this word.
    put_u32(pose, 0x11);
    put_u32(pose + cm::kPoseMask, mask);
    put_u32(pose + cm::kPoseFlags, 0);
    for (uint32_t i = 0; i < cm::kPoseChannelCount; ++i)
      put_f32(pose + cm::kPoseChannels + 4 * i, first + static_cast<float>(i));
  }
  cm::MotionController& c() { return cm::motion_controller(base, kSlot); }
  void compose() {
    ctx.r3 = kSlot;
    ctx.r4 = cm::motion_controller_address(kSlot);
    sub_8250DF88(ctx, base);
  }
  void reference(uint32_t a, uint32_t b, uint32_t mode, float w, float second) {
    ctx.r3 = kReference;
    ctx.r4 = a;
    ctx.r5 = b;
    ctx.r6 = mode;
    ctx.f1 = w;
    ctx.f2 = second;
    sub_825121A0(ctx, base);
  }
  // The header and the six floats of the two groups (the blend leaves the rest).
  void expect_equals_reference(uint32_t pose) {
    // Nine words are the three header words and two groups of three floats.
    for (uint32_t i = 0; i < 9; ++i)
      EXPECT_EQ(u32(pose + 4 * i), u32(kReference + 4 * i)) << "word " << i;
  }
  void adjust() {
    ctx.r3 = kSlot;
    ctx.r4 = kPose;
    sub_8250E508(ctx, base);
  }
};

TEST_F(PoseCompositionTest, OutputIsALayerOrTheirBlendThenTheFadeFromTheSnapshot) {
  // Single layers without a fade: the layer's own buffer.
  c().layerMix = 0;
  compose();
  EXPECT_EQ(c().outputPose, kLayer0Pose);
  c().layerMix = 1;
  compose();
  EXPECT_EQ(c().outputPose, kLayer1Pose);

  // Blend of the layers into the first pose block, with the weights kept.
  put_f32(cm::character_state(kSlot) + 124, 0.25f);
  // The blend weights are read from the character state and copied to the controller's
  // layerWeights. With 0.25 the first float becomes 1 + 0.25 * (5 - 1) = 2.
  put_f32(cm::character_state(kSlot) + 128, 0.0f);
  c().layerMix = 2;
  compose();
  EXPECT_EQ(c().outputPose, kArea);
  EXPECT_EQ(c().layerWeights[0], 0.25f);
  EXPECT_EQ(c().layerWeights[1], 0.0f);
  reference(kLayer0Pose, kLayer1Pose, 2, 0.25f, 0.0f);
  expect_equals_reference(kArea);
  EXPECT_NE(f32(kArea + 12), 1.0f);
  EXPECT_NE(f32(kArea + 12), 5.0f);

  // A fade from the snapshot at progress 0.5 into the third block.
  c().layerMix = 0;
  c().fadeSnapshot = kArea + 252;
  c().fadeRunning = 2;
  // The progress is the weight of the new pose against the snapshot: halfway from 9 to 1 gives 5
  // in the first float.
  c().fadeProgress = 0.5f;
  reference(kArea + 252, kLayer0Pose, 2, 0.5f, 0.0f);
  compose();
  EXPECT_EQ(c().outputPose, kArea + 504);
  expect_equals_reference(kArea + 504);

  // A snapshot in the third block fades into the second one.
  fill_pose(kArea + 504, 3, 13.0f);
  // The fade must not overwrite the snapshot it reads from, so with the third block taken the
  // result goes to the second.
  c().fadeSnapshot = kArea + 504;
  reference(kArea + 504, kLayer0Pose, 2, 0.5f, 0.0f);
  compose();
  EXPECT_EQ(c().outputPose, kArea + 252);
  expect_equals_reference(kArea + 252);

  // A snapshot in the first block moves the layer blend to the second one.
  fill_pose(kArea, 3, 17.0f);
  // This case needs all three blocks at once: the snapshot stays in the first, the layers blend
  // into the second, and the fade of the two goes to the third.
  c().layerMix = 2;
  c().fadeSnapshot = kArea;
  compose();
  EXPECT_EQ(c().outputPose, kArea + 504);
  EXPECT_EQ(f32(kArea + 12), 17.0f) << "the snapshot stays";
}

TEST_F(PoseCompositionTest, PostureAdjustmentEasesTrackedChannelsByHeight) {
  // (1.5 - 1) * 0.8 = 0.4.
  const float s15 = (1.5f - kLow) * kRamp;  // weight at height 1.5
  struct Case {
    const char* what;
    uint8_t code;
    float y, a, b;
    bool flag_before;
    float a_after, b_after;
    bool adjusted;  // flag 0x100 set and word +0 cleared
    bool cleared;   // channels +228 and +232 cleared
  } cases[] = {
      {"no posture item", 0, 1.5f, -0.5f, 0.5f, false, -0.5f, 0.5f, false, false},
      {"default posture 3", 3, 1.5f, -0.5f, 0.5f, false, -0.5f, 0.5f, false, true},
      {"already adjusted", 2, 1.5f, -0.5f, 0.5f, true, -0.5f, 0.5f, true, true},
      {"below the low height", 2, 0.5f, -0.5f, 0.5f, false, -0.5f, 0.5f, false, true},
      {"at the low height: weight 0", 2, kLow, -0.5f, 0.5f, false, -0.5f, 0.5f, true, true},
      {"between floor and zero; between zero and low", 2, 1.5f, -0.5f, 0.5f, false,
       guest::fma((-0.5f - kFloor) * kLowSlope * s15, kScale, -0.5f),
       guest::fma(1.0f * s15, kScale, 0.5f), true, true},
      {"between low and high; at high", 2, 1.5f, 1.5f, kHigh, false,
       guest::fma((1.5f - kHigh) * kHighSlope * s15, kScale, 1.5f), kHigh, true, true},
      {"below the floor; at the floor, full weight", 2, 3.0f, -2.0f, kFloor, false, -2.0f,
       guest::fma(0.0f * 1.0f, kScale, kFloor), true, true},
      {"both left", 2, 1.5f, -2.0f, 7.0f, false, -2.0f, 7.0f, false, true},
  };
  // For example, at height 1.5 a channel at -0.5 gains (-0.5 + 1) * 0.25 * 0.4 * 0.5 = 0.025, and
  // one at 0.5 gains 0.4 * 0.5 = 0.2. The flag records that a channel lay in range, not that it
  // moved: at weight 0 it is set with both values unchanged, while "both left" leaves it clear.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fill_pose(kPose, 3, 0.0f);
    put_u8(kPosture, k.code);
    put_f32(kPose + 16, k.y);
    put_f32(kPose + kChannelA, k.a);
    put_f32(kPose + kChannelB, k.b);
    put_f32(kPose + 228, 4.0f);
    put_f32(kPose + 232, 4.0f);
    // Flag 0x100 marks a pose that was already adjusted, whose channels must not be eased again.
    // Word 0 is cleared with it, as an earlier adjustment would have left it.
    if (k.flag_before) put_u32(kPose + 8, 0x100);
    if (k.flag_before) put_u32(kPose, 0);
    adjust();
    EXPECT_EQ(f32(kPose + kChannelA), k.a_after);
    EXPECT_EQ(f32(kPose + kChannelB), k.b_after);
    EXPECT_EQ(f32(kPose + 16), k.y) << "no height event";
    EXPECT_EQ(u32(kPose + 8) == 0x100, k.adjusted);
    EXPECT_EQ(u32(kPose) == 0, k.adjusted);
    // These two channels are cleared for each nonzero posture code in the table, even when no
    // tracked channel is eased.
    EXPECT_EQ(f32(kPose + 228), k.cleared ? 0.0f : 4.0f);
    EXPECT_EQ(f32(kPose + 232), k.cleared ? 0.0f : 4.0f);
  }
}

TEST_F(PoseCompositionTest, HeightsRiseInTheirScenesUnlessTheControllerOverrides) {
  struct Case {
    const char* what;
    uint8_t game_mode;
    bool event;
    uint32_t event_id;
    uint8_t motion_mode, override_byte, location;
    bool raised, channels;
  } cases[] = {
      {"no event", 0, false, 0, 0, 0, 0, false, true},
      {"event 0, motion mode 1", 0, true, 0, 1, 0, 0, true, true},
      {"event 0, motion mode 7", 0, true, 0, 7, 0, 0, true, true},
      {"event 0, motion mode 2", 0, true, 0, 2, 0, 0, false, true},
      {"event 2", 0, true, 2, 0, 0, 0, true, true},
      {"event 4", 0, true, 4, 0, 0, 0, false, true},
      {"game mode 5, event 2", 5, true, 2, 0, 0, 0, false, true},
      {"override off, event 5", 0, true, 5, 0, 1, 0, false, true},
      {"override on, no event", 0, false, 0, 0, 2, 0, true, true},
      {"override skip, event 3", 0, true, 3, 0, 3, 0, false, false},
      {"location 41", 0, true, 3, 0, 2, 41, false, false},
  };
  const float s = (1.5f - kLow) * kRamp;
  // The rise is the weight times the scale, 0.4 * 0.5 = 0.2, and is the same for all three
  // heights: 1.5 becomes 1.7 and -4 becomes -3.8.
  const float d = s * kScale;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fill_pose(kPose, 3, 0.0f);
    put_u8(kPosture, 2);
    put_f32(kPose + 16, 1.5f);
    put_f32(kPose + 64, 3.0f);
    put_f32(kPose + 96, -4.0f);
    put_f32(kPose + kChannelA, 0.5f);
    // Above kHigh, so this channel stays as it is in each case.
    put_f32(kPose + kChannelB, 9.0f);
    put_u8(0x833B851B, k.game_mode);
    // Whether an event is running is kept apart from its number, because 0 is a valid event
    // number.
    put_u32(0x834204BC, k.event ? 1 : 0);
    put_u32(0x833B7454, k.event_id);
    put_u8(0x833B745D, k.motion_mode);
    // In these cases 0 leaves the decision to the event, 1 keeps the heights down, 2 raises them
    // without an event, and 3 skips the channels as well.
    c().command64Byte = k.override_byte;
    // This byte is the index into the location bytes that start at 0x833B851C, so the case's
    // location goes to entry 6. Location 41 stops the whole adjustment, even with the override on.
    put_u8(0x833B745F, 6);
    put_u8(0x833B851C + 6, k.location);
    adjust();
    EXPECT_EQ(f32(kPose + 16), k.raised ? 1.5f + d : 1.5f);
    EXPECT_EQ(f32(kPose + 64), k.raised ? 3.0f + d : 3.0f);
    EXPECT_EQ(f32(kPose + 96), k.raised ? -4.0f + d : -4.0f);
    // The weight comes from the height before the rise. Taken from 1.7 it would be 0.56 instead of
    // 0.4, and the channel would end at 0.78 instead of 0.7.
    EXPECT_EQ(f32(kPose + kChannelA), k.channels ? guest::fma(s, kScale, 0.5f) : 0.5f);
    EXPECT_EQ(f32(kPose + kChannelB), 9.0f);
  }
}

TEST_F(PoseCompositionTest, SingleLayerPoseIsAdjustedInPlace) {
  put_u8(kPosture, 2);
  // (3 - 1) * 0.8 = 1.6 is limited to 1, so the first channel goes from 0.5 to 1.0.
  put_f32(kLayer0Pose + 16, 3.0f);          // full weight
  put_f32(kLayer0Pose + kChannelA, 0.5f);   // eased by K1 * T0
  put_f32(kLayer0Pose + kChannelB, 50.0f);  // left
  c().layerMix = 0;
  compose();
  EXPECT_EQ(c().outputPose, kLayer0Pose);
  EXPECT_EQ(f32(kLayer0Pose + kChannelA), guest::fma(1.0f, kScale, 0.5f));
  // The output is the layer's own buffer, so the flag has to be stored in the pose itself: the
  // second compose meets the same floats and would ease them once more without it.
  EXPECT_EQ(u32(kLayer0Pose + 8), 0x100u);
  compose();
  EXPECT_EQ(f32(kLayer0Pose + kChannelA), guest::fma(1.0f, kScale, 0.5f)) << "applied once";
}

}  // namespace
}  // namespace velra::test
