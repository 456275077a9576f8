// Tug-contest camera: the rope camera of modes 1 and 3 (look-at and yaw by
// phase and contestant state, stick steering with strict thresholds, the
// shake vector), the end shots of mode 4, the hand-overs of modes 1 and 7 and
// the restart.
#include <array>
#include <vector>

#include "game_test.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::test {
namespace {

namespace st = velra::game::scene_timeline;

class TugContestCameraTest : public GameTest {
 protected:
  static constexpr uint32_t kSlots = 0x83E70000;  // own slot 0, other camera slot 1
  static constexpr uint32_t kOther = kSlots + st::kSlotSize;
  static constexpr uint32_t kContestants = 0x83E7A000;  // two records, 0x100 apart
  static constexpr uint32_t kScratch = 0x83E7B000;
  static constexpr uint32_t kCast = 0x834A3508;
  static constexpr uint32_t kShake = 0x832BDEF0;
  static constexpr uint32_t kPlayMode = 0x833B745D;

  static constexpr float kK = 0.125f, kE0 = 0.75f, kAbove = 0.25f, kBelow = -0.25f;
  static constexpr float kA = 2.0f, kOpening = 0.5f, kPull = -0.5f, kRight = 1.5f;
  static constexpr float kLeft = -1.25f, kPitch = 0.375f, kUp = 0.5f, kDown = -0.75f;
  static constexpr float kDistance = 12.0f, kP = 3.0f, kC1 = 5.0f, kC2 = 7.0f;

  void SetUp() override {
    GameTest::SetUp();
    const std::pair<uint32_t, float> constants[] = {
        {0x823E9434, kK},       {0x823EC3A0, kE0},
        {0x821CB0B8, 2.0f},     {0x821CE4A4, 1.0f},
        {0x82063DE0, 0.5f},     {0x82064494, kAbove},
        {0x821CD7CC, kBelow},   {0x823EB8DC, kA},
        {0x8228B9CC, kOpening}, {0x823EBDC8, kPull},
        {0x821E2840, kRight},   {0x823EBE00, kLeft},
        {0x823EBE7C, kPitch},   {0x823EC318, kUp},
        {0x823EBE50, kDown},    {0x8228B9B8, kDistance},
        {0x821CD504, kP},       {0x821CE5A0, kC1},
        {0x821CE354, kC2},      {0x82200B40, 0.5f},
        {0x82064468, 4.0f},     {0x821CE6A4, 0.25f},
        {0x821E277C, -2.0f},    {0x82200960, 1.5f},
        {0x823EC39C, 0.0625f},  {0x823EC090, 1.0f / 4294967296.0f}};
    for (const auto& [a, v] : constants) put_f32(a, v);
    // Look-at points of modes 1 and 3 and the eight shots' vectors: vector
    // v holds (v, v + 1, v + 2, v + 3) / 4.
    for (uint32_t v = 0; v < 19; ++v) {
      for (uint32_t i = 0; i < 4; ++i) put_f32(0x82D79080 + 16 * v + 4 * i, (v + i) / 4.0f);
    }
    put_u32(0x839BC490, kSlots);
    put_u32(0x839BC4B8, 1);
    guest::fill_guest(base, kSlots, 0xAB, 2 * st::kSlotSize);
    slot().restartRequest = 0;
    other().active = 1;
    put_u32(0x83957C80, kContestants);
    put_u32(0x83957CC0, kContestants + 0x100);
    put_u32(0x83426238, 1);  // the first cast slot takes record 2
    put_u32(0x83426248, 2);
    ctx.r3 = 0x83DC6870, ctx.r4 = 20231;  // a seeded generator for the shake
    sub_824707C0(ctx, base);
  }

