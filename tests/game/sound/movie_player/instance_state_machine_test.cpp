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
    // Every node has a class, so each component call reaches `component_calls`.
    node_class_rig::install(base, instance, [this](uint32_t a, PPCFunc* f) { fake(a, f); });
  }
  // One step from state s with request q and work pending: the new state.
  int32_t step(int32_t s, int32_t q) {
    word(VDI::kState, s);
    word(VDI::kRequested, q);
    word(VDI::kPending, 1);
    run(sub_829C3E98, instance);
    return word(VDI::kState);
  }
  // How often each of the nine nodes was given operation 2, the preparation
  // of a step, when all were given it equally often; else -1.
  int preparations() const {
    const size_t first = calls_of(0, 2);
    for (uint32_t k = 1; k < node_class_rig::kNodes; ++k) {
      if (calls_of(k, 2) != first) return -1;
    }
    return static_cast<int>(first);
  }
  // The component calls of the steps besides their preparation.
  std::vector<ComponentCall> calls_besides_preparation() const {
    std::vector<ComponentCall> out;
    for (const ComponentCall& c : component_calls) {
      if (c.operation != 2) out.push_back(c);
    }
    return out;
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
    component_calls.clear();
    put_u32(kSaveArea + kAutoDivisor, 0);
    step(s, s);
    const int runs = s >= 2 ? 1 : 0;
    EXPECT_EQ(preparations(), runs);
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
  EXPECT_EQ(calls_besides_preparation(), (std::vector<ComponentCall>{{kPlayingOutput, 6, 0, 0}}));
  EXPECT_EQ(preparations(), 2);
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
  // The underrun management shows through a hold that a finished channel
  // ends.
  word(VDI::kHold, 1);
  finished[3] = 1;
  EXPECT_EQ(step(4, 6), 6);
  EXPECT_EQ(calls_of(kPlayingOutput, 7), 0u);
  EXPECT_EQ(u64(instance + VDI::kStatistics + StatisticsBlock::kTickRate), 0u);  // no statistics
  EXPECT_EQ(word(VDI::kHold), 0) << "the underrun management ran";
  EXPECT_EQ(word(VDI::kHoldCount), 0);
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
  // The end rule fires: the later tests are not asked. The end position
  // test, asked first, reads the clock sample into its scratch words below
  // the caller's stack pointer; the stall end test would fire here (the
  // sample unchanged for 4 s against a 3 s limit) and record its code.
  set_option(6, 1);
  set_option(51, 3);
  word(VDI::kCounterClock, 5000);
  word(VDI::kReferenceMark, 1000);
  word(VDI::kCounterRate, 1000);
  const uint32_t scratch = guest::r32(ctx.r1) - 32;
  put_u32(scratch, 0xA5A5A5A5);
  put_u32(scratch + 4, 0xA5A5A5A5);
  component(kPictureOutput, PlayerNode::kEnded, 1);
  word(VDI::kState, 4);
  EXPECT_EQ(run(sub_829C37B8, instance), 0u);
  EXPECT_EQ(u32(scratch), 500u) << "the end position test was asked";
  EXPECT_EQ(u32(scratch + 4), 1000u);
  EXPECT_TRUE(errors.empty()) << "the stall end test was not asked";
  EXPECT_EQ(word(VDI::kRequested), 6);
  word(VDI::kState, 4);
  EXPECT_EQ(run(sub_829C2908, instance), 1u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, 0xFF000222}}));
  set_option(6, 0);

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
