/*
 * Runs the script commands that compute on a voice's variables, open and continue conditions, and
 * jump to an earlier command, together with the comparison and game value routines, which are
 * called directly with their registers set by hand. Indices 2 to 5 name the integer variables and
 * 7 to 10 the float ones. Block levels carry a state word (1 waiting, 2 running, 3 done, 4 dead)
 * and a skip word; while that is non-zero, the commands tested inside only advance. The jump tests
 * add a fake execute method, so that the commands walked on the way to the target can be counted.
 */
#include <cmath>
#include <limits>

#include "script_command_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSet = 1, kAdd = 2, kSub = 3, kMul = 4, kDiv = 5;

using ScriptVariableTest = ScriptCommandTest;

TEST_F(ScriptVariableTest, IntegerArithmeticFloorsQuotientsAndIgnoresZeroDivisors) {
  struct Case {
    // Quotients round down, not toward zero as in C++: -7 / 2 is -3.5 and gives -4. Products and
    // sums wrap at 32 bits, so 0x40000000 times 4 is 2^32 and gives 0.
    int32_t x, n;
    uint32_t op;
    int32_t expected;
  } cases[] = {
      {7, 2, kDiv, 3},
      {-7, 2, kDiv, -4},
      {7, -2, kDiv, -4},
      {7, 0, kDiv, 7},
      {5, 3, kSet, 3},
      {5, 3, kAdd, 8},
      {5, 3, kSub, 2},
      {0x40000000, 4, kMul, 0},
      {0x7FFFFFFF, 1, kAdd, std::numeric_limits<int32_t>::min()},
      {5, 3, 0, 5},
      {5, 3, 6, 5},
  };
  for (const auto& c : cases) {
    v().int_vars[1] = c.x;  // variable 3
    run(sub_826644B8, {3, word(c.n), c.op});
    EXPECT_EQ(v().int_vars[1], c.expected) << c.x << " op " << c.op << " " << c.n;
  }
  // Index 6 names no variable: the float variable behind it stays as it is.
  v().float_vars[0] = 1.25f;
  run(sub_826644B8, {6, 9, kSet});
  EXPECT_EQ(v().float_vars[0], 1.25f);
}

TEST_F(ScriptVariableTest, FloatArithmeticSkipsDivisionByTheImageZero) {
  struct Case {
    float y, value;
    uint32_t op;
    float expected;
  } cases[] = {
      {3.0f, 2.0f, kDiv, 1.5f}, {3.0f, 0.0f, kDiv, 3.0f}, {3.0f, 2.0f, kSub, 1.0f},
      {3.0f, 2.0f, kMul, 6.0f}, {3.0f, 2.0f, 9, 3.0f},
  };
  for (const auto& c : cases) {
    v().float_vars[2] = c.y;  // variable 9
    run(sub_826646D8, {9, bits(c.value), c.op});
    EXPECT_EQ(v().float_vars[2], c.expected) << c.y << " op " << c.op;
  }
  // With the image's zero at 2.0, dividing by 0 is allowed and 2.0 is not.
  put_f32(kZeroFloat, 2.0f);
  v().float_vars[2] = 3.0f;
  // The divisor is checked against the constant in memory, so 2.0 is refused here; a division
  // would have left 1.5.
  run(sub_826646D8, {9, bits(2.0f), kDiv});
  EXPECT_EQ(v().float_vars[2], 3.0f);
}

TEST_F(ScriptVariableTest, VariableArithmeticWorksInSinglePrecision) {
  // 16777217 set into a float variable becomes 16777216.
  v().int_vars[0] = 16777217;  // variable 2
  // 2^24 + 1 needs 25 significant bits and a single has 24, so the tie rounds to the even
  // neighbour.
  run(sub_82664878, {7, 2, kSet});
  EXPECT_EQ(v().float_vars[0], 16777216.0f);

  struct Case {
    int32_t dest;
    // Division rounds down, so -7 / 2.0 gives -4, but a plain set cuts toward zero, so -2.9 gives
    // -2. 3e9 is beyond int32_t and ends at its maximum, where a C++ cast would be undefined.
    float source;
    uint32_t op;
    int32_t expected;
  } cases[] = {
      {7, 2.0f, kDiv, 3},   {-7, 2.0f, kDiv, -4}, {0, 2.9f, kSet, 2},
      {0, -2.9f, kSet, -2}, {7, 0.0f, kDiv, 7},   {0, 3e9f, kSet, 0x7FFFFFFF},
  };
  for (const auto& c : cases) {
    v().int_vars[3] = c.dest;      // variable 5
    v().float_vars[3] = c.source;  // variable 10
    run(sub_82664878, {5, 10, c.op});
    EXPECT_EQ(v().int_vars[3], c.expected) << c.dest << " op " << c.op << " " << c.source;
  }
  // A source that names no variable changes nothing.
  v().int_vars[3] = 4;
  run(sub_82664878, {5, 11, kSet});
  EXPECT_EQ(v().int_vars[3], 4);
}

