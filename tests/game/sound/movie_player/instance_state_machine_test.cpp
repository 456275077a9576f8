// The decoder instance's step and state handlers: nothing without pending
// work, the idle and preroll handlers by requested state, the preroll test's
// threshold, the playing state's end (with and without the stop operation,
// and a failing stop) and the statistics taken at the end.
#include "instance_control_fixture.h"
#include "sound/movie_player/time_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

class InstanceStepTest : public InstanceControlTest {
 protected:
  void SetUp() override {
    InstanceControlTest::SetUp();
    // The clock of the step: every reading is 700 ticks after the last.
    use_test_clock();
    clock_reading = [this] { return ticks += 700; };
  }
  // One step from state s with request q and work pending: the new state.
  int32_t step(int32_t s, int32_t q) {
    word(VDI::kState, s);
    word(VDI::kRequested, q);
    word(VDI::kPending, 1);
    run(sub_829C3E98, instance);
    return word(VDI::kState);
  }
  int32_t ticks = 5000;
};

TEST_F(InstanceStepTest, StepWithoutPendingWorkChangesNothing) {
  word(VDI::kRequested, 4);
  run(sub_829C3E98, instance);
  EXPECT_EQ(word(VDI::kState), 1);
  EXPECT_TRUE(neighbours.empty());
  EXPECT_EQ(clock_readings, 0u);  // no clock read, no timing sample

  // With work pending the step runs once, clears the word and times itself.
  word(VDI::kPending, 1);
  run(sub_829C3E98, instance);
  EXPECT_EQ(word(VDI::kState), 2);
  EXPECT_EQ(word(VDI::kPending), 0);
  using Stats = game::video_decoder::TimeStatistics;
  const uint32_t step_times = instance + VDI::kStatistics + StatisticsBlock::kStepTimes;
  EXPECT_EQ(u32(step_times + Stats::kCount), 1u);
  EXPECT_EQ(u64(step_times + Stats::kSum), 700u);
  EXPECT_EQ(u64(step_times + Stats::kMaximum), 700u);
}

TEST_F(InstanceStepTest, FinalAndFailedStatesAreNotStepped) {
  for (int32_t s : {0, 5, 6, -4}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(step(s, 2), s);
    EXPECT_EQ(word(VDI::kPending), 1);
  }
  EXPECT_TRUE(neighbours.empty());
}

// The preparation (every component's operation 2, then the saved-header
// work) runs before the handler in states 2 to 4, never in the idle state.
TEST_F(InstanceStepTest, PreparationRunsFromStateTwoOn) {
  // The saved-header work shows in the linked save area: its automatic
  // divisor is taken from the end time record.
  constexpr uint32_t kSaveArea = 0x40600000, kAutoDivisor = 3504;
  put_u32(instance + VDI::kBlock13760, kSaveArea);
  put_u32(instance + VDI::kEndTimeRecord + TimeRecord::kTicks, 1001);
  for (int32_t s : {1, 2, 3, 4}) {
    SCOPED_TRACE(s);
    neighbours.clear();
    put_u32(kSaveArea + kAutoDivisor, 0);
    step(s, s);
    const size_t runs = s >= 2 ? 1u : 0u;
    EXPECT_EQ(calls_to(0x829C2318).size(), runs);
    EXPECT_EQ(u32(kSaveArea + kAutoDivisor), runs == 1 ? 1001u : 0u);
  }
}

TEST_F(InstanceStepTest, IdleAndPrerollHandlersFollowTheRequest) {
  struct Case {
    int32_t state, request, next;
  };
  const Case cases[] = {
      {1, 0, 1},
      {1, 1, 1},
      {1, 5, 1},
      {1, -1, 1},
      {1, 7, 1},
      {1, 2, 2},
      {1, 3, 2},
      {1, 4, 2},
      {1, 6, 2},
      // Preroll with option 14 = 0: a request to play starts the output.
      {3, 2, 2},
      {3, 3, 3},
      {3, 5, 3},
      {3, 1, 3},
      {3, 4, 4},
      {3, 6, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.request);
    component_calls.clear();
    EXPECT_EQ(step(c.state, c.request), c.next);
    EXPECT_EQ(calls_of(kPlayingOutput, 6), c.state == 3 && c.next == 4 ? 1u : 0u);
  }
}

TEST_F(InstanceStepTest, PrerollWaitsBelowTheThreshold) {
  // Preroll required for an enabled video stream: the output waits while the
  // frame clock is below option 45, unless the clock block word is set or the
  // movie has already ended (option 25 = 2: the picture output's end).
  set_option(14, 1);
  set_option(5, 1);
  set_option(45, 5);
  set_option(25, 2);
  struct Case {
    int32_t frame_clock;
    uint32_t blocked, ended;
    uint32_t passes;
  };
  const Case cases[] = {{-1, 0, 0, 0}, {4, 0, 0, 0}, {5, 0, 0, 1}, {4, 1, 0, 1}, {4, 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame_clock);
    word(VDI::kFrameClock, c.frame_clock);
    word(VDI::kClockBlocked, static_cast<int32_t>(c.blocked));
    component(kPictureOutput, PlayerNode::kEnded, c.ended);
    EXPECT_EQ(run(sub_829C3030, instance) != 0, c.passes == 1);
  }
  word(VDI::kFrameClock, 4);
  component(kPictureOutput, PlayerNode::kEnded, 0);
  component_calls.clear();
  EXPECT_EQ(step(3, 4), 3);
  EXPECT_EQ(calls_of(kPlayingOutput, 6), 0u);
  set_option(14, 0);
  EXPECT_EQ(step(3, 4), 4);
  EXPECT_EQ(component_calls, (std::vector<ComponentCall>{{kPlayingOutput, 6, 0, 0}}));
}

