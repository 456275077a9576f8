// Frame pacing and the refresh tick: the gate's cadence for the patterns,
// the clock advance at a playback speed, the tick over the registry, the
// pattern chosen for a frame rate, the frame-rate query and frame duration of
// an index inside and outside the rate table, and the one-frame step.
#include <vector>

#include "decoder_instance_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using VDI = MoviePlayer;

constexpr uint32_t kOut = 0x83E03000, kOut2 = 0x83E03004;

class FramePacingTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    const uint32_t rates[] = {0, 23976, 24000, 25000, 29970, 30000, 50000, 59940, 60000};
    for (uint32_t k = 0; k < 9; ++k) put_u32(kFrameRateTable + 4 * k, rates[k]);
    put_u32(kFrameRateTable + 4 * 9, 77777);  // the word past the table
  }
  int32_t word(uint32_t instance, uint32_t offset) const {
    return static_cast<int32_t>(u32(instance + offset));
  }
  std::pair<int32_t, int32_t> pattern_for(uint32_t display, uint32_t rate) {
    put_u32(kDisplayRefreshRate, display);
    put_u32(kOut, 0xDEAD);
    put_u32(kOut2, 0xDEAD);
    run(sub_829C60F0, rate, kOut, kOut2);
    return {static_cast<int32_t>(u32(kOut)), static_cast<int32_t>(u32(kOut2))};
  }
};

TEST_F(FramePacingTest, TheGateFollowsThePatternOverTheRefreshes) {
  struct Case {
    uint32_t m, d;
    std::vector<uint32_t> gates;
  };
  const Case cases[] = {
      {2, 5, {1, 0, 0, 1, 0, 1, 0, 0, 1, 0}},  // 3:2 cadence, two patterns
      {5, 6, {1, 0, 1, 1, 1, 1, 1, 0}},        // the second refresh is skipped
      {1, 2, {1, 0, 1, 0}},
      {3, 0, {1, 1, 1, 1}},  // pacing off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.m << "/" << c.d);
    guest::fill_guest(base, kArea, 0, VDI::kSize);
    const uint32_t i = live_instance(0, 4);
    put_u32(i + VDI::kSpeed, 1000);
    put_u32(i + VDI::kPacePhase, 3);  // the previous pattern's phase
    put_u32(i + VDI::kPaceTaken, 2);
    EXPECT_EQ(run(sub_829C5F70, i, c.m, c.d), 0u);
    EXPECT_EQ(word(i, VDI::kPacePhase), c.d != 0 ? -1 : 3);
    std::vector<uint32_t> gates;
    for (size_t n = 0; n < c.gates.size(); ++n) {
      gates.push_back(run(sub_829C5FE0, i));
      run(sub_829C62C0, i);
    }
    EXPECT_EQ(gates, c.gates);
    if (c.d == 0) {
      EXPECT_EQ(word(i, VDI::kPacePhase), 3);
    }
  }
}

TEST_F(FramePacingTest, TheClockAdvanceScalesARefreshBySpeed) {
  struct Case {
    int32_t speed;
    uint32_t ticks;
    uint32_t pause;
    bool frame_clock_runs;
    int32_t display, frame;  // clock changes
    int32_t phase;           // pacing phase after the refresh
  };
  const Case cases[] = {
      {500, 1001, 0, true, 500, 500, 1},    {1000, 1001, 0, false, 1001, 0, 1},
      {-500, 1001, 0, true, -500, -500, 1},  // truncated toward zero
      {0, 1001, 0, true, 0, 0, 1},           // stopped clocks, the phase goes on
      {2000, 1500, 1, true, 0, 3000, 0},     // paused: only the frame clock
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    guest::fill_guest(base, kArea, 0, VDI::kSize);
    const uint32_t i = live_instance(0, 4);
    put_u32(kTicksPerRefresh, c.ticks);
    put_u32(i + VDI::kSpeed, static_cast<uint32_t>(c.speed));
    put_u32(i + VDI::kPause, c.pause);
    put_u32(i + VDI::kDisplayClock, 7000);
    put_u32(i + VDI::kFrameClock, 9000);
    put_u32(i + VDI::kPaceFrames, 2);
    put_u32(i + VDI::kPaceRefreshes, 5);
    // The frame clock runs once started (not -1) while mode 4 is requested.
    put_u32(i + VDI::kRequested, c.frame_clock_runs ? 4 : 3);
    run(sub_829C62C0, i);
    EXPECT_EQ(word(i, VDI::kDisplayClock), 7000 + c.display);
    EXPECT_EQ(word(i, VDI::kFrameClock), 9000 + c.frame);
    EXPECT_EQ(word(i, VDI::kPacePhase), c.phase);
  }
}

