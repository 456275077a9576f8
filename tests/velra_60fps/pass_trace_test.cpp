// The render root's pass trace: boundaries, draws and inline begins of one
// traced call, the bound of 128 records, and when a trace is reported.
#include <functional>
#include <string>

#include "game_step.h"
#include "native60_test.h"
#include "pass_trace.h"

namespace velra::test {
namespace {

using native60::PassTraceCountDraw;
using native60::PassTraceCountInline;
using native60::PassTraceRecordBoundary;
using native60::ThisThreadPassTrace;

std::function<void(PPCContext&, uint8_t*)> g_root;
void root_body(PPCContext& ctx, uint8_t* base) {
  if (g_root) g_root(ctx, base);
}

class PassTraceTest : public Native60Test {
 protected:
  void TearDown() override {
    g_root = nullptr;
    Native60Test::TearDown();
  }
  void frame(int draws) {
    g_root = [draws](PPCContext&, uint8_t*) {
      for (int i = 0; i < draws; ++i) PassTraceCountDraw();
    };
    native60::RenderRootPassTrace(ctx, base, &root_body);
  }
};

TEST_F(PassTraceTest, BoundariesPastTheRecordsAreDroppedAndTheRestReportedInOrder) {
  set_flag("velra_render_queue_probe", "true");
  // Before boundary i: one draw, and an inline begin when i is odd. The high
  // halves of the registers are not part of a record.
  g_root = [](PPCContext& c, uint8_t*) {
    for (uint32_t i = 0; i < 130; ++i) {
      PassTraceCountDraw();
      if (i % 2 == 1) PassTraceCountInline();
      c.lr = 0x8258F000u + 4 * i;
      c.r3 = 0xAB00000030000000ull + i;
      c.r4 = 0x40000000u + i;
      c.r5 = 0x50000000u + i;
      c.r6 = 0x60000000u + i;
      c.r7 = 0x70000000u + i;
      c.r8 = 0x80000000u + i;
      c.r9 = 0x90000000u + i;
      c.r10 = 0xA0000000u + i;
      PassTraceRecordBoundary(0x826F90B0u + (i % 3) * 0x100, c);
    }
  };
  native60::RenderRootPassTrace(ctx, base, &root_body);

  const auto headers = core_lines("VELRA pass trace:");
  ASSERT_EQ(headers.size(), 1u) << "the first traced call with draws is reported at once";
  EXPECT_NE(headers[0].find("render call 1, draw calls 130, inline begins 65, boundary calls 128, "
                            "dropped 2; root-thread CPU sequence only"),
            std::string::npos)
      << headers[0];
  const auto boundaries = core_lines("VELRA pass boundary:");
  ASSERT_EQ(boundaries.size(), 128u);
  EXPECT_NE(boundaries[0].find("order 0, "), std::string::npos);
  EXPECT_NE(boundaries[127].find("order 127, "), std::string::npos);
  // Boundary 5: the sixth draw and the third inline begin came before it.
  EXPECT_NE(boundaries[5].find("order 5, fn 826F92B0, caller 8258F014, r3-r10 30000005 40000005 "
                               "50000005 60000005 70000005 80000005 90000005 A0000005, "
                               "draws before 6, inline before 3"),
            std::string::npos)
      << boundaries[5];
  EXPECT_EQ(ThisThreadPassTrace().active, 0);
}

TEST_F(PassTraceTest, ReportsTheFirstCallWithDrawsAndThenEvery120th) {
  set_flag("velra_render_queue_probe", "true");
  for (int i = 1; i <= 125; ++i) frame(0);
  frame(2);  // call 126: the first with draws
  frame(3);  // call 127: draws again, not reported
  for (int i = 128; i <= 240; ++i) frame(0);
  const auto headers = core_lines("VELRA pass trace:");
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_NE(headers[0].find("render call 120, draw calls 0,"), std::string::npos) << headers[0];
  EXPECT_NE(headers[1].find("render call 126, draw calls 2,"), std::string::npos) << headers[1];
  EXPECT_NE(headers[2].find("render call 240, draw calls 0,"), std::string::npos) << headers[2];
}

TEST_F(PassTraceTest, NothingCountsOutsideATracedRenderRoot) {
  // Probe off: the root is not traced but still reports its phase boundary.
  constexpr uint32_t kManager = 0x40300000;
  set_flag("velra_native60_eval_probe", "true");
  native60::phase_watch_manager.store(kManager);
  put_f32(kManager + 28, 1.0f);
  g_root = [](PPCContext& c, uint8_t* b) {
    PassTraceCountDraw();
    PassTraceRecordBoundary(0x82754E68u, c);
    guest::store_u32(b, kManager + 28, 0x40000000u);  // 2.0f
  };
  native60::RenderRootPassTrace(ctx, base, &root_body);
  EXPECT_EQ(core_lines("phase boundary: site=sub_8258E778 changes=1 ").size(), 1u);
  EXPECT_EQ(ThisThreadPassTrace().render_calls, 0u);
  EXPECT_EQ(ThisThreadPassTrace().count, 0u);
  EXPECT_EQ(ThisThreadPassTrace().draws, 0u);

  // Probe on: one traced call with one boundary, then calls after it.
  set_flag("velra_render_queue_probe", "true");
  native60::RenderRootPassTrace(ctx, base, &root_body);
  ASSERT_EQ(ThisThreadPassTrace().count, 1u);
  PassTraceRecordBoundary(0x82754E68u, ctx);
  PassTraceCountDraw();
  PassTraceCountInline();
  EXPECT_EQ(ThisThreadPassTrace().count, 1u);
  EXPECT_EQ(ThisThreadPassTrace().draws, 1u);
  EXPECT_EQ(ThisThreadPassTrace().inlines, 0u);
  EXPECT_EQ(ThisThreadPassTrace().dropped, 0u);
}

}  // namespace
}  // namespace velra::test
