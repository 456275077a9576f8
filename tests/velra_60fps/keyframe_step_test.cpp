// The keyframe step scope: every other evaluation of a player holds its step
// word at 0 for the evaluator, and 1 is back after each call.
#include <vector>

#include "keyframe_step.h"
#include "native60_test.h"

namespace velra::test {
namespace {

using native60::Native60KeyframeStepScope;

constexpr uint32_t kPlayers = 0x40200000;  // 64 bytes each
constexpr uint32_t kRecords = 0x40210000;  // 16 bytes each

class KeyframeStepTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_native60_keyframe_half", "true");
  }
  static uint32_t player(uint32_t i) { return kPlayers + 64 * i; }
  void make_player(uint32_t i, uint32_t key) {
    const uint32_t p = player(i), record = kRecords + 16 * i;
    put_u32(p + 0, record);
    put_u32(p + 4, 1);
    put_u32(p + 12, 4);
    put_u32(p + 16, 1);
    put_u32(p + 24, 1);
    put_u32(record, key);
    put_u32(record + 4, 1);
  }
  // One hooked evaluation: the step word as the evaluator sees it, and what
  // the evaluator writes there (nothing for -1).
  uint32_t evaluate(uint32_t p, int64_t write = -1) {
    Native60KeyframeStepScope scope(base, p);
    const uint32_t seen = u32(p + 16);
    if (write >= 0) put_u32(p + 16, static_cast<uint32_t>(write));
    scope.Restore();
    return seen;
  }
};

TEST_F(KeyframeStepTest, EveryOtherEvaluationHoldsAndANewRecordKeyRuns) {
  make_player(0, 0x1111);
  std::vector<uint32_t> seen;
  for (int i = 0; i < 4; ++i) {
    seen.push_back(evaluate(player(0)));
    EXPECT_EQ(u32(player(0) + 16), 1u) << "restored after call " << i;
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 0, 1, 0}));
  EXPECT_EQ(native60::KeyframeStepCalls(), 4u);
  EXPECT_EQ(native60::KeyframeStepHolds(), 2u);

  // Run, then a new key: runs again although the previous call ran too.
  EXPECT_EQ(evaluate(player(0)), 1u);
  put_u32(kRecords, 0x2222);
  EXPECT_EQ(evaluate(player(0)), 1u);
  EXPECT_EQ(evaluate(player(0)), 0u);
}

TEST_F(KeyframeStepTest, PlayersThatFailAChecksAreNeverHeld) {
  struct Case {
    const char* what;
    uint32_t offset;  // of the player (record words from kRecords)
    uint32_t value;
  };
  const Case cases[] = {
      {"count 1", 12, 1},       {"step 2", 16, 2},   {"inactive", 24, 0},
      {"no channels", 4, 0},    {"no record", 0, 0}, {"record +4 zero", 0x10000 + 4, 0},
      {"key zero", 0x10000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    native60::seam::ResetForTest();
    make_player(0, 0x1111);
    put_u32(c.offset >= 0x10000 ? kRecords + (c.offset - 0x10000) : player(0) + c.offset, c.value);
    const uint32_t step = u32(player(0) + 16);
    EXPECT_EQ(evaluate(player(0)), step);
    EXPECT_EQ(evaluate(player(0)), step);
    EXPECT_EQ(native60::KeyframeStepCalls(), 0u);
  }
  make_player(0, 0x1111);
  {
    Native60KeyframeStepScope inert(base, 0);
    EXPECT_FALSE(inert.held());
  }
  set_flag("velra_native60_keyframe_half", "false");
  EXPECT_EQ(evaluate(player(0)), 1u);
  EXPECT_EQ(evaluate(player(0)), 1u);
  EXPECT_EQ(native60::KeyframeStepCalls(), 0u);
}

TEST_F(KeyframeStepTest, AStepTheEvaluatorChangedWhileHeldStays) {
  make_player(0, 0x1111);
  evaluate(player(0));
  {
    Native60KeyframeStepScope scope(base, player(0));
    EXPECT_EQ(u32(player(0) + 16), 0u);
    put_u32(player(0) + 16, 5);
    scope.Restore();
    scope.Restore();
  }
  EXPECT_EQ(u32(player(0) + 16), 5u);
  EXPECT_EQ(core_lines("changed inside original update to 5").size(), 1u);
}

TEST_F(KeyframeStepTest, AThreadAlternatesAtMost32Players) {
  for (uint32_t i = 0; i < 33; ++i) make_player(i, 0x100 + i);
  for (uint32_t i = 0; i < 33; ++i) EXPECT_EQ(evaluate(player(i)), 1u) << i;
  for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(evaluate(player(i)), 0u) << i;
  EXPECT_EQ(evaluate(player(32)), 1u) << "the 33rd is not held";
  EXPECT_EQ(native60::KeyframeStepCalls(), 64u) << "nor counted";
}

// The keyframe evaluator's hook opens the scope around its body and ends the
// hold before it returns.
TEST_F(KeyframeStepTest, TheKeyframeHookHoldsEveryOtherCallAndRestores) {
  make_player(0, 0x1111);
  const uint64_t calls = native60::KeyframeStepCalls(), holds = native60::KeyframeStepHolds();
  for (uint32_t i = 0; i < 4; ++i) {
    ctx.r3 = player(0);
    sub_825A4550(ctx, base);
    EXPECT_EQ(u32(player(0) + 16), 1u) << "restored after call " << i;
  }
  EXPECT_EQ(native60::KeyframeStepCalls() - calls, 4u);
  EXPECT_EQ(native60::KeyframeStepHolds() - holds, 2u);
}

}  // namespace
}  // namespace velra::test
