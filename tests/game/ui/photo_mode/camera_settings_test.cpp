// The photo mode's shared camera helpers and its set-up: the two settings'
// values from their per-kind tables (setting A's rows are 28 words long), the
// acceptance limits, the aim point on wide and narrow screens, the slide
// curve, the busy states, and the state record after set-up and start.
#include "ui/photo_mode/photo_test.h"

namespace velra::test {
namespace {

using namespace velra::game::photo_mode;

class CameraSettingsTest : public PhotoModeTest {
 protected:
  void run(void (*fn)(PPCContext&, uint8_t*)) {
    ctx.r3 = kObject;
    fn(ctx, base);
  }
};

TEST_F(CameraSettingsTest, SettingsTakeTheirValuesFromTheirKindsRowOfTheTable) {
  // Distinct values in every word of both tables (A's 56 words end where
  // B's begin): word w holds 1000 + w and 2000 + w.
  for (uint32_t w = 0; w < 56; ++w) put_u32(kFirstSettingTable + 4 * w, 1000 + w);
  for (uint32_t w = 0; w < 66; ++w) put_u32(kShutterTable + 4 * w, 2000 + w);
  put_u32(0x821E2724 + 4, 9);  // kind 1's A indexes below 9 are accepted
  struct Case {
    const char* what;
    uint32_t kind;
    int32_t index;
    uint32_t accepted_before;
    uint32_t want_accepted, want_a, want_b;
  } cases[] = {
      {"kind 0, index 5", 0, 5, 0, 5, 1005, 2005},
      {"kind 1, index 3: word 28 + 3 and 33 + 3", 1, 3, 0, 3, 1031, 2036},
      {"kind 1, A index 9 is not accepted, B index 9 is", 1, 9, 2, 2, 1030, 2042},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kCameraKind, c.kind);
    object().first_index[c.kind] = c.index;
    object().shutter_index[c.kind] = c.index;
    put_u32(kFirstSettingIndex + 4 * c.kind, c.accepted_before);
    object().first_value[0] = 0;
    object().first_value[1] = 0;
    run(sub_82501DA8);
    run(sub_82501E08);
    EXPECT_EQ(u32(kFirstSettingIndex + 4 * c.kind), c.want_accepted);
    EXPECT_EQ(object().first_value[c.kind].get(), c.want_a);
    EXPECT_EQ(object().shutter_value[c.kind].get(), c.want_b);
    EXPECT_EQ(object().first_value[1 - c.kind].get(), 0u) << "the other kind is left";
  }
}

TEST_F(CameraSettingsTest, AStrayKindOrAcceptedIndexReadsNothingPastTheTables) {
  put_u32(kFirstSettingTable + 4 * 56, 0xBAD);  // the word just past kind 1's row
  object().first_value[0] = 7;
  object().first_value[1] = 7;
  put_u32(kCameraKind, 2);
  object().first_index[0] = 1;
  run(sub_82501DA8);
  EXPECT_EQ(u32(kFirstSettingIndex + 8), 0u);
  put_u32(kCameraKind, 1);
  object().first_index[1] = 200;  // not accepted (limit 100)
  put_u32(kFirstSettingIndex + 4, 28);
  run(sub_82501DA8);
  EXPECT_EQ(object().first_value[1].get(), 7u);
  EXPECT_EQ(object().shutter_value[0].get(), 0u);
}

TEST_F(CameraSettingsTest, TheAimPointFollowsTheTableOrTheDisplayCentre) {
  put_u32(0x834A3244, 1281);  // display width
  put_u32(0x834A324C, 721);
  put_u32(kFocusPoints + 12 * 7, 152);
  put_u32(kFocusPoints + 12 * 7 + 4, 100);
  put_u32(kFocusPoints + 12 * 9, 1112);
  put_u32(kFocusPoints + 12 * 9 + 4, 200);
  struct Case {
    int32_t index;
    uint32_t wide;
    int32_t want_x, want_y;
  } cases[] = {
      {117, 1, 640, 360}, {117, 0, 640, 360}, {-1, 0, 640, 360},  // unsigned: -1 is 117 or more
      {7, 0, 0, 111},     {7, 1, 160, 111},   {9, 0, 1280, 211},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " wide " << c.wide);
    object().focus_point = c.index;
    put_u32(0x834A3250, c.wide | 0x100);  // only bit 0 counts
    run(sub_82501CC0);
    EXPECT_EQ(static_cast<int32_t>(u32(kFocusMarkX)), c.want_x);
    EXPECT_EQ(static_cast<int32_t>(u32(kFocusMarkY)), c.want_y);
  }
}