class InstancePlayingTest : public InstanceStepTest {
 protected:
  void SetUp() override {
    InstanceStepTest::SetUp();
    // Video only, ended when the picture output ends; 1 s limit, 0.5 s played.
    set_option(5, 1);
    set_option(25, 2);
    set_option(54, 1000);
    set_clock({500, 1000});
  }
};

TEST_F(InstancePlayingTest, RequestedEndWithoutEndConditionSkipsTheStop) {
  EXPECT_EQ(step(4, 6), 6);
  EXPECT_EQ(calls_of(kPlayingOutput, 7), 0u);
  EXPECT_EQ(u64(instance + VDI::kStatistics + StatisticsBlock::kTickRate), 0u);  // no statistics
  EXPECT_EQ(calls_to(0x829C3728).size(), 1u);  // the underrun management ran
  EXPECT_EQ(step(4, 4), 4);
}

TEST_F(InstancePlayingTest, EndConditionStopsTheOutputAndEndsInOneStep) {
  component(kPictureOutput, PlayerNode::kEnded, 1);
  word(VDI::kFramesOut, 50);
  EXPECT_EQ(step(4, 4), 6);
  EXPECT_EQ(word(VDI::kRequested), 6);
  EXPECT_EQ(calls_of(kPlayingOutput, 7), 1u);
  EXPECT_EQ(u32(instance + VDI::kStatistics + StatisticsBlock::kFrameCount), 50u);

  // A stop that fails keeps the instance playing; the next step tries again.
  component_answers[{kPlayingOutput, 7}] = 0xFF000777;
  EXPECT_EQ(step(4, 4), 4);
  EXPECT_EQ(word(VDI::kRequested), 4);
  EXPECT_EQ(step(4, 4), 4);
  EXPECT_EQ(calls_of(kPlayingOutput, 7), 3u);
}

TEST_F(InstancePlayingTest, EndChecksStopAtTheFirstThatFires) {
  // The end rule fires: the later tests are not asked.
  component(kPictureOutput, PlayerNode::kEnded, 1);
  word(VDI::kState, 4);
  EXPECT_EQ(run(sub_829C37B8, instance), 0u);
  EXPECT_EQ(calls_to(0x829C27B8).size(), 1u);
  EXPECT_TRUE(calls_to(0x829C2908).empty());
  EXPECT_EQ(word(VDI::kRequested), 6);

  // The stop request alone ends playback too; none of them: 0.
  component(kPictureOutput, PlayerNode::kEnded, 0);
  for (int32_t stop : {0, 1}) {
    word(VDI::kState, 4);
    word(VDI::kRequested, 4);
    word(VDI::kStopRequest, stop);
    EXPECT_EQ(run(sub_829C37B8, instance), 0u);
    EXPECT_EQ(word(VDI::kRequested), stop == 1 ? 6 : 4);
  }
}

TEST_F(InstanceStepTest, StatisticsGiveTheAverageFrameRate) {
  const uint32_t stats = instance + VDI::kStatistics;
  word(VDI::kFramesOut, 50);
  put_u64(stats + StatisticsBlock::kFirstTime, 1000);
  clock_reading = [] { return 181000; };  // at 90,000 a second
  run(sub_829C2E60, instance);
  EXPECT_EQ(u64(stats + StatisticsBlock::kEndTime), 181000u);
  EXPECT_EQ(u64(stats + StatisticsBlock::kTickRate), 90000u);
  EXPECT_EQ(u32(stats + StatisticsBlock::kFrameCount), 50u);
  EXPECT_EQ(f32(stats + StatisticsBlock::kFrameRate), 25.0f);

  // No time since the first frame: the rate word keeps its value.
  put_u64(stats + StatisticsBlock::kFirstTime, 181000);
  put_f32(stats + StatisticsBlock::kFrameRate, 12.5f);
  word(VDI::kFramesOut, 51);
  run(sub_829C2E60, instance);
  EXPECT_EQ(u32(stats + StatisticsBlock::kFrameCount), 51u);
  EXPECT_EQ(f32(stats + StatisticsBlock::kFrameRate), 12.5f);
}

TEST_F(InstanceStepTest, PublicStepChecksTheInstance) {
  word(VDI::kRequested, 2);
  word(VDI::kPending, 1);
  EXPECT_EQ(run(sub_829C40B0, instance), 0u);
  EXPECT_EQ(word(VDI::kState), 2);
  EXPECT_EQ(run(sub_829C40B0, 0), 0xFF000138u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFF000138}}));
}

}  // namespace
}  // namespace velra::test
