// One-time set-ups of the filter passes: the second call creates nothing;
// the quarter-size reset leaves the clear record bit-identical.
#include "filter_passes_test.h"

namespace velra::test {
namespace {

// Runs set-up routines of the filter passes on the fixture's guest memory and judges them by the
// recorded graphics calls. The repeat test compares two runs of a routine, so it clears the log
// between them; the reset test plants a texture and a marked clear record, then reads both the log
// and the memory back.
class FilterSetupTest : public FilterPassTest {
 protected:
  // Adds up object creation, Clear and Resolve. Other calls are left out, so a second run may
  // still log state changes and pass.
  size_t created() {
    return count("CreateVertexShader") + count("CreatePixelShader") + count("CreateRenderTarget") +
           count("CreateVertexDeclaration") + count("Clear") + count("Resolve");
  }
};

TEST_F(FilterSetupTest, ASecondCallCreatesNothing) {
  // Microcode blobs and element lists the set-ups read (any valid header).
  for (uint32_t a = 0x821EA000; a < 0x821F0000; a += 4) put_u32(a, 0);
  const struct {
    const char* name;
    PPCFunc* routine;
  } setups[] = {{"quarter buffer", sub_8253D5B0},  {"overlay blur", sub_8253EC50},
                {"captured target", sub_82540508}, {"reduction", sub_82542D38},
                {"frame filter", sub_82544618},    {"blur shaders", sub_8253EF08}};
  for (const auto& s : setups) {
    SCOPED_TRACE(s.name);
    d3d::CallLog().clear();
    s.routine(ctx, base);
    EXPECT_GT(d3d::CallLog().size(), 0u);
    d3d::CallLog().clear();
    s.routine(ctx, base);
    EXPECT_EQ(created(), 0u);
  }
}

TEST_F(FilterSetupTest, QuarterResetClearsTheQuarterRectangleAndKeepsTheClearRecord) {
  put_u32(0x83456210, 0x83270000);
  put_u32(0x83984A40, texture(0, 320, 180));
  const auto before = mark_clear_record();
  sub_8253E498(ctx, base);
  ASSERT_EQ(count("Clear"), 1u);
  const auto clear = calls("Clear")[0];
  EXPECT_EQ(clear.args[1], 0xFu);
  // The log holds the rectangle's address, not its contents, so the right and bottom edges are
  // read from guest memory at +8 and +12.
  const uint32_t rect = u32_arg(clear, 2);
  EXPECT_EQ(u32(rect + 8), 320u);
  EXPECT_EQ(u32(rect + 12), 180u);
  EXPECT_EQ(clear_record(), before);
  EXPECT_EQ(calls("Resolve")[0].args[3], u32(0x83984A40));
}

TEST_F(FilterSetupTest, DrawMethodWithoutInnerObjectBindsAndAnswersOne) {
  put_u32(0x83290100, 0);
  ctx.r3 = 0x83290100;
  ctx.r4 = 7;
  sub_8253D530(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
}

}  // namespace
}  // namespace velra::test