TEST_F(ScriptVariableTest, RandomFloatScalesOneDrawIntoTheRange) {
  // Generator: next word 0x80000000 untempered; scale 2^-32.
  constexpr uint32_t kState = sm::kSoundRandom;
  // The pointer names word 10 and ten draws are left, so this draw does not regenerate and needs
  // no other word of the state to be set.
  put_u32(kState + 2496, kState + 40);
  put_u32(kState + 2500, 10);
  put_u32(kState + 40, 0x12345678);
  put_f32(sm::kRandomUnitScale, std::ldexp(1.0f, -32));
  uint32_t y = 0x12345678;
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  const float unit = static_cast<float>(y) * std::ldexp(1.0f, -32);
  run(sub_82664D40, {8, bits(1.0f), bits(5.0f)});
  // The range is 5 - 1 = 4 and the result is unit x 4 + 1 rounded once; a separate multiply and
  // add could differ in the last bit and fail the exact comparison.
  EXPECT_EQ(v().float_vars[1], guest::fma(unit, 4.0f, 1.0f));
  EXPECT_EQ(u32(kState + 2500), 9u);
  // Low not below high: nothing drawn or stored.
  v().float_vars[1] = -3.0f;
  run(sub_82664D40, {8, bits(5.0f), bits(5.0f)});
  EXPECT_EQ(v().float_vars[1], -3.0f);
  EXPECT_EQ(u32(kState + 2500), 9u);
}

TEST_F(ScriptVariableTest, ComparisonsCoverSixRelationsAndRefuseTheRest) {
  struct Case {
    int32_t a, b;
    float fa, fb;
    uint32_t op;
    uint32_t integer, real;
  };
  // With a NaN on the left, 4 and 6 are true for floats because they hold when the value is not
  // less or not greater; 0 and 3 are false and 2 is true.
  const float q = std::nanf("");
  Case cases[] = {
      {2, 2, 2, 2, 0, 1, 1},     {2, 2, 2, 2, 1, 1, 1}, {2, 3, 2, 3, 2, 1, 1},
      {-1, -2, -1, -2, 3, 1, 1}, {2, 2, 2, 2, 4, 1, 1}, {-2, -1, -2, -1, 5, 1, 1},
      {3, 2, 3, 2, 6, 0, 0},     {2, 2, 2, 2, 7, 0, 0}, {0, 0, q, 1, 0, 1, 0},
      {0, 0, q, 1, 2, 0, 1},     {0, 0, q, 1, 4, 1, 1}, {0, 0, q, 1, 6, 1, 1},
      {0, 0, q, 1, 3, 0, 0},
  };
  for (const auto& c : cases) {
    ctx.r3 = guest::sign_extend(c.a);
    ctx.r4 = guest::sign_extend(c.b);
    ctx.r5 = c.op;
    sub_82664090(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.integer) << c.a << " " << c.op << " " << c.b;
    ctx.f1 = c.fa;
    ctx.f2 = c.fb;
    ctx.r5 = c.op;
    sub_82664128(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.real) << c.fa << " " << c.op << " " << c.fb;
  }
}

