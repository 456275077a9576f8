// Pushing-contest camera: the hand-overs to the scripted camera once per
// request, the three forms of the current-slot switch, the framing camera's
// cut modes and look-at sources, the side camera and the restart.
#include <array>
#include <cmath>
#include <vector>

#include "game_test.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::test {
namespace {

namespace st = velra::game::scene_timeline;

// Drives the contest camera one phase at a time and checks what it writes into its own slot, the
// current slot and the contest record. run stores the phase and calls the step on slot 0; phases 1
// and 5 hand over to the scripted camera, 2 frames both contestants, 3 is the side view. Both
// slots start filled with 0xAB, so a word still reading 0xABABABAB was not written. slot() and
// other() refer directly to guest memory, so a change through them is what the step sees.
class PushingContestCameraTest : public GameTest {
 protected:
  static constexpr uint32_t kSlots = 0x83E90000;  // own slot 0, current camera slot 1
  static constexpr uint32_t kOther = kSlots + st::kSlotSize;
  static constexpr uint32_t kScratch = 0x83E9A000;
  static constexpr uint32_t kContest = 0x83CAF200;
  static constexpr uint32_t kFirst = 0x833B8520, kSecond = 0x833B85B8;

  static constexpr float kC0 = 0.125f, kHalf = 0.5f, kView = 0.75f, kD1 = 3.0f, kD2 = 5.0f;
  static constexpr float kD3 = 7.0f, kUnit = 1.0f / 65536.0f, kOffset = 0.25f, kFront = 2.0f;
  static constexpr float kSidePitch = 0.0625f, kSideDistance = 1.5f;

  void SetUp() override {
    GameTest::SetUp();
    // These values are exact in a float, so sums such as 0.5 - 0.0625 have no rounding error and
    // can be compared with EXPECT_EQ.
    const std::pair<uint32_t, float> constants[] = {
        {0x823E9434, kC0},    {0x820BD90C, kHalf},      {0x823EC204, kView},
        {0x821CB0B8, 2.0f},   {0x821CD504, kD1},        {0x821CE354, kD2},
        {0x821CE5A0, kD3},    {0x823EB9AC, kUnit},      {0x8228B9A4, kOffset},
        {0x821CB16C, kFront}, {0x823EBE50, kSidePitch}, {0x821CB128, kSideDistance}};
    for (const auto& [a, v] : constants) put_f32(a, v);
    put_u32(0x839BC490, kSlots);
    // Makes slot 1 the current camera slot, so the switch on it can be told apart from writes to
    // the step's own slot 0.
    put_u32(0x839BC4B8, 1);
    guest::fill_guest(base, kSlots, 0xAB, 2 * st::kSlotSize);
    // The 0xAB fill would otherwise leave a non-zero restart request, so every refill of the slot
    // has to be followed by this line.
    slot().restartRequest = 0;
    other().active = 1;
    // Contestants at (2, 6) and (10, -4); angle set (0.5, 1.0, 0.125, 9).
    put_f32(kFirst + 12, 2.0f), put_f32(kFirst + 20, 6.0f);
    put_f32(kSecond + 12, 10.0f), put_f32(kSecond + 20, -4.0f);
    // In order: pitch, yaw, the third orbit value and the distance, as the goal checks read them
    // back.
    const float angles[4] = {0.5f, 1.0f, 0.125f, 9.0f};
    for (uint32_t i = 0; i < 4; ++i) put_f32(kContest + 544 + 4 * i, angles[i]);
    put_f32(kContest + 568, 1.25f);
    put_f32(kContest + 588, 0.5f);
  }

