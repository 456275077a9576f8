// The frame hook of the main loop: its one-time start-up reports, the
// launch-options text and the scene-index check.
#include "capture_stores.h"
#include "core/main_loop/main_loop_test.h"
#include "frame_hook.h"
#include "game_step.h"
#include "native60_common.h"
#include "native60_test.h"

namespace velra::test {
namespace {

// Drives the hooked frame function sub_8258E500 on a guest thread and calls two native60 helpers
// directly, judging them by captured log lines, counters and returned text. Each run_frame call
// makes one hooked frame, so repeated calls show what happens once and what follows the flags set
// in between. The scene-index tests run no frame: they write the current index to guest memory at
// this address and pass the earlier one as an argument.
constexpr uint32_t kSceneIndex = 0x839BC4B8;

class FrameHookTest : public Native60Fixture<WorkerLoopTest> {
 protected:
  // One frame function through its hook, on a guest thread whose chain ends
  // are already signalled.
  void run_frame() {
    RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
      // r3 carries the fiber parameter in, here none, and the new fiber's address out, so it has
      // to be stored right after the conversion.
      c.r3 = 0;
      oruncrt_ConvertThreadToFiber(c, b);
      game::kSchedulerFiber(b) = static_cast<uint32_t>(c.r3);
      game::kCurrentTask(b) = -1;
      for (uint32_t i = 0; i < 5; ++i) kernel.SetEvent(game::worker_sync(b).chain_end[i]);
      sub_8258E500(c, b);
    });
  }
  void SetUp() override {
    Native60Fixture<WorkerLoopTest>::SetUp();
    create_events(base);
  }
};

TEST_F(FrameHookTest, StartUpReportsComeOnceAndTheTimerWaitsForItsFlag) {
  native60::seam::SetArgumentsForTest(
      std::vector<std::u16string>{u"velra.exe", u"--fullscreen", u"caf\u00e9"});
  run_frame();
  run_frame();
  EXPECT_EQ(
      core_lines("VELRA native60 config: engine_60fps=false tick_scale=1 phase_half=false").size(),
      1u);
  // The program name is left out, the accented letter becomes one "?" and the text keeps its
  // closing space.
  EXPECT_EQ(core_lines("VELRA launch options: --fullscreen caf? ").size(), 1u);
  EXPECT_EQ(native60::seam::TimerRequestsForTest(), 0u);
  EXPECT_TRUE(core_lines("timer resolution").empty());

  set_flag("velra_engine_60fps", "true");
  run_frame();
  run_frame();
  EXPECT_EQ(native60::seam::TimerRequestsForTest(), 1u);
  EXPECT_EQ(core_lines("VELRA native60 timer resolution 1 ms requested: result=0").size(), 1u);
  // Changing the flag after the first frame does not bring the configuration line back.
  EXPECT_EQ(core_lines("VELRA native60 config").size(), 1u);
}

TEST_F(FrameHookTest, ProbedFramesAdvanceTheCaptureEpoch) {
  set_flag("velra_render_queue_probe", "true");
  run_frame();
  set_flag("velra_render_queue_probe", "false");
  // Three frames without the probe leave the epoch at 1; the next probed frame makes it 2.
  for (int i = 0; i < 3; ++i) run_frame();
  EXPECT_EQ(native60::capture_epoch.load(), 1u);
  set_flag("velra_render_queue_probe", "true");
  run_frame();
  EXPECT_EQ(native60::capture_epoch.load(), 2u);
  EXPECT_EQ(core_lines("VELRA capture v1.3.25 enabled").size(), 1u);
}

TEST_F(FrameHookTest, FailedSplitGivesNoLaunchOptionsAndNoRetry) {
  native60::seam::SetArgumentsForTest(std::nullopt);
  run_frame();
  // Arguments that arrive after the failed attempt must not be picked up by the second frame.
  native60::seam::SetArgumentsForTest(std::vector<std::u16string>{u"velra.exe"});
  run_frame();
  EXPECT_TRUE(core_lines("VELRA launch options").empty());
}

TEST(LaunchOptionsTextTest, DropsRootAndKeyBindOptionsAndMasksNonAscii) {
  struct Case {
    std::vector<std::u16string> args;
    std::string text;
  };
  // Each kept argument is followed by one space, the last one too. The emoji is two UTF-16 units,
  // hence its two question marks.
  const Case cases[] = {
      {{u"velra.exe"}, ""},
      // "_root=" anywhere drops the argument; "--keybind_" only at its start.
      {{u"velra.exe", u"--game_data_root=D:\\g", u"x_root=1", u"--keybind_jump=A", u"--vsync",
        u"a--keybind_b"},
       "--vsync a--keybind_b "},
      // Shorter than the texts they would contain: always kept.
      {{u"velra.exe", u"_root", u"--kb"}, "_root --kb "},
      {{u"velra.exe", u"--keybind_"}, ""},
      // Every unit outside ASCII is one "?".
      {{u"velra.exe", u"\u00e9t\u00e9", u"\U0001F600"}, "?t? ?? "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(native60::LaunchOptionsText(c.args), c.text);
  }
}

using SceneIndexCheckTest = Native60Test;

TEST_F(SceneIndexCheckTest, AChangeLogsOnceWithSiteNumbersAndFrame) {
  set_flag("velra_native60_counter_scan", "true");
  // Four ticks give the engine_frame=4 expected in the message.
  for (int i = 0; i < 4; ++i) sub_8258C910(ctx, base);
  put_u32(kSceneIndex, 5);
  native60::Native60SceneIndexCheck(base, "sub_8258E500", 3);
  native60::Native60SceneIndexCheck(base, "sub_8258E500", 5);  // unchanged
  EXPECT_EQ(core_lines("VELRA native60 scene index"),
            std::vector<std::string>{
                "VELRA native60 scene index changed inside sub_8258E500: 3 -> 5 engine_frame=4"});
  put_u32(kSceneIndex, 0xFFFFFFFF);
  native60::Native60SceneIndexCheck(base, "sub_825C19C8", 2);
  EXPECT_EQ(core_lines("inside sub_825C19C8: 2 -> -1 ").size(), 1u) << "signed numbers";
}

TEST_F(SceneIndexCheckTest, OnlyTheFirst2000ChangesAreLoggedAndNoneWithTheScanOff) {
  put_u32(kSceneIndex, 5);
  native60::Native60SceneIndexCheck(base, "sub_8258E500", 3);
  EXPECT_TRUE(core_lines("scene index").empty());
  set_flag("velra_native60_counter_scan", "true");
  // The unlogged change above must not use up the limit: if it did, these 2001 calls would give
  // 1999 lines, not 2000.
  for (int i = 0; i < 2001; ++i) native60::Native60SceneIndexCheck(base, "sub_8258E500", 3);
  EXPECT_EQ(core_lines("scene index").size(), 2000u);
}

}  // namespace
}  // namespace velra::test
