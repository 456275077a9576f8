// Random cycle effects on the seeded shared generator: the draw, the set-up
// with and without parameters, the idle/running cycle with its threshold
// hold, the list reset and the heading and level from the direction.
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"
#include "scene/scene_stages/scene_slots.h"

namespace velra::test {
namespace {

namespace scn = velra::game::scene;

// The generator record: its word position is read at +2496, after the 624 state words of a 32-bit
// Mersenne Twister (624 x 4 = 2496), and its critical section is at +2504.
constexpr uint32_t kEngine = 0x83DC6870;
// Zero here makes a draw return 0 and leaves the generator alone, which lets tests expect every
// random length or amplitude to equal its base.
constexpr uint32_t kSwitch = 0x8398511C;
constexpr uint32_t kEffect = 0x83E20000;
constexpr uint32_t kParams = 0x83E20200;
constexpr uint32_t kTable = 0x83E20400;
constexpr uint32_t kMethods[3] = {0x82A79410, 0x82A79414, 0x82A79418};  // words 0, 2, 4
constexpr float kRest = 0.0f;                                           // K
// 2 to the power -32, which maps a full 32-bit generator word onto the range 0 to 1.
constexpr float kScale = 0x1p-32f;

// Seeds the emulated generator, so that a std::mt19937 with the same seed predicts each draw as
// long as both take words in the same order and number. The class methods of the effect are
// replaced by recorders.
class RandomCycleEffectTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ctx.r3 = kEngine + 2504;
    RtlInitializeCriticalSection(ctx, base);
    ctx.r3 = kEngine;
    ctx.r4 = 1234;
    sub_824707C0(ctx, base);
    put_f32(0x823EC090, kScale);
    put_f32(0x823E9434, kRest);
    put_f32(0x82063DE0, 1.0f);
    put_u32(kSwitch, 1);
    put_u32(kTable + 0, kMethods[0]);
    put_u32(kTable + 8, kMethods[1]);
    put_u32(kTable + 16, kMethods[2]);
    for (int m = 0; m < 3; ++m) {
      // m is captured by value because the loop variable is gone when the fake runs.
      fake(kMethods[m], [this, m](PPCContext& c, uint8_t*) {
        methods.push_back({m, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)});
      });
    }
    put_u32(kEffect, kTable);
  }
  uint32_t draw(int32_t n) {
    ctx.r3 = static_cast<uint32_t>(n);
    sub_825C9110(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // Comparing this before and after a call shows whether a generator word was consumed.
  uint32_t generator_position() { return u32(kEngine + 2496); }
  // A record: level, channel 1 kind/amplitude/period, channel 2, lengths.
  void put_params(float level, float amp_base, float amp_range, uint16_t period_base,
                  uint16_t period_range, uint16_t run_base, uint16_t run_range, uint16_t idle_base,
                  uint16_t idle_range) {
    put_f32(kParams + 0, level);
    put_u32(kParams + 4, 0x1234);
    put_f32(kParams + 8, amp_base);
    put_u16(kParams + 12, period_base);
    put_f32(kParams + 16, amp_range);
    put_u16(kParams + 20, period_range);
    put_u32(kParams + 24, 0x5607);
    // Channel 2 gets amplitude 0 and a fixed period of 2, so in these tests just channel 1 varies.
    put_f32(kParams + 28, 0.0f);
    put_u16(kParams + 32, 2);
    put_u16(kParams + 34, run_base);
    put_u16(kParams + 36, run_range);
    put_u16(kParams + 38, idle_base);
    put_u16(kParams + 40, idle_range);
  }
  void set_up(uint32_t params) {
    ctx.r3 = kEffect;
    ctx.r4 = params;
    sub_825C9B00(ctx, base);
  }
  void frame() {
    ctx.r3 = kEffect;
    sub_825C96A0(ctx, base);
  }
  struct Method {
    // Index into kMethods (0 to 2), not the table word: 2 here means table word 4.
    int word;
    uint32_t r3, r4;
  };
  // Grows across calls, so a test that counts calls clears it after its own preparation.
  std::vector<Method> methods;
};

// The reference generator advances just for rows that draw. A word wrongly consumed by the n = 0
// or switch-off row would therefore also shift the results of all later rows.
TEST_F(RandomCycleEffectTest, DrawIsTheGeneratorWordModuloNOrZeroWithoutADraw) {
  std::mt19937 reference(1234);
  const struct {
    uint32_t on;
    int32_t n;
    bool draws;
  } rows[] = {{1, 0, false},
              {0, 7, false},
              {1, 7, true},
              {1, -7, true},
              {1, 1, true},
              {1, 1000, true},
              {1, std::numeric_limits<int32_t>::min(), true}};
  for (const auto& row : rows) {
    put_u32(kSwitch, row.on);
    const uint32_t before = generator_position();
    const uint32_t got = draw(row.n);
    if (!row.draws) {
      EXPECT_EQ(got, 0u) << row.n;
      EXPECT_EQ(generator_position(), before) << "no word taken for " << row.n;
      continue;
    }
    // The top bit is dropped before the signed remainder, so the result is never negative, even
    // for n = -7. For the smallest int32 the remainder is the word itself, as its magnitude
    // exceeds any 31-bit value.
    const auto word = static_cast<int32_t>(reference() & 0x7FFFFFFFu);
    EXPECT_EQ(static_cast<int32_t>(got), word % row.n) << row.n;
    // Widened to 64 bits because the absolute value of the smallest int32 does not fit in 32 bits.
    EXPECT_LT(got, static_cast<uint32_t>(std::abs(static_cast<int64_t>(row.n)))) << row.n;
  }
}

TEST_F(RandomCycleEffectTest, SetUpWithoutParametersIdlesAndKeepsTheChannels) {
  // Marks bytes +4 to +79, leaving the class table pointer at +0 intact, so that fields the set-up
  // does not write can be recognised below.
  guest::fill_guest(base, kEffect + 4, 0xAB, 76);
  set_up(0);
  EXPECT_EQ(u32(kEffect + 4), 0u);
  EXPECT_EQ(u32(kEffect + 8), 1u);
  EXPECT_EQ(u32(kEffect + 12), 0u);
  EXPECT_EQ(u32(kEffect + 16), 0u);
  EXPECT_EQ(f32(kEffect + 36), kRest);
  for (uint32_t a = 20; a < 36; ++a) EXPECT_EQ(base[kEffect + a], 0xAB) << a;
  for (uint32_t a = 40; a < 80; ++a) EXPECT_EQ(base[kEffect + a], 0xAB) << a;
  EXPECT_TRUE(methods.empty());
}

TEST_F(RandomCycleEffectTest, SetUpDrawsPeriodAmplitudeAndFirstLengthFromTheSeededGenerator) {
  put_params(0.5f, 0.25f, 2.0f, 10, 6, 30, 9, 40, 11);
  for (const uint32_t on : {1u, 0u}) {
    SCOPED_TRACE(on);
    ctx.r3 = kEngine;
    ctx.r4 = 99;
    // Reseeded for each pass, so the switch-on and switch-off cases start from the same generator
    // state.
    sub_824707C0(ctx, base);
    std::mt19937 reference(99);
    put_u32(kSwitch, on);
    methods.clear();
    set_up(kParams);
    uint32_t n1 = 0, n2 = 0;
    float f = kRest;
    if (on != 0) {
      // The order of the three draws matters: period (0 to 5), amplitude fraction, then idle
      // length (0 to 10). The fraction uses the whole 32-bit word, while the two remainders use 31
      // bits.
      n1 = (reference() & 0x7FFFFFFFu) % 6;
      f = kScale * static_cast<float>(static_cast<double>(reference()));
      n2 = (reference() & 0x7FFFFFFFu) % 11;
    }
    EXPECT_EQ(u32(kEffect + 4), 1u);
    EXPECT_EQ(u32(kEffect + 8), 0u);
    EXPECT_EQ(f32(kEffect + 36), 0.5f);
    EXPECT_EQ(u32(kEffect + 12), 0x1234u);
    EXPECT_EQ(u32(kEffect + 16), 0x5607u);
    EXPECT_EQ(u16(kEffect + 20), 10u);
    EXPECT_EQ(u16(kEffect + 22), 6u);
    EXPECT_EQ(u16(kEffect + 24), 10u + n1);
    EXPECT_EQ(u16(kEffect + 26), 10u + n1);
    EXPECT_EQ(u16(kEffect + 28), 0u);
    EXPECT_EQ(u16(kEffect + 30), 2u);
    EXPECT_EQ(u16(kEffect + 32), 0u);
    // A fused multiply-add rounds once; a separate multiply and add could differ in the last bit
    // and fail this exact comparison.
    EXPECT_EQ(f32(kEffect + 48), guest::fma(2.0f, f, 0.25f));
    EXPECT_EQ(u16(kEffect + 60), 30u);
    EXPECT_EQ(u16(kEffect + 62), 9u);
    EXPECT_EQ(u16(kEffect + 64), 40u);
    EXPECT_EQ(u16(kEffect + 66), 11u);
    EXPECT_EQ(u16(kEffect + 68), 0u);
    EXPECT_EQ(u16(kEffect + 70), 40u + n2) << "the first running phase has an idle length";
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_EQ(methods[0].word, 1);
    EXPECT_EQ(methods[0].r3, kEffect);
    EXPECT_EQ(methods[0].r4, kParams);
  }
}

// In the "cycles" row the first run borrows the idle length 2, so it ends on frame 2. Frames 2 and
// 3 are idle, frames 4 to 6 run for the running length 3, and frame 7 is idle again. The strength
// is 0.5 + 0.5 = 1.0, so a threshold of 1.0 does not hold the run: the comparison is strict, and
// NaN fails it too.
TEST_F(RandomCycleEffectTest, PhasesCycleAndTheRunIsHeldWhileTheStrengthIsAboveT) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Switch off: every length is its base. Strength = level + 2 x 0.25.
  const struct {
    const char* name;
    float threshold, level;
    uint16_t run_base, idle_base;
    std::vector<uint32_t> phases;
  } rows[] = {
      {"cycles", 1.5f, 0.5f, 3, 2, {1, 0, 0, 1, 1, 1, 0, 0}},
      {"held above T", 0.5f, 0.5f, 3, 2, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"at T goes idle", 1.0f, 0.5f, 3, 2, {1, 0, 0, 1, 1, 1, 0, 0}},
      {"NaN strength goes idle", 0.5f, nan, 3, 2, {1, 0, 0, 1, 1, 1, 0, 0}},
      {"no running length never starts", 1.5f, 0.5f, 0, 2, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"no idle length keeps running", 1.5f, 0.5f, 3, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
  };
  put_u32(kSwitch, 0);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    put_f32(0x8228A57C, row.threshold);
    // A zero base gets a zero range as well, so that the phase has no length at all. Elsewhere the
    // range of 5 adds nothing while the switch is off.
    put_params(row.level, 0.25f, 1.0f, 3, 5, row.run_base, row.run_base != 0 ? 5 : 0, row.idle_base,
               row.idle_base != 0 ? 5 : 0);
    set_up(kParams);
    std::vector<uint32_t> phases;
    for (size_t i = 0; i < row.phases.size(); ++i) {
      frame();
      phases.push_back(u32(kEffect + 4));
    }
    EXPECT_EQ(phases, row.phases);
  }
}

