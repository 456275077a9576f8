// The timing hooks of the main loop: the pacing histogram of the present
// intervals, the stage reports and the time-source census.
#include "core/main_loop/main_loop.h"
#include "frame_timing.h"
#include "native60_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kDevice = 0x83E00000;

class FrameTimingTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    put_u32(game::kRenderContext + 72, kDevice);
    put_u32(game::kGpuDevicePointer.address, kDevice);
    put_u32(game::kRenderContext + 1280, 0x83100000);
    set_clock_ms(1000);
  }
  void present() { sub_8258E0D8(ctx, base); }
  // A present `ms` after the previous one.
  void present_after(double ms) {
    advance_clock_ms(ms);
    present();
  }
  std::vector<std::string> pacing_lines() const {
    return core_lines("VELRA native60 frame pacing");
  }
};

TEST_F(FrameTimingTest, IntervalsFallIntoTheirBucketsAndEach300thPresentReports) {
  set_flag("velra_native60_counter_scan", "true");
  present();  // measured from itself: the first bucket
  for (double ms : {12.0, 15.5, 18.0, 25.0, 40.0, 11.99}) present_after(ms);
  for (int i = 0; i < 292; ++i) present_after(16.0);
  EXPECT_TRUE(pacing_lines().empty()) << "299 presents";
  present_after(16.0);
  ASSERT_EQ(pacing_lines().size(), 1u);
  EXPECT_EQ(pacing_lines()[0],
            "VELRA native60 frame pacing: <12ms=2 12-15.5=1 15.5-18=294 18-25=1 25-40=1 >40=1 "
            "worst=40.0ms");
  // The counts start again: the next message after 300 more.
  for (int i = 0; i < 299; ++i) present_after(20.0);
  EXPECT_EQ(pacing_lines().size(), 1u);
  present_after(20.0);
  ASSERT_EQ(pacing_lines().size(), 2u);
  EXPECT_EQ(pacing_lines()[1],
            "VELRA native60 frame pacing: <12ms=0 12-15.5=0 15.5-18=0 18-25=300 25-40=0 >40=0 "
            "worst=20.0ms");
}

TEST_F(FrameTimingTest, NoHistogramWithoutTheCounterScan) {
  for (int i = 0; i < 300; ++i) present_after(16.0);
  EXPECT_TRUE(pacing_lines().empty());
}

TEST_F(FrameTimingTest, StageReportEvery300FramesOrFiveSecondsThenCleared) {
  set_flag("velra_engine_60fps", "true");
  // The clock stands still inside the bodies: every stage samples 0 ms and
  // what counts is when the report comes and over how many frames.
  for (int i = 0; i < 299; ++i) present_after(16.0);
  EXPECT_TRUE(core_lines("VELRA frame stages").empty());
  present_after(16.0);
  ASSERT_EQ(core_lines("VELRA frame stages").size(), 1u);
  EXPECT_EQ(core_lines("VELRA guest-present internals").size(), 1u);
  EXPECT_EQ(core_lines("VELRA swap internals A").size(), 1u);
  EXPECT_EQ(core_lines("VELRA swap internals B").size(), 1u);
  EXPECT_TRUE(core_lines("VELRA engine timing channels").empty()) << "no timing-call samples";

  // At 20 frames a second the report comes after 5 s, over 100 frames: a
  // stage sample of 100 ms in that span reads 1.00 ms per frame.
  native60::SampleStage(native60::Stage::kSwapWait, 100'000);
  for (int i = 0; i < 99; ++i) present_after(50.0);
  EXPECT_EQ(core_lines("VELRA frame stages").size(), 1u);
  present_after(50.0);
  const auto lines = core_lines("VELRA swap internals B");
  ASSERT_EQ(lines.size(), 2u);
  // Each of the 100 engine presents also waits once through its timed
  // wrapper, a sample of 0 ms.
  EXPECT_NE(lines[1].find("wait 1.00/100.00/101,"), std::string::npos) << lines[1];
  EXPECT_EQ(native60::StageStat(native60::Stage::kSwapWait).calls, 0u) << "cleared by the report";
}

TEST_F(FrameTimingTest, TimingCallAddsItsBlockToTheChannelReport) {
  set_flag("velra_engine_60fps", "true");
  // The timing call's own computation fills the block (its rates capped at
  // 60 Hz); the report averages what the block held after each call.
  put_f32(0x821E2840, 60.0f);
  put_f32(0x823EB988, 1.0f);
  sub_8258E000(ctx, base);
  const float a = f32(0x834A2C08), ra = f32(0x834A2C0C), rb = f32(0x834A2C10), b = f32(0x834A2C14);
  sub_8258E000(ctx, base);
  for (int i = 0; i < 300; ++i) present_after(16.0);
  const auto lines = core_lines("VELRA engine timing channels");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], fmt::format("VELRA engine timing channels (average): A {:.6f} s / {:.2f} Hz, "
                                  "B {:.6f} s / {:.2f} Hz (2 samples)",
                                  a, ra, b, rb));
}

TEST_F(FrameTimingTest, CensusEvery120FramesDividesTheUnitBy120) {
  set_flag("velra_time_source_probe", "true");
  put_f32(0x82E2DD44, 0.5f);
  native60::time_source_consumers[1] += 7;
  for (int i = 0; i < 119; ++i) native60::SampleTimeSourceCensus(base);
  EXPECT_TRUE(core_lines("VELRA time-source census").empty());
  put_u32(0x82E2DD44, 0x7FC00000);  // a NaN unit is left out but counts as a frame
  native60::SampleTimeSourceCensus(base);
  const auto census = core_lines("VELRA time-source census");
  ASSERT_EQ(census.size(), 1u);
  // 119 x 0.5 / 120
  EXPECT_NE(census[0].find("frames 120, common unit 82E2DD44 avg/min/max "
                           "0.495833/0.500000/0.500000"),
            std::string::npos)
      << census[0];
  const auto consumers = core_lines("VELRA time-source consumers");
  ASSERT_EQ(consumers.size(), 1u);
  EXPECT_NE(consumers[0].find("animation_keyframe(825A4550)=0 procedural_phase(825B0028)=7 "),
            std::string::npos);
  EXPECT_EQ(native60::time_source_consumers[1].load(), 0u);
}

TEST_F(FrameTimingTest, EnginePresentMarksThePresentPathOnlyWhileItRuns) {
  EXPECT_EQ(native60::in_engine_present.load(), 0);
  set_flag("velra_engine_60fps", "true");
  ctx.r3 = game::kRenderContext;
  sub_8273C140(ctx, base);
  EXPECT_EQ(native60::in_engine_present.load(), 0);
  EXPECT_EQ(native60::StageStat(native60::Stage::kGuestPresent).calls, 1u);
}

}  // namespace
}  // namespace velra::test