  st::SceneTrackSlot& slot() { return guest::at<st::SceneTrackSlot>(base, kSlots); }
  st::SceneTrackSlot& other() { return guest::at<st::SceneTrackSlot>(base, kOther); }
  void run() {
    ctx.r3 = kSlots;
    sub_8242E3F8(ctx, base);
  }
  void contest(uint8_t mode, uint8_t event, uint32_t phase, uint8_t first, uint8_t second) {
    put_u8(kPlayMode, mode);
    put_u8(0x83957911, event);
    put_u32(0x83957C84, phase);
    put_u8(kContestants + 62, first);
    put_u8(kContestants + 0x100 + 62, second);
  }
  void stick(float x, float y) {
    put_f32(kCast + 2 * 44 + 28, x);
    put_f32(kCast + 2 * 44 + 32, y);
  }
  // Vector v of the image as placed above.
  static float vec(uint32_t v, uint32_t i) { return (v + i) / 4.0f; }
  // The eye that record mode 0 derives for the goal as it stands.
  std::vector<uint8_t> derived_eye() {
    guest::copy_guest(base, kScratch, kSlots + 64, 64);
    ctx.r3 = kScratch, ctx.r4 = 0;
    sub_8241D278(ctx, base);
    return bytes(kScratch, 16);
  }
  std::array<float, 4> shake() const {
    return {f32(kShake), f32(kShake + 4), f32(kShake + 8), f32(kShake + 12)};
  }
};

TEST_F(TugContestCameraTest, IdleModesRunOnlyTheRestart) {
  for (const uint8_t mode : {0, 2, 5, 6, 8, 200}) {
    SCOPED_TRACE(static_cast<int>(mode));
    contest(mode, 1, 1, 1, 1);
    stick(1.0f, 1.0f);
    put_f32(kShake, 9.0f);
    const auto before = bytes(kSlots, 2 * st::kSlotSize);
    run();
    EXPECT_EQ(bytes(kSlots, 2 * st::kSlotSize), before) << "no restart: nothing written";
    EXPECT_EQ(f32(kShake), 9.0f);

    // The reset's dead zones, scaled by the factor, after a restart.
    guest::copy_guest(base, kScratch, kSlots, st::kSlotSize);
    ctx.r3 = kScratch;
    sub_8241ABD8(ctx, base);
    slot().restartRequest = 1;
    run();
    EXPECT_EQ(slot().defaultShotKind, 12);
    for (uint32_t i = 0; i < 16; ++i) {
      const float reset = f32(kScratch + 320 + 4 * i);
      EXPECT_EQ(slot().cameraDefaultsB[i], i < 12 ? reset * 2.0f : reset) << i;
    }
    EXPECT_EQ(shake(), (std::array<float, 4>{kK, kK, kK, kK}));
    EXPECT_EQ(bytes(kSlots + 64, 64), bytes(kScratch + 64, 64)) << "no goal";
    guest::fill_guest(base, kSlots, 0xAB, st::kSlotSize);
    slot().restartRequest = 0;
  }
}

TEST_F(TugContestCameraTest, HandOversWriteTheScriptBlockAndNothingElse) {
  struct Case {
    uint8_t mode, event;
    int32_t score_a, score_b;
    int8_t outcome;
    bool handed;
    std::array<uint32_t, 12> block;
  };
  const Case cases[] = {
      {1, 1, 0, 0, 4, true, {0, 1, 2, 0, 0, 791}},
      {1, 9, 5, -5, 4, true, {0, 1, 2, 0, 0, 791}},  // the sum wraps to 0
      {7, 1, 3, 0, -3, true, {0, 1, 3, 0, 0xFFFFFFFD, 852}},
      {7, 2, 0, 0, 100, true, {0, 1, 3, 0, 100, 852}},
      {7, 0, 0, 0, 5, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.mode} << " " << int{c.event} << " " << c.score_b);
    guest::fill_guest(base, kSlots, 0xAB, st::kSlotSize);
    slot().restartRequest = 0;
    contest(c.mode, c.event, 1, 1, 1);
    put_u32(0x83957920, static_cast<uint32_t>(c.score_a));
    put_u32(0x83957924, static_cast<uint32_t>(c.score_b));
    put_u8(0x83957913, static_cast<uint8_t>(c.outcome));
    const auto before = bytes(kSlots, 2 * st::kSlotSize);
    run();
    auto after = bytes(kSlots, 2 * st::kSlotSize);
    if (!c.handed) {
      EXPECT_EQ(after, before);
      continue;
    }
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(u32(kSlots + 2880 + 4 * i), c.block[i]) << i;
    EXPECT_EQ(slot().shotKind, 3);
    EXPECT_EQ(slot().shotParamsSet, 1);
    // Nothing but the block, the pending kind and the pending flag changed:
    // no goal, no flags, no current-camera values.
    for (uint32_t k = 2880; k < 2936; ++k) after[k] = before[k];
    EXPECT_EQ(after, before);
  }
}