TEST_F(ScriptVariableTest, GameValueKinds) {
  constexpr uint32_t kValue = 0x40050000, kType = 0x40050004;
  // Character i's code: the code table at the byte of CharacterState i +1.
  for (uint32_t i = 0; i < 4; ++i) {
    // Character i leads to byte 20 + i, and that entry of the code table holds 40 + i, so
    // character 2 answers 42.
    put_u8(sm::kCharacterStates + 152 * i + 1, static_cast<uint8_t>(20 + i));
    put_u8(sm::kCharacterCodes + 20 + i, static_cast<uint8_t>(40 + i));
  }
  put_u32(sm::kEventActive, 1);
  put_u32(sm::kCurrentEvent, 3);
  struct Case {
    uint32_t kind, argument;
    bool written;
    uint32_t value;
  } cases[] = {
      {6, 4, true, 9}, {6, 2, true, 42}, {0, 3, true, 1}, {0, 9, true, 0},  {0, 2, true, 0},
      {1, 0, true, 0}, {2, 0, true, 0},  {3, 0, true, 0}, {5, 0, false, 0}, {10, 0, false, 0},
  };
  for (const auto& c : cases) {
    put_u32(kValue, 0xAAAA);
    put_u32(kType, 0xBBBB);
    ctx.r3 = c.argument;
    ctx.r4 = kVoice;
    ctx.r5 = kValue;
    ctx.r6 = kType;
    ctx.r7 = c.kind;
    sub_82663E10(ctx, base);
    EXPECT_EQ(u32(kValue), c.written ? c.value : 0xAAAA) << "kind " << c.kind;
    EXPECT_EQ(u32(kType), c.written ? 2u : 0xBBBB) << "kind " << c.kind;
  }
  // With a save-data record the bytes +4, +5 and +7 answer.
  constexpr uint32_t kSave = 0x40060000;
  put_u32(sm::kSaveDataWord, kSave);
  put_bytes(kSave + 4, {6, 7, 0, 8});
  // Kind 1 reads +5, kind 2 reads +4 and kind 3 turns the 8 at +7 into 1. Before the record was
  // set, all three answered 0.
  for (auto [kind, value] : {std::pair{1u, 7u}, {2u, 6u}, {3u, 1u}}) {
    ctx.r3 = 0;
    ctx.r4 = kVoice;
    ctx.r5 = kValue;
    ctx.r6 = kType;
    ctx.r7 = kind;
    sub_82663E10(ctx, base);
    EXPECT_EQ(u32(kValue), value) << "kind " << kind;
  }
}

TEST_F(ScriptVariableTest, GameValueConditionOpensTrueFalseAndDeadLevels) {
  put_u8(sm::kCharacterStates + 1, 0);
  // Kind 6 (selector 8) with argument 4 answers 9.
  run(sub_826659B8, {8, 4, 9, 0});
  EXPECT_EQ(v().block_depth, 0);
  EXPECT_EQ(state_word(0), 2u);
  EXPECT_EQ(skip_word(0), 0u);
  run(sub_826659B8, {8, 4, 8, 0});
  EXPECT_EQ(v().block_depth, 1);
  EXPECT_EQ(state_word(1), 1u);
  EXPECT_EQ(skip_word(1), 2u);
  // Inside the skipped branch the next condition opens a dead level, whatever
  // its value.
  run(sub_826659B8, {8, 4, 9, 0});
  EXPECT_EQ(v().block_depth, 2);
  EXPECT_EQ(state_word(2), 4u);
  EXPECT_EQ(skip_word(2), 2u);
  // Kind 5 has no value, a selector outside 2 to 11 none either: false.
  v().block_depth = -1;
  // The selector is the kind plus 2, so 7 asks for kind 5. Comparing with 0 shows that a missing
  // value does not count as 0.
  run(sub_826659B8, {7, 0, 0, 0});
  EXPECT_EQ(state_word(0), 1u);
  v().block_depth = -1;
  run(sub_826659B8, {12, 0, 0, 0});
  EXPECT_EQ(state_word(0), 1u);
}

TEST_F(ScriptVariableTest, VariableConditionInSkippedBranchOpensDeadLevel) {
  v().int_vars[0] = 5;
  v().float_vars[0] = 5.0f;
  // Outside a block: equal compares true, comparison 7 is false.
  run(sub_82665CD0, {2, 7, 0});
  EXPECT_EQ(v().block_depth, 0);
  EXPECT_EQ(state_word(0), 2u);
  v().block_depth = -1;
  run(sub_82665CD0, {2, 7, 7});
  EXPECT_EQ(v().block_depth, 0);
  EXPECT_EQ(state_word(0), 1u);
  // Level 0 is skipped: the condition opens level 1 dead, so that its end-if
  // closes level 1 and not level 0.
  run(sub_82665CD0, {2, 7, 0});
  EXPECT_EQ(v().block_depth, 1);
  EXPECT_EQ(state_word(1), 4u);
  EXPECT_EQ(skip_word(1), 2u);
  // Naming no variable outside a skipped block opens nothing.
  v().block_depth = -1;
  run(sub_82665CD0, {2, 6, 0});
  EXPECT_EQ(v().block_depth, -1);
}

