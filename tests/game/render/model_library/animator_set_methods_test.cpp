// Animator set methods: which animators exist, parameter reads, seeks and
// fused advances of all, one animator or one channel, the set's own step,
// the evaluation passes, removal, the remove-when-finished flag, and the
// defaults every per-index method keeps when the set has no such animator.
#include <cmath>

#include "curve_records_test.h"

namespace velra::test {
namespace {

// Drives an animator set through its class table and checks the effect on the curve records of one
// animator. That animator is reached by two ways: entry 1 of the indexed table for methods that
// take an index, and entry 0 of the dense table for those that work on the whole set. The store's
// two count methods, faked here, bound these tables. Channels 0 and 2 have records and channel 1
// has none; seeks and advances show in a record's parameter at offset 4 and its step factor at
// offset 8.
constexpr uint32_t kSet = 0x83360000, kDense = 0x83360100, kIndexed = 0x83360200;
constexpr uint32_t kStore = 0x83361000, kStoreTable = 0x83361100;
constexpr uint32_t kIndexedCountCode = 0x82A78500, kDenseCountCode = 0x82A78504;

// The set's slots 6 to 27 with the library's methods.
constexpr uint32_t kSetSlots[] = {
    0x82760038, 0x827600C0, 0x827600D8, 0x827600F0, 0x82760160, 0x82760220, 0x827602B0, 0x82760340,
    0x82760408, 0x82760410, 0x82760640, 0x82760418, 0x82760690, 0x827604C0, 0x827606F0, 0x82760568,
    0x82760740, 0x82760798, 0,          0,          0x827608B0, 0x82760900};

class AnimatorSetMethodsTest : public CurveRecordsTest {
 protected:
  static constexpr float kUnit = 1.0f;

  void SetUp() override {
    CurveRecordsTest::SetUp();
    // The array starts at slot 6, so its two zeros are slots 24 and 25, which the tests do not
    // call.
    for (uint32_t n = 0; n < std::size(kSetSlots); ++n)
      put_u32(game::kAnimatorSetClassTable + 4 * (6 + n), kSetSlots[n]);
    put_u32(kSet, game::kAnimatorSetClassTable);
    put_u32(kSet + 4, kStore);
    put_u32(kSet + 8, kDense);
    put_u32(kSet + 16, kIndexed);
    put_u32(kDense, kAnimator);
    put_u32(kIndexed, 0);  // part 0 has no animator
    put_u32(kIndexed + 4, kAnimator);
    put_u32(kStore, kStoreTable);
    // Offsets 32 and 36 are slots 8 and 9 of the store's table. The fakes read the members when
    // they are called, so a test can still change a count after SetUp.
    put_u32(kStoreTable + 32, kIndexedCountCode);
    put_u32(kStoreTable + 36, kDenseCountCode);
    fake(kIndexedCountCode, std::function<void(PPCContext&, uint8_t*)>(
                                [this](PPCContext& c, uint8_t*) { c.r3 = indexed_count; }));
    fake(kDenseCountCode, std::function<void(PPCContext&, uint8_t*)>(
                              [this](PPCContext& c, uint8_t*) { c.r3 = dense_count; }));
    // The curves get base values of 0 and 20, so an evaluated value tells its channel. A step
    // factor of 0.5 differs from the 1 that seeks and advances leave, which is how
    // expect_untouched notices an unwanted one.
    for (uint32_t channel : {0u, 2u}) {
      records[channel] = new_record(channel, curve(static_cast<int>(channel), 10.0f * channel));
      install(records[channel], channel);
      put_f32(records[channel] + 4, 3.0f);
      put_f32(records[channel] + 8, 0.5f);
    }
  }

  // Calls slot n of the set with the given arguments.
  void call(uint32_t slot, uint64_t r4 = 0, uint64_t r5 = 0, double f1 = 0.0) {
    // The index goes in r4, the channel in r5 and a position or step in f1; slot 27 takes its flag
    // in r4. Answers are read from ctx.r3 or ctx.f1 after the call, so they must be checked before
    // the next one.
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.f1 = f1;
    guest::call_virtual(ctx, base, kSet, slot);
  }
  float parameter(uint32_t channel) const { return f32(records[channel] + 4); }
  float step_factor(uint32_t channel) const { return f32(records[channel] + 8); }
  void expect_untouched() const {
    for (uint32_t channel : {0u, 2u}) {
      EXPECT_EQ(parameter(channel), 3.0f) << "channel " << channel;
      EXPECT_EQ(step_factor(channel), 0.5f) << "channel " << channel;
    }
  }