TEST_F(CameraSettingsTest, TheSlideCurveClampsTheTriangleWave) {
  // Steps 0, 2, 13 and 15 of the wave from 356 to 0 give 356, 308.5 -> 308,
  // 47.5 -> 47 and 0: clamped to 256, 256, 0 and 0 after taking 50 off; step
  // 6 gives 213.6 -> 213, so 163.
  const std::pair<int32_t, float> cases[] = {{0, 0.5f},  {2, 0.5f},  {6, 163.0f / 512},
                                             {13, 0.0f}, {15, 0.0f}, {30, 0.5f}};
  for (auto [step, want] : cases) {
    ctx.r4 = static_cast<uint64_t>(step);
    sub_82501E70(ctx, base);
    EXPECT_FLOAT_EQ(static_cast<float>(ctx.f1), want) << step;
  }
}

TEST_F(CameraSettingsTest, OnlyStatesTwoAndSevenAreBusy) {
  for (uint32_t state = 0; state < 9; ++state) {
    object().state = state;
    run(sub_82501EE0);
    EXPECT_EQ(ctx.r3, state == 2 || state == 7 ? 1u : 0u) << state;
  }
}

TEST_F(CameraSettingsTest, SetUpWritesTheLimitsDefaultsAndTheFirstActiveSlot) {
  put_f32(0x821CE4A4, 1.25f);
  put_u32(kCameraOn, 1);
  object().storage_value = 5;
  object().refusal_timer[1] = 9;
  object().first_index[1] = 4;
  object().focus_point = 3;
  for (const auto& [active, want] : std::vector<std::pair<std::vector<uint32_t>, uint32_t>>{
           {{0, 0, 1, 1}, 2}, {{0, 0, 0, 0}, 0}}) {
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x83426238 + 4 * i, active[i]);
    states.clear();
    run(sub_82500038);
    EXPECT_EQ(object().pad_index.get(), want);
  }
  const uint32_t limits[] = {27, 8, 11, 6, 32, 11};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(0x83420538 + 4 * i), limits[i]) << i;
  EXPECT_EQ(object().shutter_index[0].get(), 11);
  EXPECT_EQ(object().shutter_index[1].get(), 6);
  EXPECT_EQ(object().first_index[1].get(), 4) << "the A indexes keep their values";
  EXPECT_EQ(object().storage_value.get(), 0u);
  EXPECT_EQ(object().refusal_timer[1].get(), 0);
  EXPECT_EQ(object().focus_point.get(), 58);
  EXPECT_EQ(object().focus_column.get(), 17);
  EXPECT_EQ(object().focus_row.get(), 3);
  EXPECT_EQ(object().focus_locked.get(), 1u);
  EXPECT_EQ(object().blink_half_period.get(), 10);
  EXPECT_EQ(object().zoom.get(), 1.25f);
  EXPECT_EQ(u32(kCameraOn), 0u);
  EXPECT_EQ(states, std::vector<uint32_t>{kPhotoEntry});
}

TEST_F(CameraSettingsTest, StartEntersViewingWithTheSlideElementsAtStepZero) {
  put_f32(0x82194838, 0.75f);
  object().state = kPhotoEntry;
  object().first_frame = 1;
  object().released = 1;
  object().settings_frame = 4;
  object().selection_frame = 4;
  object().refusal_timer[0] = 30;
  run(sub_82500490);
  EXPECT_EQ(states, std::vector<uint32_t>{kPhotoLiveView});
  EXPECT_EQ(object().released.get(), 0u);
  EXPECT_EQ(object().release_level.get(), 0.75f);
  EXPECT_EQ(object().settings_frame.get(), 0);
  EXPECT_EQ(object().selection_frame.get(), 0);
  EXPECT_EQ(object().settings_anim.get(), 0.5f);
  EXPECT_EQ(object().selection_anim.get(), 0.5f);
  EXPECT_EQ(object().refusal_timer[0].get(), 0);
}

}  // namespace
}  // namespace velra::test