TEST_F(RandomCycleEffectTest, RunningFramesAdvanceBothChannelsAndFeedTheWaveform) {
  put_u32(kSwitch, 0);
  // Far above the strength of 1.0, so the threshold hold plays no part; the zero idle length is
  // what keeps the effect running for all seven frames.
  put_f32(0x8228A57C, 100.0f);
  put_params(0.5f, 0.25f, 1.0f, 3, 5, 3, 5, 0, 0);
  set_up(kParams);
  // Drops the call recorded by the set-up, leaving one entry per frame to count.
  methods.clear();
  std::vector<int> elapsed1, elapsed2;
  for (int i = 0; i < 7; ++i) {
    frame();
    EXPECT_EQ(f32(kEffect + 48), 0.25f) << "the redraw with the switch off: range x K + base";
    elapsed1.push_back(u16(kEffect + 28));
    elapsed2.push_back(u16(kEffect + 32));
  }
  // Each counter returns to 0 on reaching its period: 3 frames for channel 1, 2 frames for channel
  // 2.
  EXPECT_EQ(elapsed1, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
  EXPECT_EQ(elapsed2, (std::vector<int>{1, 0, 1, 0, 1, 0, 1}));
  ASSERT_EQ(methods.size(), 7u);
  for (const auto& m : methods) EXPECT_EQ(m.word, 2) << "method 4 each frame";
  // A frozen phase runs only the class method.
  put_u32(kEffect + 4, 2);
  frame();
  // The seventh frame left this counter at 1; an advance would have made it 2.
  EXPECT_EQ(u16(kEffect + 28), 1u);
}

// The list stops at 15 entries although 16 words lie before the count at 0x83985110: 12 registered
// entries leave room for all three globals, 13 for two and 15 for none.
TEST_F(RandomCycleEffectTest, ListResetAppendsTheGlobalEffectsBelowTheCapacity) {
  constexpr uint32_t kEffects[3] = {0x82E2ED40, 0x82E2F1B0, 0x82E2F620};
  // The parameters are found through the active slot: slot 1 has location code 5, which selects
  // entry 5 of the pointer table.
  put_u8(scn::kActiveSlotByte, 1);
  put_u8(scn::kSlotLocationCodes + 1, 5);
  put_u32(0x82B82A90 + 4 * 5, kParams);
  put_params(0.5f, 0.25f, 1.0f, 3, 5, 3, 5, 2, 5);
  for (const uint32_t e : kEffects) put_u32(e, kTable);
  // A non-zero K distinguishes floats reset to K from floats merely cleared to 0.
  put_f32(0x823E9434, 0.75f);
  const struct {
    uint32_t registered;  // entries the set-up's class method adds
    std::vector<uint32_t> appended;
  } rows[] = {
      {0, {kEffects[0], kEffects[1], kEffects[2]}},
      {12, {kEffects[0], kEffects[1], kEffects[2]}},
      {13, {kEffects[0], kEffects[1]}},
      {15, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.registered);
    // Stale entries and a stale count of 9 show that the reset clears the list before anything is
    // registered.
    for (uint32_t i = 0; i < 16; ++i) put_u32(0x839850D0 + 4 * i, 0xEEEE);
    put_u32(0x83985110, 9);
    fake(kMethods[1], [&](PPCContext& c, uint8_t*) {
      methods.push_back({1, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)});
      for (uint32_t i = 0; i < row.registered; ++i) put_u32(0x839850D0 + 4 * i, kEffect);
      put_u32(0x83985110, row.registered);
    });
    methods.clear();
    sub_825C92C8(ctx, base);
    const uint32_t count = row.registered + static_cast<uint32_t>(row.appended.size());
    EXPECT_EQ(u32(0x83985110), count);
    for (size_t j = 0; j < row.appended.size(); ++j) {
      EXPECT_EQ(u32(0x839850D0 + 4 * (row.registered + j)), row.appended[j]) << j;
    }
    for (uint32_t i = count; i < 16; ++i) EXPECT_EQ(u32(0x839850D0 + 4 * i), 0u) << i;
    // One set-up call on the first global effect, then one start call for each entry in the list.
    ASSERT_EQ(methods.size(), 1u + count);
    EXPECT_EQ(methods[0].r3, kEffects[0]);
    EXPECT_EQ(methods[0].r4, kParams);
    for (uint32_t i = 0; i < count; ++i) {
      EXPECT_EQ(methods[1 + i].word, 0);
      EXPECT_EQ(methods[1 + i].r3, u32(0x839850D0 + 4 * i)) << "started in list order";
    }
    EXPECT_EQ(u32(0x834BD638), 0u);
    for (const uint32_t a : {0x834BD650u, 0x83985114u, 0x83985118u}) EXPECT_EQ(f32(a), 0.75f);
  }
}