  uint32_t indexed_count = 2, dense_count = 1;
  uint32_t records[kChannels] = {};
};

TEST_F(AnimatorSetMethodsTest, SlotSixAcceptsOnlyABuiltAnimatorWithinTheIndexedTable) {
  // Index 0 lies within the table but has no animator, and index 2 equals the count, so both are
  // refused for different reasons.
  for (const auto& [index, expected] : {std::pair{0u, 0u}, {1u, 1u}, {2u, 0u}}) {
    call(6, index);
    EXPECT_EQ(ctx.r3, expected) << "index " << index;
  }
  call(9, 1);
  EXPECT_EQ(ctx.r3, kChannels);
}

TEST_F(AnimatorSetMethodsTest, PerIndexMethodsKeepTheirDefaultsForARejectedIndex) {
  // With 0.25 stored here, the default answer of slot 10 shows that it is loaded from this address
  // and is not a plain zero.
  put_f32(game::kCurveZeroCoefficient, 0.25f);
  for (uint32_t index : {0u, 2u}) {
    call(9, index);
    EXPECT_EQ(ctx.r3, 0u);
    call(10, index, 0);
    EXPECT_EQ(ctx.f1, 0.25);
    call(12, index, 0, 7.0);
    call(13, index, 0, 7.0);
    call(19, index, 0, 2.0);
    call(21, index, 0, 2.0);
    call(18, index);
    call(20, index, 0);
    call(23, index);
    call(26, index, 0);
  }
  expect_untouched();
  EXPECT_EQ(changed(), 0);
  EXPECT_EQ(entry(0), records[0]);
  EXPECT_TRUE(released.empty());
}

TEST_F(AnimatorSetMethodsTest, PerChannelMethodsIgnoreAnEmptyOrOutOfRangeChannel) {
  put_f32(game::kCurveZeroCoefficient, 0.25f);
  // Channel 1 has no record, and kChannels is one past the last channel.
  for (uint32_t channel : {1u, kChannels}) {
    call(10, 1, channel);
    EXPECT_EQ(ctx.f1, 0.25);
    call(13, 1, channel, 7.0);
    call(21, 1, channel, 2.0);
    call(26, 1, channel);
  }
  expect_untouched();
  call(10, 1, 2);
  EXPECT_EQ(ctx.f1, 3.0);
}

TEST_F(AnimatorSetMethodsTest, SeeksSetTheParameterAndTheFullStepFactor) {
  // Slot 13 seeks one channel, slot 12 the channels of one animator and slot 11 the whole set. A
  // seek also puts the step factor back to 1, so that the next advance moves by its full step.
  call(13, 1, 2, 7.0);
  EXPECT_EQ(parameter(2), 7.0f);
  EXPECT_EQ(step_factor(2), kUnit);
  EXPECT_EQ(parameter(0), 3.0f);
  call(12, 1, 0, 8.0);
  EXPECT_EQ(parameter(0), 8.0f);
  EXPECT_EQ(parameter(2), 8.0f);
  call(11, 0, 0, 9.0);
  EXPECT_EQ(parameter(0), 9.0f);
  EXPECT_EQ(step_factor(0), kUnit);
}

TEST_F(AnimatorSetMethodsTest, AnAdvanceByZeroOnlyRestoresTheStepFactor) {
  // With a factor of 0 this channel cannot move on its first advance. That advance must leave 1
  // behind, or the advance by 2 below would stay at 3 and not reach 5.
  put_f32(records[2] + 8, kZero);  // as bound for a keyed curve
  call(17, 0, 0, 0.0);
  EXPECT_EQ(parameter(0), 3.0f);
  EXPECT_EQ(parameter(2), 3.0f);
  EXPECT_EQ(step_factor(0), kUnit);
  EXPECT_EQ(step_factor(2), kUnit);
  // The next advance moves by the full step.
  call(17, 0, 0, 2.0);
  EXPECT_EQ(parameter(2), 5.0f);
}

TEST_F(AnimatorSetMethodsTest, AnAdvanceIsOneFusedStep) {
  // The square of factor is 1 + 2^-11 + 2^-24, and adding the parameter of -1 leaves fused. As a
  // float of its own, the product is a tie that rounds to 1 + 2^-11.
  const float factor = 1.0f + std::ldexp(1.0f, -12);
  const float fused = std::ldexp(1.0f, -11) + std::ldexp(1.0f, -24);
  // Slot 17 advances the whole set, 19 one animator and 21 one channel. The record is filled again
  // on each pass because an advance changes both of its values.
  for (uint32_t slot : {17u, 19u, 21u}) {
    put_f32(records[2] + 4, -1.0f);
    put_f32(records[2] + 8, factor);
    call(slot, 1, 2, static_cast<double>(factor));
    // Rounding the product first would lose the 2^-24.
    EXPECT_EQ(parameter(2), fused) << "slot " << slot;
    EXPECT_EQ(step_factor(2), kUnit);
  }
}

TEST_F(AnimatorSetMethodsTest, OwnStepAdvances) {
  // Slot 14 stores the set's own step and slot 15 returns it; slots 20, 18 and 16 then advance one
  // channel, one animator and the whole set by it. The order of calls matters to the sums: the
  // first advance of a channel uses its factor of 0.5, the later ones use 1.
  call(14, 0, 0, 4.0);
  call(15);
  EXPECT_EQ(ctx.f1, 4.0);
  call(20, 1, 2);  // 0.5 x 4 + 3
  EXPECT_EQ(parameter(2), 5.0f);
  EXPECT_EQ(parameter(0), 3.0f);
  call(18, 1);  // channel 0: 0.5 x 4 + 3, channel 2: 1 x 4 + 5
  EXPECT_EQ(parameter(0), 5.0f);
  EXPECT_EQ(parameter(2), 9.0f);
  call(16);
  EXPECT_EQ(parameter(0), 9.0f);
  EXPECT_EQ(parameter(2), 13.0f);
}

TEST_F(AnimatorSetMethodsTest, EvaluationPassesWriteTheChannels) {
  call(23, 1);
  EXPECT_EQ(f32(kValues), 3.0f);       // scripted value 0 + parameter 3
  EXPECT_EQ(f32(kValues + 8), 23.0f);  // 20 + 3
  EXPECT_EQ(changed(), 1);
  // A new parameter makes the second pass, slot 22 over the whole set, tell itself apart from slot
  // 23: 0 + 4 replaces 0 + 3.
  put_f32(records[0] + 4, 4.0f);
  call(22);
  EXPECT_EQ(f32(kValues), 4.0f);
}

TEST_F(AnimatorSetMethodsTest, RemovalDestroysTheChannelsRecord) {
  // Removal has to clear the channel's entry, free the record and release its curve together; an
  // entry left behind would point to a freed record.
  call(26, 1, 2);
  EXPECT_EQ(entry(2), 0u);
  EXPECT_FALSE(in_use(records[2]));
  EXPECT_EQ(released, std::vector<uint32_t>{curve(2, 20.0f)});
  EXPECT_EQ(entry(0), records[0]);
}

TEST_F(AnimatorSetMethodsTest, TheRemoveFlagTakesTheLowByte) {
  // 0x100 is not zero as a whole but its low byte is, so it stores 0. The 0x55 written before each
  // call would remain if the store were skipped.
  for (const auto& [flag, expected] : {std::pair{0x100u, 0u}, {0x101u, 1u}, {0u, 0u}}) {
    put_u8(kAnimator + 4, 0x55);
    call(27, flag);
    EXPECT_EQ(u8(kAnimator + 4), expected) << "flag " << flag;
  }
}

TEST_F(AnimatorSetMethodsTest, AStoreWithoutDenseBlocksRunsNoLoop) {
  // The whole-set methods loop up to the dense count, so 0 must stop them before the first entry,
  // although kDense still points to an animator.
  dense_count = 0;
  put_u8(kAnimator + 4, 0x55);
  call(11, 0, 0, 9.0);
  call(17, 0, 0, 2.0);
  call(22);
  call(27, 1);
  expect_untouched();
  EXPECT_EQ(changed(), 0);
  EXPECT_EQ(u8(kAnimator + 4), 0x55);
}

TEST_F(AnimatorSetMethodsTest, InterfaceDefaults) {
  put_f32(game::kCurveZeroCoefficient, 0.25f);
  sub_827609B8(ctx, base);
  EXPECT_EQ(ctx.f1, 0.25);
  // The call replaces the class table that SetUp stored in the set's first word with the base one.
  ctx.r3 = kSet;
  sub_8275FFC8(ctx, base);
  EXPECT_EQ(u32(kSet), game::kAnimatorSetBaseClassTable);
}

}  // namespace
}  // namespace velra::test
