// Scene track sampling: the fractional key sample, the game step an update
// sees, and the corrections of the camera track update (authored shots,
// preview motion, updates of objects outside the scene slots).
#include <cmath>

#include "held_counters.h"
#include "slide_markers.h"
#include "native60_common.h"
#include "native60_test.h"
#include "scene/scene_timeline/track_script_fixture.h"
#include "scene_tracks.h"

namespace velra::test {
namespace {

using native60::FractionalSampleRequest;

// These tests run the hooked curve sampler and camera track update on tracks built in guest memory
// and compare the results with values worked by hand. An update may see the game step divided by
// the tick scale, halved or unchanged, depending on the flags, the object and the slide state.
// Idle tracks make that visible: a phase going from 3.0 to 3.5 means the update saw 0.5. For a
// slot's moving track the update also arms a request that the sampler uses to blend two keys.
class SceneTracksTest : public Native60Fixture<TrackScriptFixture> {
 protected:
  static constexpr uint32_t kSlot = kSlots;  // slot 0, the current one
  static constexpr uint32_t kTrack = kSlot + 832;

  void SetUp() override {
    Native60Fixture<TrackScriptFixture>::SetUp();
    put_u32(kSlot + 3620, 1);  // in use
  }
  // The curve sampler's linear answer for key `index` of `limit`.
  double sample(uint32_t index, uint32_t limit) {
    // Works on a copy of the registers, so taking a reference value leaves the test's own context
    // alone.
    PPCContext c = ctx;
    c.r3 = index, c.r4 = limit, c.r5 = 0, c.r6 = 0;
    __imp__sub_82417810(c, base);
    return c.f1;
  }
  double hooked_sample(uint32_t index, uint32_t limit) {
    ctx.r3 = index, ctx.r4 = limit, ctx.r5 = 0, ctx.r6 = 0;
    sub_82417810(ctx, base);
    return ctx.f1;
  }
  // An idle camera track (mode 0): each update counts its wait (+136) down
  // and moves its phase (+128) on by the game step it sees.
  void idle_track(uint32_t track, float phase, float remaining) {
    put_u32(track + 112, 0);
    put_u32(track + 124, 20);
    put_f32(track + 128, phase);
    put_f32(track + 132, 0.0f);
    put_f32(track + 136, remaining);
    put_f32(track + 140, 1.0f);
  }
  void update(uint32_t object, uint32_t track) {
    ctx.r3 = object;
    ctx.r4 = track;
    sub_82421CF8(ctx, base);
  }
};

TEST_F(SceneTracksTest, APendingRequestSamplesBetweenTwoKeys) {
  const double native = sample(12, 30), next = sample(13, 30);
  ASSERT_NE(native, next);
  // Index 12 of 30 with fraction 0.75: the answer lies three quarters of the way from key 12 to
  // key 13, rounded to single precision.
  FractionalSampleRequest() = {12, 30, 0.75f};
  EXPECT_EQ(hooked_sample(12, 30),
            static_cast<double>(static_cast<float>(native + (next - native) * 0.75f)));
  EXPECT_EQ(native60::FractionalSamples(), 1u);

  struct Case {
    const char* what;
    native60::Native60FractionalSample request;
    uint32_t index;
  };
  // Each request misses one condition: key 29 of 30 has no key 30 after it, index 11 is not the
  // requested 12, and a fraction of 0 has nothing to blend.
  const Case once[] = {
      {"last key: no next one", {29, 30, 0.5f}, 29},
      {"another key", {12, 30, 0.75f}, 11},
      {"no fraction", {12, 30, 0.0f}, 12},
  };
  for (const Case& c : once) {
    SCOPED_TRACE(c.what);
    FractionalSampleRequest() = c.request;
    EXPECT_EQ(hooked_sample(c.index, 30), sample(c.index, 30));
  }
  // Still 1 from the blended sample above: the three plain answers are not counted.
  EXPECT_EQ(native60::FractionalSamples(), 1u);
}

// A slot's linear camera track at phase 12.75 of 30: its point lies 12.75
// thirtieths of the way, not 12.
TEST_F(SceneTracksTest, TheSlotTrackUpdateArmsTheSampleForItsPhase) {
  // The points are (0, 0, 0, 1) and (30, 0, 0, 1), so the first coordinate at +64 is 30 times the
  // curve's answer.
  constexpr uint32_t kFrom = kData, kTo = kData + 16;
  for (uint32_t i = 0; i < 4; ++i) put_f32(kFrom + 4 * i, i == 3 ? 1.0f : 0.0f);
  put_f32(kTo, 30.0f);
  put_f32(kTo + 12, 1.0f);
  // Has to come before the writes below, since it sets mode 0 and a length of 20, which they
  // replace with 2 and 30.
  idle_track(kTrack, 12.75f, 0.0f);
  put_u32(kTrack + 112, 2);  // linear between two points
  put_u32(kTrack + 124, 30);
  put_u32(kTrack + 84, kFrom);
  put_u32(kTrack + 88, kTo);
  const double native = sample(12, 30), next = sample(13, 30);
  const auto t = static_cast<float>(native + (next - native) * 0.75f);

  set_flag("velra_native60_tick_scale", "0.5");
  update(kSlot, kTrack);
  EXPECT_EQ(f32(kTrack + 64), 30.0f * t);
  EXPECT_EQ(native60::FractionalSamples(), 1u);
  EXPECT_EQ(FractionalSampleRequest().fraction, 0.0f) << "the request ends with the update";

  // Puts the phase back, so both updates start from 12.75 and differ only in the tick scale.
  put_f32(kTrack + 128, 12.75f);
  set_flag("velra_native60_tick_scale", "1");
  update(kSlot, kTrack);
  EXPECT_EQ(f32(kTrack + 64), 30.0f * static_cast<float>(native)) << "tick scale 1: key 12";
}

TEST_F(SceneTracksTest, NestedStepScalingDividesTheGameStepOnce) {
  set_flag("velra_native60_tick_scale", "0.5");
  // 0.75 / 0.5 = 1.5; an inner scaling that divided again would give 3.0.
  put_f32(kStep, 0.75f);
  {
    native60::Native60StepScaling outer(base);
    EXPECT_EQ(f32(kStep), 1.5f);
    {
      native60::Native60StepScaling inner(base);
      EXPECT_EQ(f32(kStep), 1.5f);
    }
    EXPECT_EQ(f32(kStep), 1.5f) << "only the outermost restores";
  }
  EXPECT_EQ(f32(kStep), 0.75f);
  {
    native60::Native60StepScaling scaling(base);
    // The end of the scope must not write the saved 0.75 over a value stored meanwhile.
    put_f32(kStep, 4.0f);
  }
  EXPECT_EQ(f32(kStep), 4.0f) << "a step the body stored stays";

  // None of these scales may change the step, which is still 4.0 from the block above; dividing by
  // -0.5 would give -8 and by inf 0.
  for (const char* scale : {"1", "0", "-0.5", "inf"}) {
    SCOPED_TRACE(scale);
    set_flag("velra_native60_tick_scale", scale);
    native60::Native60StepScaling scaling(base);
    EXPECT_EQ(f32(kStep), 4.0f);
  }
}

TEST_F(SceneTracksTest, AuthoredShotsAreHalvedAfterTheirFirstUpdateWhileTheSlideRuns) {
  struct Step {
    float phase, remaining;
  };
  struct Case {
    const char* scale;
    float step;
    // At scale 0.5 the first update sees 0.5 / 0.5 = 1, so the phase goes from 3 to 4. The second
    // sees half of that and reaches 4.5, and the third sees 1 again and reaches 5.5. At scale 1
    // each update moves by 1.
    Step after[3];
  };
  // The third update has no recent slide simulation.
  const Case cases[] = {
      {"0.5", 0.5f, {{4.0f, 4.0f}, {4.5f, 3.5f}, {5.5f, 2.5f}}},
      {"1", 1.0f, {{4.0f, 4.0f}, {5.0f, 3.0f}, {6.0f, 2.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    // Clears what the previous case left, so that this case's first update counts as the shot's
    // first again.
    native60::seam::ResetForTest();
    set_flag("velra_native60_tick_scale", c.scale);
    put_f32(kStep, c.step);
    idle_track(kTrack, 3.0f, 5.0f);
    for (int i = 0; i < 3; ++i) {
      // The current frame marks the slide as running; the largest 64-bit value stands for no
      // recent simulation.
      native60::slide_sim_frame.store(i < 2 ? native60::EngineFrame() : ~uint64_t{0});
      update(kSlot, kTrack);
      EXPECT_EQ(f32(kTrack + 128), c.after[i].phase) << i;
      EXPECT_EQ(f32(kTrack + 136), c.after[i].remaining) << i;
    }
    EXPECT_EQ(f32(kStep), c.step);
  }
}

TEST_F(SceneTracksTest, PreviewMotionOfAMode3SlotMovesByHalfSteps) {
  set_flag("velra_native60_preview_motion_half", "true");
  // The word at +3580 is the slot's mode; the same step of 1 with mode 2 below moves the phase by
  // the whole step.
  put_u32(kSlot + 3580, 3);
  struct Case {
    float step, phase, remaining;
  };
  // A step of exactly 1 is halved, so 3 becomes 3.5 and 5 becomes 4.5; 1.01 is applied whole.
  const Case cases[] = {
      {1.0f, 3.5f, 4.5f}, {1.01f, 4.01f, 3.99f},  // not one key: left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    put_f32(kStep, c.step);
    idle_track(kTrack, 3.0f, 5.0f);
    update(kSlot, kTrack);
    EXPECT_EQ(f32(kTrack + 128), c.phase);
    EXPECT_EQ(f32(kTrack + 136), c.remaining);
  }
  put_u32(kSlot + 3580, 2);
  put_f32(kStep, 1.0f);
  idle_track(kTrack, 3.0f, 5.0f);
  update(kSlot, kTrack);
  EXPECT_EQ(f32(kTrack + 128), 4.0f) << "mode 2: no preview";
}

TEST_F(SceneTracksTest, ObjectsOutsideTheSlotsSeeTheScaledStepUnlessBisecting) {
  constexpr uint32_t kObject = kData + 0x1000;
  set_flag("velra_native60_tick_scale", "0.5");
  put_f32(kStep, 0.5f);
  // With bisect 0 the object sees 0.5 / 0.5 = 1 and goes from 3 to 4; with 6 it sees the stored
  // 0.5 and stops at 3.5.
  for (const auto& [bisect, phase] : {std::pair{"0", 4.0f}, std::pair{"6", 3.5f}}) {
    SCOPED_TRACE(bisect);
    set_flag("velra_native60_intro_bisect", bisect);
    idle_track(kObject + 832, 3.0f, 5.0f);
    update(kObject, kObject + 832);
    EXPECT_EQ(f32(kObject + 832 + 128), phase);
  }
}

TEST_F(SceneTracksTest, AtMost64NonCameraTrackUsersAreReported) {
  set_flag("velra_native60_counter_scan", "true");
  for (uint32_t i = 0; i < 65; ++i) {
    // Objects lie 1024 bytes apart and the track fields written end below +976, so no object
    // overwrites another's track.
    const uint32_t object = kData + 0x1000 + 0x400 * i;
    idle_track(object + 832, 3.0f, 5.0f);
    update(object, object + 832);
    update(object, object + 832);
  }
  EXPECT_EQ(core_lines("VELRA native60 track user (non-camera)").size(), 64u);
}

}  // namespace
}  // namespace velra::test