// The direction is scaled by 2 first, so (0.5, 0, 0.5) becomes (1, 0, 1): the heading is 0.785 x
// 100 = 78.5, truncated to 78, and the level is 1.41421 x 10. Truncation is toward zero, so the
// mirrored row gives -78, stored as 0xFFB2. The 1e12 scale saturates at 0x7FFFFFFF, whose low half
// is 0xFFFF.
TEST_F(RandomCycleEffectTest, HeadingAndLevelFromTheDirection) {
  put_f32(0x8228B9B0, 2.0f);  // direction scale
  put_f32(0x821CB190, 10.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float x, y, z, angle_scale;
    uint16_t heading;
    float level;
  } rows[] = {
      {0.5f, 0.0f, 0.5f, 100.0f, 78, 14.1421356f},       // atan2(1, 1) = 0.785
      {-0.5f, 0.0f, 0.5f, 100.0f, 0xFFB2, 14.1421356f},  // -78
      {0.0f, 1.5f, 2.0f, 100.0f, 0, 50.0f},              // (0, 3, 4)
      {0.5f, 0.0f, 0.5f, 1e12f, 0xFFFF, 14.1421356f},    // saturated high
      {0.0f, 0.0f, 0.0f, 100.0f, 0, 0.0f},               // zero vector
  };
  for (const auto& row : rows) {
    put_f32(0x834BD640, row.x);
    put_f32(0x834BD644, row.y);
    put_f32(0x834BD648, row.z);
    // The fourth component does not enter the length: (0, 3, 4) still gives 5 x 10 = 50, and the
    // zero vector gives 0.
    put_f32(0x834BD64C, 1.0f);
    put_f32(0x823EB94C, row.angle_scale);
    sub_825CA5F8(ctx, base);
    EXPECT_EQ(u16(0x82E2ED40 + 74), row.heading) << row.x;
    EXPECT_NEAR(f32(0x82E2ED40 + 36), row.level, 1e-4f) << row.x;
  }
  put_f32(0x834BD640, nan);
  sub_825CA5F8(ctx, base);
  EXPECT_EQ(u16(0x82E2ED40 + 74), 0u) << "NaN converts to 0x80000000";
}

}  // namespace
}  // namespace velra::test
