// The move matcher over a racer's last pad samples (the nine-sample window,
// the order of the steps, the two button words and their masks, the group
// and the lower index) and the confirm query over the racers taking part.
#include <initializer_list>

#include "racer_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kIndex = 2;
constexpr uint32_t kDescriptors = 0x82C40000;  // 24 bytes each, step lists 64 further on
constexpr uint32_t kCounts = 0x82B5EABC;
constexpr uint32_t kCurrent = 3;  // so that the samples back wrap past 0
constexpr uint32_t kUntouched = 0xDDDD;

class MoveMatcherTest : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    for (uint32_t i = 0; i < 7; ++i) {
      put_u32(kTrickTable + 4 * i, descriptor(i));
      move(i, 99, {});  // no group asked for
    }
    me().input_index = kCurrent;
  }
  static uint32_t descriptor(uint32_t i) { return kDescriptors + 0x100 * i; }
  // Move i of group g with the given step masks, the first step first.
  void move(uint32_t i, int32_t group, std::initializer_list<uint32_t> steps) {
    put_u32(descriptor(i), static_cast<uint32_t>(group));
    put_u32(descriptor(i) + 20, descriptor(i) + 64);
    uint32_t n = 0;
    for (uint32_t m : steps) put_u32(descriptor(i) + 64 + 4 * n++, m);
    put_u32(kCounts + 4 * i, n);
  }
  JetRacer& me() { return racer(base, kIndex); }
  // The sample `back` samples before the current one.
  RacerInputSlot& sample(uint32_t back) { return me().input_ring[(kCurrent - back) % 32]; }
  int32_t match(int32_t group) {
    put_u32(kResult, kUntouched);
    ctx.r3 = racer_address(kIndex);
    ctx.r4 = kResult;
    ctx.r5 = guest::sign_extend(group);
    sub_82631D40(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  static constexpr uint32_t kResult = 0x82C4F000;
};

TEST_F(MoveMatcherTest, AOneStepMoveMatchesWithinNineSamples) {
  move(4, 1, {0x10});
  struct Case {
    uint32_t back;
    int32_t index;
  } cases[] = {{0, 4}, {8, 4}, {9, -1}, {20, -1}};
  for (const Case& c : cases) {
    for (auto& s : me().input_ring) s = RacerInputSlot{};
    sample(c.back).pressed = 0x10;
    EXPECT_EQ(match(1), c.index) << c.back;
    EXPECT_EQ(u32(kResult), c.index == 4 ? descriptor(4) : kUntouched) << c.back;
  }
}

TEST_F(MoveMatcherTest, EachButtonWordCountsOnlyForItsOwnButtons) {
  struct Case {
    uint32_t mask, held, pressed;
    int32_t index;
  } cases[] = {
      {0x10, 0, 0x10, 4},                                   // pressed word, 0xE070
      {0x4000, 0, 0x4000, 4},    {0x10000, 0x10000, 0, 4},  // held word, 0xF0000
      {0x10, 0x10, 0, -1},                                  // the throttle held is no press
      {0x10000, 0, 0x10000, -1}, {0x1, 0, 0x1, -1},         // in neither mask
      {0x10 | 0x20, 0, 0x20, 4},                            // any one bit of the step
      {0x10, 0, 0x20, -1},
  };
  for (const Case& c : cases) {
    move(4, 1, {c.mask});
    sample(1) = RacerInputSlot{0.0f, 0.0f, c.held, c.pressed};
    EXPECT_EQ(match(1), c.index) << std::hex << c.mask;
  }
}

TEST_F(MoveMatcherTest, StepsAppearInOrderEachInAnOlderSampleThanTheNext) {
  move(3, 2, {0x20, 0x40});  // 0x20 first, then 0x40
  struct Case {
    const char* name;
    uint32_t first_back, second_back;
    int32_t index;
  } cases[] = {
      {"in order", 1, 0, 3},
      {"the whole window", 8, 2, 3},
      {"the first step out of the window", 9, 2, -1},
      {"both in one sample", 0, 0, -1},
      {"the wrong order", 0, 1, -1},
  };
  for (const Case& c : cases) {
    for (auto& s : me().input_ring) s = RacerInputSlot{};
    sample(c.first_back).pressed = sample(c.first_back).pressed | 0x20;
    sample(c.second_back).pressed = sample(c.second_back).pressed | 0x40;
    EXPECT_EQ(match(2), c.index) << c.name;
  }
}

TEST_F(MoveMatcherTest, TheFirstMatchingMoveOfTheGroupWins) {
  move(1, 3, {0x40});  // of another group
  move(2, 5, {0x10});
  move(5, 5, {0x10});
  move(6, 5, {});  // no steps: matches at once
  sample(0).pressed = 0x50;
  EXPECT_EQ(match(5), 2);
  EXPECT_EQ(u32(kResult), descriptor(2));
  sample(0).pressed = 0x40;
  EXPECT_EQ(match(5), 6);
  EXPECT_EQ(u32(kResult), descriptor(6));
  EXPECT_EQ(match(3), 1);
  EXPECT_EQ(match(4), -1);
  EXPECT_EQ(u32(kResult), kUntouched);
}

// ---- Confirm query ----

class ConfirmQueryTest : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    for (uint32_t k = 0; k < 4; ++k) racer(base, k).state = 14;
    // Slot 1 is bound to cast record 6; the others use the default record.
    put_u32(0x83426238 + 4, 1);
    put_u32(0x83426248 + 4, 6);
  }
  uint32_t query() {
    ctx.r3 = 0xFFFF;
    sub_82631E30(ctx, base);
    return guest::r32(ctx.r3);
  }
  static constexpr uint32_t kRecord6 = 0x834A3508 + 44 * 6;
  static constexpr uint32_t kDefault = 0x839848D8;
};

TEST_F(ConfirmQueryTest, OnlyRacersTakingPartCount) {
  put_u32(kRecord6 + 8, 0x10);
  put_u32(kDefault + 8, 0x100);
  EXPECT_EQ(query(), 0u);  // every racer in state 14
  struct Case {
    uint32_t racer, record6, fallback, held;
    uint32_t answer;
  } cases[] = {
      {1, 0x10, 0, 0, 1},                          // racer 1 through its bound record
      {1, 0x100, 0, 0, 1}, {1, 0x20, 0x10, 0, 0},  // not the default record's
      {1, 0, 0, 0x10, 0},                          // word +0 is not looked at
      {3, 0x10, 0, 0, 0},                          // racer 3 through the default record
      {3, 0, 0x100, 0, 1},
  };
  for (const Case& c : cases) {
    for (uint32_t k = 0; k < 4; ++k) racer(base, k).state = k == c.racer ? 2 : 14;
    put_u32(kRecord6 + 8, c.record6);
    put_u32(kRecord6, c.held);
    put_u32(kDefault + 8, c.fallback);
    EXPECT_EQ(query(), c.answer) << c.racer << std::hex << " " << c.record6 << " " << c.fallback;
  }
}

}  // namespace
}  // namespace velra::test
