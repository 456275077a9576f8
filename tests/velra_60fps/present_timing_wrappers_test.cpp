// The present path's timing wrappers: only calls that begin inside the engine
// present are timed, nested calls inclusively; the resolves record pass
// boundaries.
#include <functional>

#include "frame_timing.h"
#include "hook_rows.h"
#include "native60_test.h"
#include "pass_trace.h"
#include "present_timing_wrappers.h"

namespace velra::test {
namespace {

using native60::Stage;

std::function<void(PPCContext&, uint8_t*)> g_body;
void body(PPCContext& ctx, uint8_t* base) {
  if (g_body) g_body(ctx, base);
}
// A body that takes 1.25 ms of the test clock.
void slow_body(PPCContext&, uint8_t*) { native60::seam::AdvanceClockForTest(1'250'000); }

class PresentTimingWrappersTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_clock_ms(100.0);
  }
  void TearDown() override {
    g_body = nullptr;
    native60::in_engine_present.store(0);
    Native60Test::TearDown();
  }
  static native60::PresentTimingRow row(uint32_t routine) {
    for (const auto& m : game::rows::present_timing_wrappers) {
      if (m.routine == routine) return m.row;
    }
    ADD_FAILURE() << std::hex << routine;
    return {};
  }
  void call(uint32_t routine, PPCFunc* fn) {
    native60::present_timing_wrapper(ctx, base, row(routine), fn);
  }
  static const native60::FrameStageStat& stat(Stage s) { return native60::StageStat(s); }
};

TEST_F(PresentTimingWrappersTest, OnlyCallsBegunInsideTheEnginePresentAreTimed) {
  // Before the engine present (the present call's own kick), and a call that
  // the engine present begins during.
  call(0x82704B40, &slow_body);
  g_body = [](PPCContext&, uint8_t*) { native60::in_engine_present.store(1); };
  call(0x8273BCA0, &body);
  EXPECT_EQ(stat(Stage::kSwapFlush).calls, 0u);
  EXPECT_EQ(stat(Stage::kPrepare).calls, 0u);

  // Inside it: three prepare calls add three samples.
  for (const uint32_t routine : {0x8273BCA0u, 0x826F90B0u, 0x82754E68u}) call(routine, &slow_body);
  EXPECT_EQ(stat(Stage::kPrepare).calls, 3u);
  EXPECT_EQ(stat(Stage::kPrepare).total_us, 3750u);
  EXPECT_EQ(stat(Stage::kPrepare).max_us, 1250u);

  // A call begun inside and ended after it is timed to its end.
  g_body = [](PPCContext& c, uint8_t* b) {
    slow_body(c, b);
    native60::in_engine_present.store(0);
  };
  call(0x82704C28, &body);
  EXPECT_EQ(stat(Stage::kSwapWait).calls, 1u);
  EXPECT_EQ(stat(Stage::kSwapWait).total_us, 1250u);
}

TEST_F(PresentTimingWrappersTest, TheSwapIsTimedWithTheCallsItMakes) {
  native60::in_engine_present.store(1);
  g_body = [this](PPCContext&, uint8_t*) {
    call(0x82704B40, &slow_body);  // swap A: flush
    call(0x82711270, &slow_body);  // swap A: surface
    native60::seam::AdvanceClockForTest(500'999);
  };
  call(0x82705D50, &body);
  EXPECT_EQ(stat(Stage::kSwapFlush).total_us, 1250u);
  EXPECT_EQ(stat(Stage::kSwapSurface).total_us, 1250u);
  EXPECT_EQ(stat(Stage::kSwap).calls, 1u);
  EXPECT_EQ(stat(Stage::kSwap).total_us, 3000u) << "whole microseconds, truncated";
}

TEST_F(PresentTimingWrappersTest, ResolvesRecordPassBoundariesInsideATracedRoot) {
  set_flag("velra_render_queue_probe", "true");
  g_body = [this](PPCContext& c, uint8_t*) {
    c.lr = 0x82754F10;
    call(0x826F90B0, &slow_body);
    call(0x8273BCA0, &slow_body);  // no boundary
    c.lr = 0x8258EA00;
    call(0x82754E68, &slow_body);
  };
  PPCFunc* root = [](PPCContext& c, uint8_t* b) { body(c, b); };
  native60::RenderRootPassTrace(ctx, base, root);
  const auto& trace = native60::ThisThreadPassTrace();
  ASSERT_EQ(trace.count, 2u);
  EXPECT_EQ(trace.records[0].fn, 0x826F90B0u);
  EXPECT_EQ(trace.records[0].caller, 0x82754F10u);
  EXPECT_EQ(trace.records[1].fn, 0x82754E68u);
  EXPECT_EQ(trace.records[1].caller, 0x8258EA00u);
}

}  // namespace
}  // namespace velra::test
