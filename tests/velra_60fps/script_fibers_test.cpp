// Script-fiber pacing: waits held on every other pass in 60 Hz mode, script
// slots resumed every other pass inside a running minigame (never the system
// slots), the intro group, and the slot and yield-site reports.
#include <vector>

#include "core/main_loop/main_loop.h"
#include "held_counters.h"
#include "native60_test.h"
#include "script_fibers.h"

namespace velra::test {
namespace {

using namespace velra::native60;
using velra::game::task;

constexpr uint32_t kFiberSlot = 0x834A34F8;
constexpr uint32_t kSchedulerFiber = 0x834A3254;
constexpr uint32_t kIntroGate = 0x834D8CB0;

class ScriptFibersTest : public Native60Test {
 protected:
  // An active slot without a fiber: the scheduler counts its wait down and a
  // wait of 0 after the pass means the slot's turn came in it.
  void slot(uint32_t i, int32_t wait, uint32_t fiber = 0) {
    task(base, i).flags = 1;
    task(base, i).wait = wait;
    task(base, i).fiber = fiber;
  }
  int32_t wait(uint32_t i) { return task(base, i).wait; }
  void pass() { sub_8258CC00(ctx, base); }
};

TEST_F(ScriptFibersTest, WaitOfFivePassesLastsNineAt60Hz) {
  for (const char* scale : {"1.0", "0.5"}) {
    SCOPED_TRACE(scale);
    set_flag("velra_native60_tick_scale", scale);
    seam::ResetForTest();
    slot(3, 5);
    slot(4, 1);
    int passes = 0;
    while (wait(3) != 0 && passes < 20) {
      pass();
      ++passes;
    }
    EXPECT_EQ(passes, std::string(scale) == "0.5" ? 9 : 5);
    EXPECT_EQ(wait(4), 0) << "a wait of one pass is never held";
  }
  EXPECT_EQ(core_lines("VELRA native60 fiber waits held: held=1 total=1").size(), 1u);
}

TEST_F(ScriptFibersTest, ScriptSlotsRunEveryOtherPassSystemSlotsEveryPass) {
  set_flag("velra_native60_tick_scale", "0.5");
  set_flag("velra_native60_script_fibers_30hz", "true");
  const uint32_t slots[] = {0, 5, 10, 14, 15, 23};
  // Whether the waits hold acts on the same passes as the pacing or on the
  // others, a paced slot runs on every other pass.
  for (bool pass_before : {false, true}) {
    SCOPED_TRACE(pass_before ? "hold on the other passes" : "hold on the same passes");
    seam::ResetForTest();
    for (uint32_t i : slots) slot(i, 0);
    if (pass_before) {
      // No minigame ran yet: nothing is paced.
      pass();
      for (uint32_t i : slots) EXPECT_EQ(wait(i), 0) << i;
    }
    sub_826496A0(ctx, base);  // a minigame update on this engine frame
    std::vector<std::vector<int32_t>> seen;
    for (int p = 0; p < 4; ++p) {
      pass();
      std::vector<int32_t> row;
      for (uint32_t i : slots) row.push_back(wait(i));
      seen.push_back(row);
    }
    EXPECT_EQ(seen,
              (std::vector<std::vector<int32_t>>{
                  {0, 1, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}}));
    // Three engine frames after the minigame's update the pacing stops.
    for (int i = 0; i < 3; ++i) sub_8258C910(ctx, base);
    pass();
    pass();
    EXPECT_EQ(wait(5), 0);
  }
  EXPECT_EQ(core_lines("VELRA native60 script fibers paced to 30 Hz: delayed=2").size(), 4u);
}

TEST_F(ScriptFibersTest, IntroGroupDelaysSlotsOneNineAndTwelveWhileTheGateIsZero) {
  set_flag("velra_native60_tick_scale", "0.5");
  set_flag("velra_native60_intro_bisect", "7");
  for (uint32_t i : {1u, 2u, 9u, 12u}) slot(i, 0);
  sub_826496A0(ctx, base);
  pass();
  EXPECT_EQ(wait(1), 1);
  EXPECT_EQ(wait(2), 0);
  EXPECT_EQ(wait(9), 1);
  EXPECT_EQ(wait(12), 1);
  pass();  // the non-acting pass: they run
  put_u32(kIntroGate, 1);
  pass();
  EXPECT_EQ(wait(1), 0) << "the gate is closed";
}

TEST_F(ScriptFibersTest, SlotReportNamesStartedAndStoppedFibers) {
  set_flag("velra_native60_counter_scan", "true");
  slot(6, 50, 0x000F1BE5);
  pass();
  task(base, 6).flags = 0;
  pass();
  const auto lines = core_lines("VELRA native60 fiber slot 6");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("started: fiber=000F1BE5 flags=00000001"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("stopped: fiber=000F1BE5 flags=00000000"), std::string::npos) << lines[1];
}

TEST_F(ScriptFibersTest, YieldSiteLoggedOnceAlsoAfterTheCensusReport) {
  set_flag("velra_native60_counter_scan", "true");
  put_u32(kSchedulerFiber, 0);
  put_u32(kFiberSlot, 4);
  auto yield_from = [&](uint32_t site) {
    ctx.r3 = 0;  // the scheduler's fiber
    ctx.lr = site;
    sub_82783210(ctx, base);
  };
  yield_from(0x82500010);
  yield_from(0x82500010);
  yield_from(0x82500020);
  for (int i = 0; i < 300; ++i) sub_8258C910(ctx, base);
  yield_from(0x82500010);
  EXPECT_EQ(core_lines("VELRA native60 yield site new").size(), 2u);
  const auto census = core_lines("VELRA native60 yield sites (300 updates)");
  ASSERT_EQ(census.size(), 1u);
  EXPECT_NE(census[0].find(" [4:82500010=3] [4:82500020=1]"), std::string::npos) << census[0];
}

// With the time-source probe on, the scheduler's pass reports what happened
// to the slots: the first call and every 120th.
TEST_F(ScriptFibersTest, ProbeReportsTheSchedulersSlotsFromItsHook) {
  pass();
  EXPECT_TRUE(core_lines("VELRA native60 scheduler:").empty()) << "probe off";
  set_flag("velra_time_source_probe", "true");
  slot(3, 5);
  pass();
  const auto lines = core_lines("VELRA native60 scheduler: calls=1 ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("decrements_total=1"), std::string::npos) << lines[0];
}

// A script resumed by the switch that changes the camera publication's first
// input before it yields back is logged with its slot and entry routine; no
// change, or the probe off, logs nothing.
TEST_F(ScriptFibersTest, ResumedScriptThatMovesTheCameraIsLogged) {
  constexpr uint32_t kFiber = 0x40300000, kEntry = 0x82512340;
  slot(7, 3, kFiber);
  put_u32(0x834A3258 + 28 * 7 + 12, kEntry);
  static bool move;
  const auto resume = [&](bool moves) {
    move = moves;
    ctx.r3 = kFiber;
    native60::RunNative60FiberSwitch(
        ctx, base, +[](PPCContext&, uint8_t* b) {
          if (move) guest::store_f32(b, 0x839BC200, guest::load_f32(b, 0x839BC200) + 1.0f);
        });
  };
  resume(true);
  EXPECT_TRUE(core_lines("VELRA native60 fiber camera write").empty()) << "probe off";
  set_flag("velra_time_source_probe", "true");
  resume(false);
  EXPECT_TRUE(core_lines("VELRA native60 fiber camera write").empty()) << "nothing changed";
  resume(true);
  const auto lines = core_lines(
      "VELRA native60 fiber camera write: changes=1 slot=7 callback=82512340 "
      "wait_at_resume=3 first_changed=true second_changed=false "
      "first_pos_before=1 first_pos_after=2");
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace velra::test
