// The wait count-down, phase advance and segment end shared by camera and
// motion tracks, on the motion track's fields.
#include "camera_track_test.h"
#include "scene/scene_timeline/track_waits.h"

namespace velra::test {
namespace {

using game::scene_timeline::kMotionTrackTiming;

TEST_F(CameraTrackTest, WaitEndsOnTheCallThatLowersTheGateToRest) {
  const uint32_t motion = kSlot + 1216;
  put_f32(motion + 104, 2.0f);  // gate
  put_f32(motion + 108, 2.0f);  // two calls to the first step; re-armed with K1: one a step
  std::vector<bool> ended;
  for (int i = 0; i < 5; ++i)
    ended.push_back(game::scene_timeline::count_down_wait(base, motion, kMotionTrackTiming));
  EXPECT_EQ(ended, (std::vector<bool>{false, false, true, false, false}));
  EXPECT_EQ(f32(motion + 104), 0.0f);
  EXPECT_EQ(f32(motion + 108), 1.0f);
}

TEST_F(CameraTrackTest, PhaseAdvancesBySubStepsAndEndsPastTheLength) {
  const uint32_t motion = kSlot + 1216;
  put_u32(motion + 92, 2);       // count
  put_f32(motion + 96, 1.5f);    // phase
  put_f32(motion + 100, -1.0f);  // one sub-step short of a step
  game::scene_timeline::advance_phase(base, motion, kMotionTrackTiming);
  EXPECT_EQ(f32(motion + 96), 1.5f);
  EXPECT_EQ(f32(motion + 100), 0.0f);
  EXPECT_FALSE(game::scene_timeline::segment_ended(base, motion, kMotionTrackTiming));
  game::scene_timeline::advance_phase(base, motion, kMotionTrackTiming);
  EXPECT_EQ(f32(motion + 96), 2.5f);
  EXPECT_TRUE(game::scene_timeline::segment_ended(base, motion, kMotionTrackTiming));
  game::scene_timeline::advance_phase(base, motion, kMotionTrackTiming);
  EXPECT_EQ(f32(motion + 96), 2.5f) << "no advance past the length";
  struct Case {
    float phase, substep;
    bool ended;
  };
  for (const Case& c : {Case{2.0f, 0.0f, false}, Case{2.0f, 0.5f, true}, Case{1.9f, 0.5f, false}}) {
    put_f32(motion + 96, c.phase);
    put_f32(motion + 100, c.substep);
    EXPECT_EQ(game::scene_timeline::segment_ended(base, motion, kMotionTrackTiming), c.ended)
        << c.phase << " " << c.substep;
  }
}

}  // namespace
}  // namespace velra::test
