/*
 * Runs the script commands that open, continue and close conditional blocks on a voice, and reads
 * the voice's block stack back after them. A level's state word is 1 while it waits for a true
 * branch, 2 while a branch runs, 3 once a taken branch has ended and 4 when it was opened inside a
 * skipped branch. Its skip word is zero while commands are to run. Levels come from the open
 * commands or from push_level, which adds to the current depth, so the case loops first set
 * block_depth back to -1, the value for no open block.
 */
#include <limits>

#include "script_command_fixture.h"

namespace velra::test {
namespace {

using ScriptBlockTest = ScriptCommandTest;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(ScriptBlockTest, AdvanceWalksByEachLengthAndStaysOnLengthZeroOrBelow) {
  const int32_t lengths[] = {3, 4, 5, 0};
  uint32_t at = kScript;
  // Lengths count words of 4 bytes, so the commands start at +0, +12, +28 and +48; the last one
  // has length 0 and the script must stay there.
  for (int32_t n : lengths) {
    put_u32(at + 4, static_cast<uint32_t>(n));
    at += 4 * static_cast<uint32_t>(n);
  }
  v().script = kScript;
  const uint32_t expected[] = {kScript + 12, kScript + 28, kScript + 48, kScript + 48};
  for (uint32_t next : expected) {
    ctx.r4 = kVoice;
    sub_82665350(ctx, base);
    EXPECT_EQ(v().script, next);
  }
  // Length -3 must be read as signed: taken as unsigned, 4 times it would wrap to a move of 12
  // bytes back.
  put_u32(kScript + 48 + 4, word(-3));
  sub_82665350(ctx, base);
  EXPECT_EQ(v().script, kScript + 48);
}

TEST_F(ScriptBlockTest, NoOperationOnlyMoves) {
  v().int_vars[0] = 9;
  v().wait_time = 1.5f;
  push_level(2, 0);
  run(sub_82666650, {77});
  EXPECT_EQ(v().int_vars[0], 9);
  EXPECT_EQ(v().wait_time, 1.5f);
  EXPECT_EQ(v().block_depth, 0);
  EXPECT_EQ(state_word(0), 2u);
}

TEST_F(ScriptBlockTest, OpenCommandsCompareTheirRegisterWithTheConstant) {
  struct Case {
    void (*open)(PPCContext&, uint8_t*);
    // Operators used here are 0 for equal, 2 for not equal, 4 for at least and 6 for at most;
    // operator 7 makes the test false but still opens the level.
    uint32_t reg, constant, op;
    int32_t int_value;
    float float_value;
    bool opens, runs;
  } cases[] = {
      {sub_82665AD0, 3, 5, 4, 5, 0.0f, true, true},             // 5 >= 5
      {sub_82665AD0, 3, 5, 4, 4, 0.0f, true, false},            // 4 >= 5 fails
      {sub_82665AD0, 3, 5, 7, 5, 0.0f, true, false},            // operator 7: false
      {sub_82665AD0, 7, 5, 0, 5, 0.0f, false, false},           // a float register: ignored
      {sub_82665BE0, 8, bits(1.0f), 2, 0, kNaN, true, true},    // NaN != 1
      {sub_82665BE0, 8, bits(1.0f), 0, 0, kNaN, true, false},   // NaN == 1 fails
      {sub_82665BE0, 8, bits(2.0f), 6, 0, 2.0f, true, true},    // 2 <= 2
      {sub_82665BE0, 3, bits(2.0f), 0, 0, 2.0f, false, false},  // an integer register
  };
  for (const auto& c : cases) {
    v().block_depth = -1;
    v().int_vars[1] = c.int_value;      // register 3
    v().float_vars[1] = c.float_value;  // register 8
    run(c.open, {c.reg, c.constant, c.op});
    if (!c.opens) {
      EXPECT_EQ(v().block_depth, -1) << c.reg << " op " << c.op;
      continue;
    }
    ASSERT_EQ(v().block_depth, 0) << c.reg << " op " << c.op;
    EXPECT_EQ(state_word(0), c.runs ? 2u : 1u) << c.reg << " op " << c.op;
    EXPECT_EQ(skip_word(0) == 0, c.runs) << c.reg << " op " << c.op;
  }
}

TEST_F(ScriptBlockTest, AFailedOpenThenTwoTrueNextBranchesRunsOnlyTheFirst) {
  v().int_vars[0] = 1;  // register 2
  run(sub_82665AD0, {2, 0, 0});
  EXPECT_EQ(state_word(0), 1u);
  run(sub_82666030, {2, 1, 0});
  EXPECT_EQ(state_word(0), 2u);
  EXPECT_EQ(skip_word(0), 0u);
  // The comparison is true again, but a running branch ends at the next one all the same, so state
  // 2 becomes 3 and skipping starts.
  run(sub_82666030, {2, 1, 0});
  EXPECT_EQ(state_word(0), 3u);
  EXPECT_NE(skip_word(0), 0u);
  // The last branch and further next branches leave a done block alone.
  run(sub_826664F0, {});
  run(sub_82666030, {2, 1, 0});
  EXPECT_EQ(state_word(0), 3u);
  run(sub_826665B8, {});
  EXPECT_EQ(v().block_depth, -1);
  EXPECT_EQ(skip_word(0), 0u);
  EXPECT_EQ(state_word(0), 0u);
}

TEST_F(ScriptBlockTest, TwoRegisterNextBranchComparesAsSingles) {
  struct Case {
    uint32_t first, second, op;
    uint32_t state;
  } cases[] = {
      {2, 8, 0, 2},  // integer 7 equals float 7.0
      {2, 3, 5, 2},  // 7 < 9
      {2, 3, 0, 1},  // 7 == 9 fails
      {2, 3, 9, 1},  // operator above 6 fails
      {2, 6, 0, 1},  // register 6 names none: ignored
  };
  v().int_vars[0] = 7;
  v().int_vars[1] = 9;
  v().float_vars[1] = 7.0f;
  for (const auto& c : cases) {
    v().block_depth = -1;
    push_level(1, 2);
    run(sub_826662A0, {c.first, c.second, c.op});
    EXPECT_EQ(state_word(0), c.state) << c.first << " " << c.second << " op " << c.op;
  }
  // A register of no kind is ignored even by a running branch.
  v().block_depth = -1;
  push_level(2, 0);
  run(sub_826662A0, {2, 6, 0});
  EXPECT_EQ(state_word(0), 2u);
  run(sub_82666030, {6, 0, 0});
  EXPECT_EQ(state_word(0), 2u);
}

TEST_F(ScriptBlockTest, GameVariableNextBranchAsksOnlyAWaitingLevel) {
  // Variable 6 (selector 8) answers character code of argument 1 as an integer.
  put_u8(sm::kCharacterStates + sm::kCharacterStateSize * 1 + 1, 4);
  // Character 1's state byte at +1 is 4, and entry 4 of the code table is 13, so selector 8
  // answers 13 here.
  put_u8(sm::kCharacterCodes + 4, 13);
  struct Case {
    // Selector 7 is tested against 0 to show that no answer is not taken as an answer of 0.
    uint32_t selector, value;
    uint32_t state;
  } cases[] = {
      {8, 13, 2},
      {8, 12, 1},
      {7, 0, 1},    // variable 5 answers nothing
      {12, 13, 1},  // no such selector
  };
  for (const auto& c : cases) {
    v().block_depth = -1;
    push_level(1, 2);
    run(sub_82665EE8, {c.selector, 1, c.value, bits(0.0f)});
    EXPECT_EQ(state_word(0), c.state) << c.selector << " " << c.value;
  }
  // A running branch ends at any variable test, even one of no selector.
  v().block_depth = -1;
  push_level(2, 0);
  run(sub_82665EE8, {12, 0, 0, 0});
  EXPECT_EQ(state_word(0), 3u);
}

TEST_F(ScriptBlockTest, DeadLevelsIgnoreBranchesAndCloseBackToTheSkippedBranch) {
  run(sub_82665AD0, {2, 0, 0});  // register 2 holds -1: waiting
  // -1 equals -1, yet the level opens dead because the enclosing one is being skipped; a waiting
  // level could be started by a later branch.
  run(sub_82665AD0, {2, word(-1), 0});
  ASSERT_EQ(v().block_depth, 1);
  EXPECT_EQ(state_word(1), 4u);
  run(sub_826664F0, {});
  run(sub_82666030, {2, word(-1), 0});
  EXPECT_EQ(state_word(1), 4u);
  run(sub_826665B8, {});
  EXPECT_EQ(v().block_depth, 0);
  // The enclosing block's own last branch still runs.
  run(sub_826664F0, {});
  EXPECT_EQ(state_word(0), 2u);
  EXPECT_EQ(skip_word(0), 0u);
  // A block that ran skips its last branch.
  run(sub_826664F0, {});
  EXPECT_EQ(state_word(0), 3u);
}

TEST_F(ScriptBlockTest, CloseLeavesTheJumpsBaseLevelAndAnEmptyStack) {
  run(sub_826665B8, {});
  EXPECT_EQ(v().block_depth, -1);
  push_level(0, 1);
  run(sub_826665B8, {});
  EXPECT_EQ(v().block_depth, 0);
  EXPECT_EQ(skip_word(0), 1u);
}

TEST_F(ScriptBlockTest, NoOpenCommandGoesPastTheFourthLevel) {
  // The block words hold four skip words and then four states, so a fifth level's state would land
  // in block_words[8], past them; the list's first word is watched for such a write.
  const uint32_t list = kVoice + offsetof(sm::SoundVoice, instances);
  const uint32_t guard = u32(list);
  v().int_vars[0] = 1;
  struct Case {
    uint32_t skip;
    void (*open)(PPCContext&, uint8_t*);
    uint32_t reg, constant;
  } cases[] = {
      {0, sub_82665AD0, 2, 1},
      {2, sub_82665AD0, 2, 1},
      {0, sub_82665BE0, 7, bits(0.0f)},
      {2, sub_82665BE0, 7, bits(0.0f)},
  };
  for (const auto& c : cases) {
    v().block_depth = -1;
    for (int d = 0; d < 4; ++d) push_level(2, 0);
    // Skip value 2 makes the innermost level a skipped one, so the limit of four is also checked
    // where an open would make a dead level.
    v().block_words[3] = c.skip;
    run(c.open, {c.reg, c.constant, 0});
    EXPECT_EQ(v().block_depth, 3);
    EXPECT_EQ(u32(list), guard);
    EXPECT_EQ(state_word(3), 2u);
  }
}

}  // namespace
}  // namespace velra::test
