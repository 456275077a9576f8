// The scene-timeline wrappers' corrections: the object timeline of a slot and
// the scene counter records at half pace, and the camera probes they feed.
#include <vector>

#include "native60_test.h"
#include "scene/scene_timeline/track_slot_test.h"
#include "scene_reports.h"
#include "scene_timeline_hooks.h"

namespace velra::test {
namespace {

// These tests run the hooked timeline step, counter call and camera column on slots in guest
// memory and read back the stored values and the probe counters. The fixture puts slot 0 in use
// and gives it a far event, so that a step shows as a plain change of the clock at +3540. Flags
// set inside a test switch the corrections and probes on, and a step run before that serves as the
// uncorrected reference.
class SceneTimelineHooksTest : public Native60Fixture<TrackSlotTest> {
 protected:
  static constexpr uint32_t kTimeline = 3540;

  void SetUp() override {
    Native60Fixture<TrackSlotTest>::SetUp();
    init_slot(0);
    put_u32(slot_at(0) + 3620, 1);
    // An event list whose first event lies far ahead: the step only moves
    // the clock.
    put_u32(kEvents, 1000);
    put_u32(kEvents + 4, 1);
    slot(0).next_event = kEvents;
  }
  // Writes the clock, the delay and the frame step anew on each call, so the steps of a test do
  // not build on each other. The result is the clock read back after the step.
  float step_from(float timeline, float step) {
    put_f32(slot_at(0) + kTimeline, timeline);
    slot(0).timeline_delay = 0.0f;
    put_f32(st::kFrameStep, step);
    step_timeline(0);
    return f32(slot_at(0) + kTimeline);
  }
};

TEST_F(SceneTimelineHooksTest, AOneUnitTimelineStepBecomesHalfAUnit) {
  EXPECT_EQ(step_from(10.0f, 1.0f), 11.0f) << "flag clear";
  set_flag("velra_native60_scene_timeline_half", "true");
  EXPECT_EQ(step_from(10.0f, 1.0f), 10.5f);
  EXPECT_EQ(step_from(10.0f, 2.0f), 12.0f) << "two units stay";
  // 10 - 10 gives 0; a halved step would leave the clock at 5.
  EXPECT_EQ(step_from(10.0f, -10.0f), 0.0f) << "a reset stays";
  // Of the steps so far only the one from 10 to 10.5 counts; the flag-clear step, the two-unit
  // step and the reset do not.
  EXPECT_EQ(native60::SceneTimelineCorrections(), 1u);
  put_u32(slot_at(0) + 3620, 0);
  EXPECT_EQ(step_from(10.0f, 1.0f), 11.0f) << "a slot not in use";
}

TEST_F(SceneTimelineHooksTest, SceneCountersStepOnEveryOtherCall) {
  constexpr uint32_t kButtons = 0x834A3508;  // pad 0
  const auto counters_after_four_calls = [&](uint32_t record) {
    // Both counters start at nonzero values, so a step of the first and a clearing of the second
    // can each be told from no change.
    put_u32(record, 5);
    put_u32(record + 4, 9);  // its button is up: the body clears it
    put_u32(record + 56, 0);
    std::vector<uint32_t> seen;
    for (int i = 0; i < 4; ++i) {
      ctx.r3 = record;
      sub_82417ED8(ctx, base);
      seen.push_back(u32(record));
      EXPECT_EQ(u32(record + 4), 0u) << "a cleared counter is not put back";
    }
    return seen;
  };
  // 0xFFFD leaves only bit 1 clear: the counter at +0 steps while the one at +4 is cleared.
  put_u32(kButtons, 0xFFFF & ~0x0002u);
  set_flag("velra_native60_scene_counters_half", "true");
  // From 5, calls 1 and 3 step the counter and calls 2 and 4 are held, which gives 6, 6, 7, 7 and
  // two held calls.
  EXPECT_EQ(counters_after_four_calls(kChannels + 60), (std::vector<uint32_t>{6, 6, 7, 7}));
  EXPECT_EQ(native60::SceneCounterCountsOfThisThread().held_calls, 2u);
  EXPECT_EQ(counters_after_four_calls(kChannels + 30), (std::vector<uint32_t>{6, 7, 8, 9}))
      << "not one of the four records";
  // Offset 240 is 4 * 60, just past the four records, so each call steps the counter.
  EXPECT_EQ(counters_after_four_calls(kChannels + 240), (std::vector<uint32_t>{6, 7, 8, 9}));
  // Still 4: the eight calls on the other two addresses are not counted.
  EXPECT_EQ(native60::SceneCounterCountsOfThisThread().calls, 4u);
}

TEST_F(SceneTimelineHooksTest, ObjectWrappersWatchTheCurrentSlotOnlyWithAProbeFlag) {
  put_f32(st::kFrameStep, 1.0f);
  step_timeline(0);
  EXPECT_EQ(native60::ObjectCameraChanges(1), 0u) << "no probe flag: no object";
  set_flag("velra_time_source_probe", "true");
  step_timeline(0);
  EXPECT_EQ(native60::ObjectCameraChanges(1), 1u);
  EXPECT_EQ(core_lines("boundary=sub_8241D038 changes=1 ").size(), 1u);
  // Valid indices run from 0 to 7, so the step runs but no slot is watched and the count stays at
  // 1.
  put_u32(0x839BC4B8, 8);
  step_timeline(0);
  EXPECT_EQ(native60::ObjectCameraChanges(1), 1u) << "index 8 selects nothing";
}

TEST_F(SceneTimelineHooksTest, CameraColumnWrappersCountTheirCallsPerColumn) {
  set_flag("velra_time_source_probe", "true");
  update(0);  // sub_8241A630, column 6
  update(0);
  EXPECT_EQ(native60::CameraSourceCountsOf(6).calls, 2u);
  EXPECT_EQ(native60::CameraSourceCountsOf(2).calls, 0u);
  // The space after calls=1 keeps a line such as calls=10 from matching.
  EXPECT_EQ(core_lines("VELRA native60 camera source: boundary=sub_8241A630 calls=1 ").size(), 1u);
}

}  // namespace
}  // namespace velra::test