  st::SceneTrackSlot& slot() { return guest::at<st::SceneTrackSlot>(base, kSlots); }
  st::SceneTrackSlot& other() { return guest::at<st::SceneTrackSlot>(base, kOther); }
  void run(uint32_t phase) {
    put_u32(kContest + 4, phase);
    ctx.r3 = kSlots;
    sub_82429CA8(ctx, base);
  }
  // Recomputes the eye of the second camera block on a scratch copy, leaving the slot's own bytes
  // as the step wrote them. It expects the block's look-at and angles to be in place, so call it
  // after run.
  std::vector<uint8_t> derived_eye() {
    guest::copy_guest(base, kScratch, kSlots + 64, 64);
    ctx.r3 = kScratch, ctx.r4 = 0;
    sub_8241D278(ctx, base);
    return bytes(kScratch, 16);
  }
};

TEST_F(PushingContestCameraTest, HandOversOncePerRequest) {
  const struct {
    uint32_t phase, won;
    std::array<uint32_t, 6> block;
  } cases[] = {
      {1, 1, {0, 1, 3, 0, 0, 795}},
      {5, 1, {0, 1, 3, 0, 1, 873}},
      {5, 2, {0, 1, 3, 0, 0, 873}},
      {5, 0, {0, 1, 3, 0, 0, 873}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " " << c.won);
    // Each case needs fresh marker bytes, or the words written by the previous case would pass for
    // new ones.
    guest::fill_guest(base, kSlots, 0xAB, st::kSlotSize);
    slot().restartRequest = 0;
    put_u32(kContest + 24, c.won);
    put_u32(kContest + 4, c.phase);

    // No request: nothing at all.
    put_u32(kContest + 580, 0);
    // Both slots are captured, so a switch of the current slot without a request would show up as
    // well.
    const auto slots = bytes(kSlots, 2 * st::kSlotSize);
    const auto contest = bytes(kContest, 600);
    run(c.phase);
    EXPECT_EQ(bytes(kSlots, 2 * st::kSlotSize), slots);
    EXPECT_EQ(bytes(kContest, 600), contest);

    put_u32(kContest + 580, 7);
    run(c.phase);
    EXPECT_EQ(u32(kContest + 580), 0u) << "the request is consumed";
    // Twelve words are written and the last six are 0. The fifth is 1 only for phase 5 with a won
    // value of 1; phase 1 ignores that value, as the first case shows.
    for (uint32_t i = 0; i < 12; ++i) {
      EXPECT_EQ(u32(kSlots + 2880 + 4 * i), i < 6 ? c.block[i] : 0u) << i;
    }
    EXPECT_EQ(slot().shotKind, 3);
    EXPECT_EQ(slot().shotParamsSet, 1);
    EXPECT_EQ(u32(kSlots + 80), 0xABABABABu) << "no goal";

    // The player takes the pending kind; without a new request nothing is
    // asked again.
    slot().shotParamsSet = 0;
    // The request word is already 0 here, so the same phase running again must not raise the flag
    // a second time.
    run(c.phase);
    EXPECT_EQ(slot().shotParamsSet, 0);
  }
}

TEST_F(PushingContestCameraTest, CurrentSlotSwitchForms) {
  const struct {
    uint32_t phase;
    int32_t before, after;
  } cases[] = {
      // Clear (framing and side phases): only -1 becomes 0.
      {2, -1, 0},
      {2, 5, 5},
      {3, -1, 0},
      {3, 0, 0},
      {4, -1, 0},
      {9, -1, 0},
      // Mark (opening hand-over): anything but -1 becomes -1.
      {1, 0, -1},
      {1, 7, -1},
      {1, -1, -1},
      // Reset (closing hand-over): always 0.
      {5, -1, 0},
      {5, 7, 0},
      // No switch.
      {0, -1, -1},
      {6, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " " << c.before);
    other().constraintMode = c.before;
    // The hand-over phases 1 and 5 act only on a request, so it is renewed for each case.
    put_u32(kContest + 580, 1);
    run(c.phase);
    EXPECT_EQ(other().constraintMode, c.after);
  }

  // No current slot, or an inactive one: nothing switches.
  for (const uint32_t index : {8u, 0x80000000u, 1u}) {
    SCOPED_TRACE(index);
    put_u32(0x839BC4B8, index);
    other().active = index == 1 ? 0 : 1;
    // Starting from -1, a clear in phase 2 or 3 or a reset in phase 5 would show up as 0.
    other().constraintMode = -1;
    for (const uint32_t phase : {1u, 2u, 3u, 5u}) {
      put_u32(kContest + 580, 1);
      run(phase);
    }
    EXPECT_EQ(other().constraintMode, -1);
  }
}

TEST_F(PushingContestCameraTest, FramingCutModes) {
  const struct {
    uint32_t cut;
    bool written;
    uint32_t snap, apply;  // 0xABABABAB: left as it was
  } cases[] = {
      {0, false, 0xABABABABu, 0xABABABABu},
      {1, true, 1, 1},
      {2, true, 0, 1},
      {3, true, 0xABABABABu, 0xABABABABu},
      {0xFFFFFFFF, true, 0xABABABABu, 0xABABABABu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    // Modes 3 and 0xFFFFFFFF are expected to leave both flags alone, which can only be seen if the
    // flags of the previous mode are wiped first.
    guest::fill_guest(base, kSlots, 0xAB, st::kSlotSize);
    slot().restartRequest = 0;
    put_u32(kContest + 584, c.cut);
    const auto before = bytes(kSlots, st::kSlotSize);
    run(2);
    EXPECT_EQ(u32(kSlots + 3636), c.snap);
    EXPECT_EQ(u32(kSlots + 3632), c.apply);
    // Mode 0 leaves the whole slot as it was. The other modes write the goal and differ only in
    // the flags: 1 sets both, 2 sets apply and clears snap, the rest touch neither.
    if (!c.written) {
      EXPECT_EQ(bytes(kSlots, st::kSlotSize), before);
      continue;
    }
    const st::CameraView& goal = slot().secondCamera;
    // The look-at is the midpoint of the contestants: x = (2 + 10) / 2 = 6 and z = (6 - 4) / 2 =
    // 1. Its height 1.25 comes from the contest record at 568.
    EXPECT_EQ(goal.target.x, 6.0f);
    EXPECT_EQ(goal.target.y, 1.25f);
    EXPECT_EQ(goal.target.z, 1.0f);
    EXPECT_EQ(goal.target.w, kC0);
    EXPECT_EQ(goal.pitch, 0.5f);
    EXPECT_EQ(goal.yaw, 1.0f);
    EXPECT_EQ(goal.orbit_c, 0.125f);
    EXPECT_EQ(goal.distance, 9.0f);
    EXPECT_EQ(goal.fieldOfView, kView);
    EXPECT_EQ(goal.roll, kC0);
    EXPECT_EQ(bytes(kSlots + 64, 16), derived_eye());
    const float rows[14] = {kD1, kD1, kD1, kC0, kD3, kD2, kD3, kC0, kD1, kD1, kD1, kD3};
    // The first twelve values are scaled by the 0.5 stored at contest + 588, so 7 becomes 3.5; the
    // two after them are taken unscaled.
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(slot().cameraDefaultsA[i], rows[i] * 0.5f) << i;
    EXPECT_EQ(slot().cameraDefaultsA[12], kD2);
    EXPECT_EQ(slot().cameraDefaultsA[13], kD1);
  }
}

TEST_F(PushingContestCameraTest, FramingLookAtSources) {
  // Any mode but 0 would do here, since mode 0 writes no goal.
  put_u32(kContest + 584, 2);
  const struct {
    uint32_t source;
    float x, z;
  } cases[] = {
      {0, 6.0f, 1.0f}, {1, 2.0f, 6.0f}, {2, 10.0f, -4.0f}, {3, kC0, kC0}, {0xFFFFFFFF, kC0, kC0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // Source 0 is the midpoint, 1 and 2 are the single contestants, and other numbers fall back to
    // the rest value for x and z. The height does not depend on the source.
    put_u32(kContest + 592, c.source);
    run(2);
    EXPECT_EQ(slot().secondCamera.target.x, c.x);
    EXPECT_EQ(slot().secondCamera.target.y, 1.25f);
    EXPECT_EQ(slot().secondCamera.target.z, c.z);
  }
}

TEST_F(PushingContestCameraTest, SideCameraTurnsWithTheLineBetweenTheFrontPoints) {
  // Facing words only count by their low 16 bits.
  for (const uint32_t high : {0u, 0x00030000u, 0xFFFF0000u}) {
    SCOPED_TRACE(high);
    // With the upper half set, using the whole word would give a different angle, so all three
    // rounds must agree.
    put_u32(kFirst + 24, high | 0x4000);
    put_u32(kSecond + 24, high | 0xC000);
    run(3);
    // 0x4000 / 65536 + 0.25 = 0.5 and 0xC000 / 65536 + 0.25 = 1.0 radians.
    const float a0 = 0x4000 * kUnit + kOffset, a1 = 0xC000 * kUnit + kOffset;
    const float f0x = 2.0f + kFront * std::cos(a0), f0z = 6.0f - kFront * std::sin(a0);
    const float f1x = 10.0f + kFront * std::cos(a1), f1z = -4.0f - kFront * std::sin(a1);
    // The front points are about (3.76, 5.04) and (11.08, -5.68), so the turn is atan2(-7.33,
    // 10.72), about -0.60, and the yaw ends near 0.40.
    const float turn = std::atan2(f0x - f1x, f0z - f1z);
    const st::CameraView& goal = slot().secondCamera;
    EXPECT_EQ(goal.target.x, 6.0f);
    EXPECT_EQ(goal.target.y, kHalf);
    EXPECT_EQ(goal.target.z, 1.0f);
    EXPECT_EQ(goal.pitch, 0.5f - kSidePitch);
    // The yaw passes through sine, cosine and arctangent, which need not match the host's library
    // to the last bit, hence the tolerance.
    EXPECT_NEAR(goal.yaw, 1.0f + turn, 1e-5f);
    EXPECT_EQ(goal.orbit_c, kC0);
    EXPECT_EQ(goal.distance, 9.0f + kSideDistance);
    EXPECT_EQ(goal.fieldOfView, kView);
    EXPECT_EQ(bytes(kSlots + 64, 16), derived_eye());
    EXPECT_EQ(slot().moveTriggerEnable, 1);
    EXPECT_EQ(slot().moveTriggerBlock, 0);
    EXPECT_EQ(u32(kSlots + 256), 0xABABABABu) << "approach blocks left";
  }
}

TEST_F(PushingContestCameraTest, RestartPlacesTheCurrentCameraOnTheFirstContestant) {
  // The reset routine runs on a copy of the slot to supply the expected defaults, so they need not
  // be written out here. The copy has to be taken before run changes the slot.
  guest::copy_guest(base, kScratch, kSlots, st::kSlotSize);
  ctx.r3 = kScratch;
  sub_8241ABD8(ctx, base);
  // Marked first, so that the zeros and rest values checked below are known to be written by the
  // restart.
  for (const uint32_t a : {560u, 564u, 572u, 576u}) put_u32(kContest + a, 0xABABABABu);
  slot().restartRequest = 1;
  run(0);
  const struct {
    uint32_t offset, value;
  } words[] = {{3644, 0}, {3648, 0}, {3632, 0}, {3636, 0}, {3576, 1}, {3572, 1},
               {3460, 0}, {3464, 0}, {3468, 0}, {3476, 0}, {3100, 1}, {3600, 11}};
  for (const auto& w : words) EXPECT_EQ(u32(kSlots + w.offset), w.value) << w.offset;
  for (uint32_t i = 0; i < 16; ++i) {
    const float r = f32(kScratch + 320 + 4 * i);
    // The restart doubles the first twelve of the reset defaults and keeps the last four.
    EXPECT_EQ(slot().cameraDefaultsB[i], i < 12 ? r * 2.0f : r) << i;
  }
  EXPECT_EQ(u32(kContest + 576), 0u);
  EXPECT_EQ(u32(kContest + 572), 0u);
  EXPECT_EQ(f32(kContest + 560), kC0);
  EXPECT_EQ(f32(kContest + 564), kC0);
  const st::CameraView& source = slot().guideCamera;
  // The restart looks at the first contestant, (2, 6), and not at the midpoint (6, 1) used by the
  // framing goal.
  EXPECT_EQ(source.target.x, 2.0f);
  EXPECT_EQ(source.target.y, kHalf);
  EXPECT_EQ(source.target.z, 6.0f);
  EXPECT_EQ(source.pitch, 0.5f);
  EXPECT_EQ(source.distance, 9.0f);
  EXPECT_EQ(source.fieldOfView, kView);
  EXPECT_EQ(source.roll, kC0);
  // Only the first block is copied; derived_eye works on the second one and cannot be used here.
  guest::copy_guest(base, kScratch, kSlots, 64);
  ctx.r3 = kScratch, ctx.r4 = 0;
  sub_8241D278(ctx, base);
  EXPECT_EQ(bytes(kSlots, 16), bytes(kScratch, 16)) << "the eye derived from look-at and angles";
  EXPECT_EQ(u32(kSlots + 80), 0xABABABABu) << "no goal in phase 0";

  // In the same call the phase's behaviour runs: a cut sets the apply flag
  // again.
  slot().restartRequest = 1;
  put_u32(kContest + 584, 1);
  run(2);
  // The restart alone leaves both flags at 0, as the word table above shows. Reading 1 here means
  // the phase ran after the reset; in the opposite order the cut would be lost.
  EXPECT_EQ(slot().moveTriggerEnable, 1);
  EXPECT_EQ(slot().moveTriggerBlock, 1);
}

}  // namespace
}  // namespace velra::test
