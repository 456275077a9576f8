/*
 * Runs the script commands that fill a voice's registers with random numbers or game variables,
 * and those that add to its wait time. The random tests seed a 624-word generator state whose
 * next-word pointer sits at +2496 and whose remaining count sits at +2500. A draw changes both, so
 * an unchanged count shows that a refused command drew nothing. Exact integer results are worked
 * out again from the raw word with temper and scaled. Registers 2 to 5 are integers and 7 to 10
 * floats; 6 is neither.
 */
#include <cmath>

#include "script_command_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kState = sm::kSoundRandom;

// This is the MT19937 output tempering; the state keeps untempered words, so an expected draw has
// to pass through it first.
uint32_t temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

class ScriptRegisterTest : public ScriptCommandTest {
 protected:
  void SetUp() override {
    ScriptCommandTest::SetUp();
    put_f32(sm::kRandomUnitScale, std::ldexp(1.0f, -32));
    // The odd multiplier makes all 624 words different, so the raw word at a wrong position is not
    // the expected one.
    for (uint32_t i = 0; i < 624; ++i) put_u32(kState + 4 * i, 0x9E3779B9u * (i + 1));
    put_u32(kState + 2496, kState);
    put_u32(kState + 2500, 624);
  }
  // low + trunc(scale x y x range) with y the tempered word w.
  static int32_t scaled(uint32_t w, int32_t low, int32_t high) {
    const float unit = static_cast<float>(temper(w)) * std::ldexp(1.0f, -32);
    // The cast cuts toward zero before low is added: for -5 to 3 a unit of 0.9 gives -5 +
    // trunc(7.2) = 2. A word close enough to 2^32 rounds to a unit of 1.0, so high itself can come
    // out.
    return low + static_cast<int32_t>(unit * static_cast<float>(high - low));
  }
};

TEST_F(ScriptRegisterTest, RandomIntegerDrawsOnlyForAnOrderedRange) {
  run(sub_82664BD8, {4, word(-5), 3});
  EXPECT_EQ(v().int_vars[2], scaled(u32(kState), -5, 3));
  EXPECT_GE(v().int_vars[2], -5);
  EXPECT_LE(v().int_vars[2], 3);
  EXPECT_EQ(u32(kState + 2500), 623u);
  EXPECT_EQ(u32(kState + 2496), kState + 4);
  // Equal or reversed bounds, a float destination or a skipped branch: no draw.
  struct Case {
    uint32_t dest, low, high;
    bool skipped;
  } refused[] = {{4, 3, 3, false}, {4, 5, word(-5), false}, {7, 0, 9, false}, {4, 0, 9, true}};
  for (const auto& c : refused) {
    v().block_depth = -1;
    if (c.skipped) push_level(1, 2);
    v().int_vars[2] = 77;
    run(sub_82664BD8, {c.dest, c.low, c.high});
    EXPECT_EQ(v().int_vars[2], 77) << c.dest << " " << c.low << " " << c.high;
    EXPECT_EQ(u32(kState + 2500), 623u);
  }
}

TEST_F(ScriptRegisterTest, The624thDrawRegeneratesBeforeReading) {
  struct Case {
    // With one draw left a new generation is made before the read, so word 623 of the old one is
    // passed over, the new word 0 is taken and the count ends at 624.
    uint32_t left, next;
    uint32_t left_after;
  } cases[] = {
      {624, kState, 623},          // the first draw of a generation reads word 0
      {2, kState + 4 * 622, 1},    // draw 623 reads word 622
      {1, kState + 4 * 623, 624},  // draw 624 regenerates and reads the new word 0
  };
  for (const auto& c : cases) {
    put_u32(kState + 2500, c.left);
    put_u32(kState + 2496, c.next);
    const uint32_t old_word = u32(c.next);
    run(sub_82664BD8, {2, 0, 1000000});
    const bool regenerated = c.left == 1;
    const uint32_t read = regenerated ? u32(kState) : old_word;
    EXPECT_EQ(v().int_vars[0], scaled(read, 0, 1000000)) << c.left;
    EXPECT_EQ(u32(kState + 2500), c.left_after) << c.left;
    EXPECT_EQ(u32(kState + 2496), regenerated ? kState + 4 : c.next + 4) << c.left;
  }
}