TEST_F(TugContestCameraTest, RopeCameraLookAtAndYawByPhaseAndState) {
  struct Case {
    uint32_t phase;
    uint8_t first;
    float factor;
    uint32_t look_at;  // vector number
  } const cases[] = {
      {0, 1, kOpening, 1}, {3, 5, kOpening, 1}, {0, 5, kOpening, 1},
      {2, 1, kPull, 2},    {1, 1, kK, 0},       {0xFFFFFFFF, 6, kK, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " " << int{c.first});
    contest(3, 0, c.phase, c.first, 1);
    stick(0.0f, 0.0f);
    run();
    const st::CameraView& goal = slot().secondCamera;
    EXPECT_EQ(goal.target.x, vec(c.look_at, 0));
    EXPECT_EQ(goal.target.w, vec(c.look_at, 3));
    EXPECT_EQ(goal.pitch, kPitch);
    EXPECT_EQ(goal.yaw, kA * c.factor);
    EXPECT_EQ(goal.orbit_c, kK);
    EXPECT_EQ(goal.distance, kDistance);
    EXPECT_EQ(goal.fieldOfView, kE0);
    EXPECT_EQ(goal.roll, kK);
    EXPECT_EQ(bytes(kSlots + 64, 16), derived_eye());
    EXPECT_EQ(slot().framing_selector, 0);
    EXPECT_EQ(slot().orbit_direction, 0);
    EXPECT_EQ(slot().moveTriggerEnable, 1);
    EXPECT_EQ(slot().moveTriggerBlock, 0);
    EXPECT_EQ(other().guideCamera.fieldOfView, kE0);
    EXPECT_EQ(other().guideCamera.roll, kK);
  }
}