TEST_F(ScriptVariableTest, NoConditionOpensAFifthLevel) {
  for (int i = 0; i < 4; ++i) push_level(2, 0);
  v().instances.count = 0x55;
  v().int_vars[0] = 1;
  for (auto handler : {sub_82665CD0, sub_826659B8}) {
    run(handler, {2, 2, 0, 0});
    EXPECT_EQ(v().block_depth, 3);
    for (int d = 0; d < 4; ++d) {
      EXPECT_EQ(state_word(d), 2u);
      EXPECT_EQ(skip_word(d), 0u);
    }
    EXPECT_EQ(v().instances.count, 0x55u);
  }
}

TEST_F(ScriptVariableTest, FloatElseIf) {
  v().float_vars[1] = 4.0f;  // variable 8
  struct Case {
    // A running branch ends without regard to the comparison; in a waiting level the comparison
    // decides; done and dead levels stay skipped even for a true one.
    uint32_t state, skip;
    float value;
    uint32_t op;
    uint32_t new_state, new_skip;
  } cases[] = {
      {2, 0, 4.0f, 0, 3, 2},  // after a taken branch: the rest is skipped
      {1, 2, 4.0f, 0, 2, 0},  // none taken yet, true: this branch runs
      {1, 2, 5.0f, 0, 1, 2},  // none taken yet, false: unchanged
      {1, 2, 4.0f, 7, 1, 2},  // comparison above 6: unchanged
      {3, 2, 4.0f, 0, 3, 2},  // done
      {4, 2, 4.0f, 0, 4, 2},  // dead
  };
  for (const auto& c : cases) {
    v().block_depth = -1;
    push_level(c.state, c.skip);
    run(sub_82666178, {8, bits(c.value), c.op});
    EXPECT_EQ(state_word(0), c.new_state) << c.state << " " << c.value << " " << c.op;
    EXPECT_EQ(skip_word(0), c.new_skip) << c.state << " " << c.value << " " << c.op;
  }
  // No open block: nothing happens.
  v().block_depth = -1;
  // At depth -1 the state index 4 + depth would be 3, which is the skip word of the fourth level,
  // so the depth has to be checked before the state is used.
  run(sub_82666178, {8, bits(4.0f), 0});
  EXPECT_EQ(v().block_depth, -1);
}

TEST_F(ScriptVariableTest, CommandsInSkippedBlockOnlyAdvance) {
  push_level(1, 2);
  v().int_vars[0] = 5;
  v().float_vars[0] = 5.0f;
  // Outside the skip these would store 9, 9.0, a sum and a random number, so unchanged variables
  // show that each one only advanced.
  run(sub_826644B8, {2, 9, kSet});
  run(sub_826646D8, {7, bits(9.0f), kSet});
  run(sub_82664878, {2, 7, kAdd});
  run(sub_82664D40, {7, bits(0.0f), bits(1.0f)});
  EXPECT_EQ(v().int_vars[0], 5);
  EXPECT_EQ(v().float_vars[0], 5.0f);
}

// Sets up a script that the jump can walk: opcode 1 finds kHandler at kTable + 4, and the
// handler's slot 0 is a fake execute method that counts its calls and then uses slot 1 to move the
// voice on. The wait preset is 0.25, so that a wait time set back to it differs from one cleared
// to zero.
class ScriptRestartTest : public ScriptCommandTest {
 protected:
  static constexpr uint32_t kExecute = 0x82A79100;
  // Commands of three words at kScript, kScript + 12, ...; opcode 1 for each.
  void SetUp() override {
    ScriptCommandTest::SetUp();
    put_u32(kTable + 4, kHandler);
    put_u32(kMethods, kExecute);
    fake(kExecute, [this](PPCContext& c, uint8_t* b) {
      ++executed;
      // Execute gets the voice in r5, but the advance method reads it from r4.
      c.r4 = c.r5;
      guest::call_table_slot(c, b, kMethods, 1);
    });
    put_f32(sm::kVoiceWaitPreset, 0.25f);
    // The jump counts commands from the definition, not from the current script position.
    v().definition = kScript;
  }
  uint32_t executed = 0;
};