TEST_F(FramePacingTest, TheRefreshTickCountsAndServesTheInstancesThatPassTheCheck) {
  const uint32_t sampled = live_instance(2, 6);
  const uint32_t not_sampled = live_instance(3, 4);
  const uint32_t failed = live_instance(5, 0);
  put_u32(sampled + VDI::kOptions + 4 * 71, 1);
  put_u32(sampled + VDI::kOptions + 4 * 15, 3);
  for (uint32_t i : {sampled, not_sampled, failed}) put_u32(i + VDI::kFrameClock, 40);
  put_u32(kTicksPerRefresh, 1001);
  put_u32(not_sampled + VDI::kSpeed, 1000);
  put_u32(sampled + VDI::kSpeed, 1000);
  put_u32(kRefreshCount, 41);
  for (uint32_t i : {sampled, not_sampled, failed}) put_u32(i + VDI::kRequested, 4);

  run(sub_829C6BE0, 0);
  EXPECT_EQ(u32(kRefreshCount), 42u);
  EXPECT_EQ(word(sampled, VDI::kFrameClock), 1041);
  EXPECT_EQ(word(not_sampled, VDI::kFrameClock), 1041);
  EXPECT_EQ(word(failed, VDI::kFrameClock), 40);
  EXPECT_EQ(word(not_sampled, VDI::kDisplayClock), 1001);
  EXPECT_EQ(word(sampled, VDI::kDisplayClock), 0);  // state 6 does not play
  EXPECT_EQ(u32(sampled + VDI::kPending), 1u);
  EXPECT_EQ(u32(not_sampled + VDI::kPending), 0u);
}

TEST_F(FramePacingTest, ThePatternFitsTheRatioOfDisplayToFrameRate) {
  struct Case {
    uint32_t display, rate;
    std::pair<int32_t, int32_t> pattern;
  };
  const Case cases[] = {
      {59940, 23976, {2, 5}},   // 2.5
      {59940, 24000, {2, 5}},   // 2.4975
      {60000, 25000, {5, 12}},  // 2.4
      {59940, 29970, {1, 2}},      {59940, 50000, {5, 6}},
      {59940, 59940, {1, 1}},      {59940, 19980, {1, 3}},
      {59940, 119880, {2, 1}},     {59940, 179820, {3, 1}},  // 1 / ratio just below 3, rounded
      {59940, 13000, {1, 5}},                                // ratio 4.61 rounds to 5 refreshes
      {59940, 0, {1, 0x7FFFFFFF}},                           // an infinite ratio saturates
      {0, 29970, {0x7FFFFFFF, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.display << " / " << c.rate);
    EXPECT_EQ(pattern_for(c.display, c.rate), c.pattern);
  }
}

TEST_F(FramePacingTest, FrameRateAndFrameDurationOfAnIndexInAndOutsideTheTable) {
  struct Case {
    int32_t index;
    int32_t rate;                          // query result word
    std::pair<int32_t, int32_t> duration;  // (scale, rate)
  };
  const Case cases[] = {
      {0, -1, {0, 29970}},          {1, 23976, {1000, 23976}}, {4, 29970, {1000, 29970}},
      {8, 60000, {1000, 60000}},    {9, -1, {0, 29970}},       {-1, -1, {0, 29970}},
      {0x40000000, -1, {0, 29970}},
  };
  const uint32_t i = live_instance(0, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    put_u32(i + VDI::kFrameRateIndex, static_cast<uint32_t>(c.index));
    put_u32(kOut, 0xDEAD);
    EXPECT_EQ(run(sub_829C5C50, i, kOut), 0u);
    EXPECT_EQ(static_cast<int32_t>(u32(kOut)), c.rate);
    run(sub_829C5C10, i, kOut, kOut2);
    EXPECT_EQ(std::make_pair(static_cast<int32_t>(u32(kOut)), static_cast<int32_t>(u32(kOut2))),
              c.duration);
  }
}

TEST_F(FramePacingTest, TheOneFrameStepMovesTheThreeClocksByOneFrame) {
  // One frame at 29.97 frames a second, scaled to each clock's rate by the
  // movie library's scaled division: 90000 x 1000 / 29970 and 48000 x 1000 /
  // 29970, truncated.
  const uint32_t i = live_instance(0, 4);
  put_u32(kDisplayClockRate, 90000);
  put_u32(i + VDI::kCounterRate, 48000);
  put_u32(i + VDI::kFrameRateIndex, 4);
  put_u32(i + VDI::kDisplayClock, 100);
  put_u32(i + VDI::kFrameClock, 200);
  put_u32(i + VDI::kCounterClock, 300);

  run(sub_829C65B8, i, 1);  // only kind 2 steps
  EXPECT_EQ(word(i, VDI::kDisplayClock), 100);
  EXPECT_EQ(word(i, VDI::kCounterClock), 300);
  run(sub_829C65B8, i, 2);
  EXPECT_EQ(word(i, VDI::kDisplayClock), 100 + 3003);
  EXPECT_EQ(word(i, VDI::kFrameClock), 200 + 3003);
  EXPECT_EQ(word(i, VDI::kCounterClock), 300 + 1601);
}

}  // namespace
}  // namespace velra::test