TEST_F(TugContestCameraTest, StickSteersOnlyStrictlyBeyondTheThresholds) {
  const float y0 = kA * kOpening;
  struct Case {
    float x, y, yaw, pitch;
  } const cases[] = {
      {kAbove, kAbove, y0, kPitch},  // exactly at the thresholds: unchanged
      {kBelow, kBelow, y0, kPitch},
      {0.0f, 0.0f, y0, kPitch},
      {0.5f, 0.5f, kA * (kOpening + 0.5f * (kRight - kOpening)), 0.5f * kUp - kA},
      {-0.5f, -0.5f, y0 - 0.5f * (kLeft + y0), -0.5f * kDown - kA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
    contest(3, 0, 0, 1, 1);
    stick(c.x, c.y);
    run();
    EXPECT_EQ(slot().secondCamera.yaw, c.yaw);
    EXPECT_EQ(slot().secondCamera.pitch, c.pitch);
  }
}

TEST_F(TugContestCameraTest, ShakeAndTheScoringSnapOfModeOne) {
  // Mode 3 with the shake switch off leaves the vector as it was.
  contest(3, 1, 1, 1, 1);
  put_f32(kShake + 4, 9.0f);
  run();
  EXPECT_EQ(f32(kShake + 4), 9.0f);

  // With the switch on three draws land in w, y and x.
  ctx.r3 = 0x83DC6870, ctx.r4 = 77;
  sub_824707C0(ctx, base);
  float r[3];
  for (float& v : r) {
    ctx.r3 = 0x821CE4A4;
    sub_8273F890(ctx, base);
    v = static_cast<float>(ctx.f1);
  }
  ctx.r3 = 0x83DC6870, ctx.r4 = 77;
  sub_824707C0(ctx, base);
  put_u32(0x83957CA0, 1);
  run();
  EXPECT_EQ(shake(), (std::array<float, 4>{r[2] - 0.5f, r[1] - 0.5f, kK, r[0] - 0.5f}));
  EXPECT_EQ(slot().moveTriggerBlock, 0);

  // Mode 1 during the pull (event set, a score) snaps with the contest's
  // divisors and rests the shake; a restart snaps too.
  contest(1, 1, 1, 1, 1);
  put_u32(0x83957920, 1);
  run();
  const float rows[14] = {kP, kP, kP, kK, kC1, kC2, kC1, kK, kP, kP, kP, kC1, kC2, kP};
  for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(slot().cameraDefaultsA[i], rows[i]) << i;
  EXPECT_EQ(slot().moveTriggerBlock, 1);
  EXPECT_EQ(shake(), (std::array<float, 4>{kK, kK, kK, kK}));

  contest(3, 0, 1, 1, 1);
  slot().restartRequest = 1;
  run();
  EXPECT_EQ(slot().moveTriggerBlock, 1);
}

TEST_F(TugContestCameraTest, EndShotsByTheContestantsStates) {
  struct Case {
    uint32_t phase;
    uint8_t first, second;
    uint32_t state;  // 99: the stored state stays
  } const cases[] = {
      {0, 6, 1, 0},  {0, 6, 2, 1},  {0, 1, 6, 2},  {0, 2, 6, 3}, {0, 6, 3, 99},
      {0, 3, 6, 99}, {0, 1, 1, 99}, {4, 6, 1, 4},  {4, 6, 2, 5}, {4, 6, 6, 5},
      {4, 1, 6, 6},  {4, 2, 6, 7},  {4, 5, 6, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " " << int{c.first} << " " << int{c.second});
    guest::fill_guest(base, kSlots, 0xAB, st::kSlotSize);
    slot().restartRequest = 0;
    contest(4, 1, c.phase, c.first, c.second);
    put_u32(0x83983EA8, 99);
    put_f32(0x83983EAC, 3.0f);
    run();
    EXPECT_EQ(u32(0x83983EA8), c.state);
    EXPECT_EQ(f32(0x83983EAC), kK - 0.0625f) << "timer set, then stepped";
    EXPECT_EQ(other().guideCamera.fieldOfView, kE0 + kK);
    if (c.state == 99) {
      EXPECT_EQ(u32(kSlots + 80), 0xABABABABu) << "no shot";
      continue;
    }
    // Each shot's look-at vector; its angle vector is the next one.
    const uint32_t look_at[8] = {3, 5, 11, 8, 3, 17, 11, 14};
    const uint32_t v = look_at[c.state];
    const st::CameraView& goal = slot().secondCamera;
    EXPECT_EQ(goal.target.x, vec(v, 0));
    EXPECT_EQ(goal.pitch, vec(v + 1, 0));
    EXPECT_EQ(goal.distance, vec(v + 1, 3));
    const float scale = c.state % 2 == 0 ? 0.5f : 4.0f;
    EXPECT_EQ(slot().cameraDefaultsA[0], kP * scale);
    EXPECT_EQ(slot().cameraDefaultsA[5], kC2 * scale);
    EXPECT_EQ(slot().cameraDefaultsA[11], kC1 * scale);
    EXPECT_EQ(slot().cameraDefaultsA[12], kC2) << "angle-of-view divisor not scaled";
    EXPECT_EQ(goal.fieldOfView, kE0);
    EXPECT_EQ(bytes(kSlots + 64, 16), derived_eye());
    EXPECT_EQ(slot().moveTriggerEnable, 1);
    EXPECT_EQ(slot().moveTriggerBlock, 0);
  }
}

TEST_F(TugContestCameraTest, EndShotSteeringAndTheQuietUpdate) {
  // No event, no shot (state 8), stick inside the band: only the current
  // camera's view values and the timer change.
  contest(4, 0, 0, 6, 1);
  put_u32(0x83983EA8, 8);
  put_f32(0x83983EAC, 1.0f);
  stick(kAbove, kBelow);
  const auto before = bytes(kSlots, st::kSlotSize);
  run();
  EXPECT_EQ(bytes(kSlots, st::kSlotSize), before);
  EXPECT_EQ(other().guideCamera.fieldOfView, kE0 + 1.0f);
  EXPECT_EQ(f32(0x83983EAC), 1.0f - 0.0625f);

  // Steering the stored goal without a shot: pitch toward the no-shot
  // targets, the unit scale on the divisors.
  struct Case {
    float x, y, yaw, pitch;
  } const cases[] = {
      {0.5f, 0.5f, 1.0f + 0.5f * (kLeft - 1.0f), 2.0f + 0.5f * (-2.0f * kA - 2.0f)},
      {-0.5f, -0.5f, 1.0f - 0.5f * (kLeft + 1.0f), 2.0f - 0.5f * (1.0f * kA + 2.0f)},
  };
  for (const auto& c : cases) {
    slot().secondCamera.yaw = 1.0f;
    slot().secondCamera.pitch = 2.0f;
    put_f32(0x82063DE0, 1.0f);
    stick(c.x, c.y);
    run();
    EXPECT_EQ(slot().secondCamera.yaw, c.yaw);
    EXPECT_EQ(slot().secondCamera.pitch, c.pitch);
    EXPECT_EQ(slot().cameraDefaultsA[0], kP);
    EXPECT_EQ(slot().moveTriggerEnable, 1);
  }

  // Shot 1's lower pitch limit comes from the contest's float.
  contest(4, 1, 0, 6, 2);
  put_f32(0x83983E94, 0.5f);
  stick(0.0f, -0.5f);
  run();
  const float p = vec(6, 0);
  EXPECT_EQ(slot().secondCamera.pitch, p - 0.5f * (0.5f * kA + p));
}

TEST_F(TugContestCameraTest, NoCurrentCameraWritesNoOtherSlot) {
  for (const uint32_t index : {8u, 0xFFFFFFFFu, 1u}) {
    SCOPED_TRACE(index);
    put_u32(0x839BC4B8, index);
    other().active = index == 1 ? 0 : 1;
    const auto before = bytes(kOther, st::kSlotSize);
    contest(3, 0, 1, 1, 1);
    run();
    contest(4, 1, 0, 6, 1);
    run();
    EXPECT_EQ(bytes(kOther, st::kSlotSize), before);
  }
  // The current camera may be this slot itself.
  put_u32(0x839BC4B8, 0);
  slot().active = 1;
  contest(3, 0, 1, 1, 1);
  run();
  EXPECT_EQ(slot().guideCamera.fieldOfView, kE0);
}

}  // namespace
}  // namespace velra::test