TEST_F(ScriptRestartTest, JumpsToTheNthCommandAndKeepsVariables) {
  for (uint32_t i = 0; i < 6; ++i) {
    put_u32(kScript + 12 * i, 1);
    put_u32(kScript + 12 * i + 4, 3);
  }
  // The jump is the sixth command, with n = 4.
  const uint32_t jump = kScript + 60;
  put_u32(jump + 8, 4);
  v().script = jump;
  v().int_vars[0] = 42;
  v().float_vars[3] = 1.5f;
  v().hold = 1;
  v().wait_time = 9.0f;
  push_level(2, 0);
  push_level(2, 0);
  ctx.r3 = kHandler;
  ctx.r4 = kTable;
  ctx.r5 = kVoice;
  sub_82665598(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  // Command 4 starts at 3 x 12 = 36 and is reached by executing the three commands before it.
  EXPECT_EQ(v().script, kScript + 36);
  EXPECT_EQ(executed, 3u);
  EXPECT_EQ(v().block_depth, -1);
  for (int d = 0; d < 8; ++d) EXPECT_EQ(v().block_words[d], 0u);
  EXPECT_EQ(v().hold, 0u);
  EXPECT_EQ(v().wait_time, 0.25f);
  EXPECT_EQ(v().int_vars[0], 42);
  EXPECT_EQ(v().float_vars[3], 1.5f);
}

TEST_F(ScriptRestartTest, WalkEndsOnACommandThatDoesNotMove) {
  struct Case {
    int32_t second_length;
    // Command 1 moves to +12 and command 2 stays there, so the walk stops after 2 executions
    // instead of trying 0x7FFFFFFE. With length 3 and n = 3 it also executes 2, but arrives at
    // +24.
    uint32_t n, executed, rests_on;
  } cases[] = {
      {0, 0x7FFFFFFF, 2, kScript + 12},  // a large jump stops where the pointer stays
      {-1, 0x7FFFFFFF, 2, kScript + 12},
      {3, 3, 2, kScript + 24},  // in range: as before
  };
  for (const auto& c : cases) {
    executed = 0;
    put_u32(kScript, 1);
    put_u32(kScript + 4, 3);
    // The walk begins at this same command; slot 0 is the fake, which only counts and advances, so
    // the jump does not start again.
    put_u32(kScript + 8, c.n);  // the jump itself is the first command
    put_u32(kScript + 12, 1);
    put_u32(kScript + 16, static_cast<uint32_t>(c.second_length));
    put_u32(kScript + 24, 0);  // opcode 0 ends the script
    v().script = kScript;
    ctx.r3 = kHandler;
    ctx.r4 = kTable;
    ctx.r5 = kVoice;
    sub_82665598(ctx, base);
    EXPECT_EQ(executed, c.executed) << c.second_length;
    EXPECT_EQ(v().script, c.rests_on) << c.second_length;
    EXPECT_EQ(v().block_depth, -1) << c.second_length;
  }
}

TEST_F(ScriptRestartTest, JumpToTheFirstCommandClosesEveryBlock) {
  for (uint32_t i = 0; i < 10; ++i) {
    put_u32(kScript + 12 * i, 1);
    put_u32(kScript + 12 * i + 4, 3);
  }
  const uint32_t jump = kScript + 108;  // the tenth command
  put_u32(jump + 8, 1);
  v().script = jump;
  v().wait_time = 3.0f;
  v().hold = 1;
  push_level(2, 0);
  push_level(1, 2);
  v().block_words[1] = 0;  // the inner level runs its branch
  push_level(2, 0);
  ctx.r3 = kHandler;
  ctx.r4 = kTable;
  ctx.r5 = kVoice;
  sub_82665598(ctx, base);
  EXPECT_EQ(v().script, kScript);
  // With n = 1 the target is the definition itself, so nothing is executed, yet blocks, hold and
  // wait time are reset all the same.
  EXPECT_EQ(executed, 0u);
  EXPECT_EQ(v().block_depth, -1);
  for (int d = 0; d < 8; ++d) EXPECT_EQ(v().block_words[d], 0u);
  EXPECT_EQ(v().wait_time, 0.25f);
  EXPECT_EQ(v().hold, 0u);
}

TEST_F(ScriptRestartTest, InsideSkippedBranchOnlyAdvances) {
  push_level(1, 2);
  v().hold = 1;
  run(sub_82665598, {1});
  EXPECT_EQ(v().hold, 1u);
  EXPECT_EQ(v().block_depth, 0);
  EXPECT_EQ(executed, 0u);
}

}  // namespace
}  // namespace velra::test