TEST_F(ScriptRegisterTest, RandomBetweenRegistersNeedsOneKind) {
  v().float_vars[0] = 1.0f;  // 7
  v().float_vars[1] = 2.0f;  // 8
  run(sub_82664E88, {9, 7, 8});
  EXPECT_GE(v().float_vars[2], 1.0f);
  EXPECT_LT(v().float_vars[2], 2.0f);
  EXPECT_EQ(u32(kState + 2500), 623u);
  // Integers, bounds reversed: counted downward from the low register.
  v().int_vars[0] = 10;  // 2
  v().int_vars[1] = 0;   // 3
  run(sub_82664E88, {4, 2, 3});
  // high - low is -10, so a unit of 0.55 would give 10 + trunc(-5.5) = 5; unlike the constant
  // form, this one draws for reversed bounds.
  EXPECT_EQ(v().int_vars[2], scaled(u32(kState + 4), 10, 0));
  EXPECT_EQ(u32(kState + 2500), 622u);
  // Mixed kinds: nothing drawn or stored.
  v().int_vars[0] = 5;
  run(sub_82664E88, {2, 7, 8});
  run(sub_82664E88, {9, 2, 3});
  EXPECT_EQ(v().int_vars[0], 5);
  EXPECT_EQ(u32(kState + 2500), 622u);
}

TEST_F(ScriptRegisterTest, GameVariableGoesOnlyToARegisterOfItsType) {
  // Selector 8 (variable 6) answers the code of character 1 as an integer.
  put_u8(sm::kCharacterStates + sm::kCharacterStateSize * 1 + 1, 4);
  put_u8(sm::kCharacterCodes + 4, 13);
  run(sub_82665238, {8, 1, 8});
  EXPECT_EQ(v().float_vars[1], 0.0f);
  run(sub_82665238, {8, 1, 3});
  EXPECT_EQ(v().int_vars[1], 13);
  v().int_vars[1] = 4;
  run(sub_82665238, {7, 1, 3});   // variable 5 answers nothing
  run(sub_82665238, {12, 1, 3});  // no such selector
  EXPECT_EQ(v().int_vars[1], 4);
}

TEST_F(ScriptRegisterTest, WaitsAddConstantsPositiveIntegersAndFloatFloors) {
  struct Case {
    uint32_t reg;
    int32_t int_value;
    float float_value;
    float added;
  } cases[] = {
      {4, 3, 0.0f, 3.0f}, {4, -2, 0.0f, 0.0f}, {4, 0, 0.0f, 0.0f}, {7, 0, 2.7f, 2.0f},
      {7, 0, 0.9f, 0.0f}, {7, 0, -1.5f, 0.0f}, {6, 9, 9.0f, 0.0f},
  };
  for (const auto& c : cases) {
    v().wait_time = 0.5f;
    v().int_vars[2] = c.int_value;      // register 4
    v().float_vars[0] = c.float_value;  // register 7
    run(sub_826653F0, {c.reg});
    EXPECT_EQ(v().wait_time, 0.5f + c.added) << c.reg << " " << c.int_value << " " << c.float_value;
  }
  v().wait_time = 0.25f;
  run(sub_82665370, {3});
  EXPECT_EQ(v().wait_time, 3.25f);
  run(sub_82665370, {word(-1)});
  EXPECT_EQ(v().wait_time, 2.25f);
  push_level(1, 2);
  // Register 4 still holds 9 from the last case, so without the skip the two commands would add 3
  // and 9.
  run(sub_82665370, {3});
  run(sub_826653F0, {4});
  EXPECT_EQ(v().wait_time, 2.25f);
}

}  // namespace
}  // namespace velra::test
