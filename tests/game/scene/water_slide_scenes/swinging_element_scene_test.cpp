// PropSceneF's methods: load, start and frame update over a fixture scene
// object whose methods and neighbours record their calls; the view-mode
// variant rates; the draw method's exclusions; the render-state hook; the
// queued screen animation entry.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

// A fixture scene with 59 elements of 40 bytes is placed in guest memory, and its methods and the
// routines around it are replaced by fakes that note their name, r3 and r4. Each test sets the
// state words, calls run() with one scene routine, and compares the call list and the changed
// words. Long runs of one call are shortened to the first call and a "+" for each repeat. The rate
// and render hook tests install fakes of their own, because they need other registers or a return
// value.
constexpr uint32_t kPsfObject = 0x83E00000;
constexpr uint32_t kPsfClass = 0x83E00100;
constexpr uint32_t kPsfElementClass = 0x83E00200;
constexpr uint32_t kPsfElements = 0x82E47EA8;
constexpr uint32_t kPsfFakes = 0x82500000;
constexpr uint32_t kPsfPause = 0x82E2DD3C;
constexpr uint32_t kPsfCounter = 0x8398580C;
constexpr uint32_t kPsfFlipbook = 0x82B7A988;
constexpr uint32_t kPsfViewMode = 0x82E2DDD8;
constexpr uint32_t kPsfInstances = 0x83C0B740;
constexpr uint32_t kPsfOscillators = 0x83C75B60;
constexpr uint32_t kPsfSwings = 0x83C75A60;

// Element 58, the last, starts at 0x82E47EA8 + 2320 = 0x82E487B8.
uint32_t psf_element(uint32_t i) { return kPsfElements + 40 * i; }

class PropSceneFTest : public GameTest {
 protected:
  std::vector<std::string> calls;

  // With collapse set, a repeat of the last name adds a "+", so 59 loads read as the first call
  // and 58 plus signs. Only the name is compared, so the registers of the repeats are not checked.
  void record(uint32_t address, const char* name, bool collapse = false) {
    fake(address, [this, name, collapse](PPCContext& c, uint8_t*) {
      const std::string s = fmt::format("{} {:X} {:X}", name, guest::r32(c.r3), guest::r32(c.r4));
      // A run of one collapsed call keeps the first call's registers.
      if (collapse && !calls.empty() && calls.back().rfind(std::string(name) + " ", 0) == 0) {
        calls.back() += "+";
        return;
      }
      calls.push_back(s);
    });
  }

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kPsfObject, kPsfClass);
    put_u32(kPsfObject + 4, kPsfElements);
    put_u32(kPsfObject + 40, 0x83E30000);
    // The scene's methods are at +0, +4 and +68 of its table, those of an element at +12 and +32.
    put_u32(kPsfClass + 0, kPsfFakes);
    put_u32(kPsfClass + 4, kPsfFakes + 4);
    put_u32(kPsfClass + 68, kPsfFakes + 16);
    put_u32(kPsfElementClass + 12, kPsfFakes + 8);
    put_u32(kPsfElementClass + 32, kPsfFakes + 12);
    for (uint32_t i = 0; i < 59; ++i) put_u32(psf_element(i), kPsfElementClass);
    record(kPsfFakes, "reserve");
    record(kPsfFakes + 4, "commit");
    record(kPsfFakes + 8, "load", true);
    record(kPsfFakes + 12, "matrix", true);
    record(kPsfFakes + 16, "own_draws");
    for (const auto& [address, name] : {std::pair{0x826058B0u, "capture"},
                                        {0x825DF198u, "instance"},
                                        {0x82605F88u, "variants"},
                                        {0x82605990u, "frames"},
                                        {0x824AF538u, "update_a"},
                                        {0x824AF888u, "update_b"},
                                        {0x82605EB8u, "flipbook"},
                                        {0x82605298u, "oscillator"},
                                        {0x825ACF40u, "variant_state"},
                                        {0x825AD290u, "variant_rate"},
                                        {0x82605488u, "moving"},
                                        {0x82605B38u, "screen_entry"}})
      record(address, name);
    record(0x824AF6F0u, "step", true);
    // Left uncollapsed because the draw test has to see which element each call was for.
    record(0x825B4458u, "draw");
  }

  std::vector<std::string> run(PPCFunc* routine) {
    calls.clear();
    ctx.r3 = kPsfObject;
    routine(ctx, base);
    return calls;
  }
};

// Both memory sizes are also kept in the object, at +24 and +28, and must match the values passed
// to the reserve and commit calls.
TEST_F(PropSceneFTest, LoadReservesItsMemoryLoadsTheElementsThenItsTexturesAndInstance) {
  EXPECT_EQ(run(sub_82604610),
            (std::vector<std::string>{"reserve 83E00000 1673010", "commit 83E00000 35790",
                                      "load 82E47EA8 83E30000" + std::string(58, '+'),
                                      "capture 83E00000 83E30000", "instance 83E00000 83E30000",
                                      "variants 83E00000 83E30000"}));
  EXPECT_EQ(u32(kPsfObject + 4), kPsfElements);
  EXPECT_EQ(u32(kPsfObject + 8), 59u);
  EXPECT_EQ(u32(kPsfObject + 24), 0x01673010u);
  EXPECT_EQ(u32(kPsfObject + 28), 0x00035790u);
}

TEST_F(PropSceneFTest, StartRestartsAPresentInstanceAndResetsTheMovingElements) {
  // Seeded random words: the flipbook's start frame is the first modulo 7.
  constexpr uint32_t kEngine = 0x83DC6870;
  ctx.r3 = kEngine + 2504;
  // The critical section inside the generator's block is initialised before the block is first
  // seeded or drawn from.
  RtlInitializeCriticalSection(ctx, base);
  // Seeding with the same value makes the next random word repeatable.
  auto seed = [&] {
    ctx.r3 = kEngine;
    ctx.r4 = 77;
    sub_824707C0(ctx, base);
  };
  seed();
  sub_8273FA10(ctx, base);
  // This first word after seeding is kept, and every case seeds again, so the routine draws the
  // same word and must store its remainder by 7 as the start frame.
  const uint32_t word = guest::r32(ctx.r3);
  put_u32(kPsfFlipbook + 4, 7);
  put_u32(kPsfViewMode, 2);
  put_f32(0x823E9434, 0.0f);
  for (uint32_t i = 0; i < 5; ++i) {
    put_f32(kPsfOscillators + 48 * i + 16, 9.0f);
    // Each oscillator's +36 is the start value that must replace the stale 9.0 at +16. Adding the
    // index makes every record's value different, so a copy from the wrong record is noticed.
    put_f32(kPsfOscillators + 48 * i + 36, 0.5f + i);
  }
  for (uint32_t i = 0; i < 4; ++i) {
    put_f32(kPsfSwings + 64 * i + 32, 9.0f);
    put_f32(kPsfSwings + 64 * i + 48, 9.0f);
    // For the swings the start value is at +52 and goes to +32, while +48 is reset to the constant
    // 0.0.
    put_f32(kPsfSwings + 64 * i + 52, 1.5f + i);
  }
  struct Case {
    int32_t handle;
    uint32_t present;
    uint32_t restart;  // the instance's +104 afterwards
  };
  // Handle 2 with a present instance gets its restart word set to 1. Handle 3 is not present, and
  // handle -1 is negative although its instance is marked present; both keep 0xAA.
  for (const Case& c : {Case{2, 1, 1}, Case{3, 0, 0xAA}, Case{-1, 1, 0xAA}}) {
    SCOPED_TRACE(c.handle);
    seed();
    // The low two bits choose one of four 128-byte records, so -1 maps to record 3, which is
    // marked present to show that the sign alone prevents the restart.
    const uint32_t instance = kPsfInstances + 128 * static_cast<uint32_t>(c.handle & 3);
    put_u32(instance + 64, c.present);
    put_u32(instance + 104, 0xAA);
    put_u32(kPsfObject + 80, static_cast<uint32_t>(c.handle));
    put_u32(psf_element(23) + 36, 1);
    put_u32(psf_element(24) + 36, 1);
    put_u32(psf_element(25) + 36, 1);
    const std::string h = fmt::format("{:X}", static_cast<uint32_t>(c.handle));
    EXPECT_EQ(run(sub_826046E0),
              (std::vector<std::string>{
                  "matrix 82E47EA8 0" + std::string(58, '+'), "frames 83E00000 0",
                  "step " + h + " 0" + std::string(19, '+'), "variant_state 83E00030 2"}));
    EXPECT_EQ(u32(instance + 104), c.restart);
    EXPECT_EQ(u32(kPsfFlipbook + 28), word % 7);
    // Elements 23 and 24 get 12 at +36, and element 25 keeps its 1 as proof that the change stops
    // there.
    EXPECT_EQ(u32(psf_element(23) + 36), 12u);
    EXPECT_EQ(u32(psf_element(24) + 36), 12u);
    EXPECT_EQ(u32(psf_element(25) + 36), 1u);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(f32(kPsfOscillators + 48 * i + 16), 0.5f + i);
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(f32(kPsfSwings + 64 * i + 32), 1.5f + i);
      EXPECT_EQ(f32(kPsfSwings + 64 * i + 48), 0.0f);
    }
  }
}

TEST_F(PropSceneFTest, UpdateCountsUnpausedButStepsTheInstanceAndParityEveryFrame) {
  struct Case {
    uint32_t paused, counter, counter_after;
    bool oscillator;
  };
  put_u32(kPsfObject + 80, 5);
  put_u32(kPsfObject + 84, 0);
  uint32_t parity = 0;
  // The counter runs from 0 to 39, so 38 becomes 39 and 39 wraps to 0. In the paused case it keeps
  // 39 and the oscillator call is missing.
  for (const Case& c : {Case{0, 38, 39, true}, Case{0, 39, 0, true}, Case{1, 39, 39, false}}) {
    SCOPED_TRACE(c.counter);
    put_u32(kPsfPause, c.paused);
    put_u32(kPsfCounter, c.counter);
    std::vector<std::string> expected = {"update_a 5 0", "update_b 5 0", "flipbook 83E00000 0"};
    if (c.oscillator) expected.push_back("oscillator 83E00000 0");
    EXPECT_EQ(run(sub_826048B8), expected);
    EXPECT_EQ(u32(kPsfCounter), c.counter_after);
    // The word at +84 flips between 0 and 1 on every update, the paused one included: 1, 0, 1.
    parity ^= 1;
    EXPECT_EQ(u32(kPsfObject + 84), parity);
  }
}

// Modes 0 and 2 each read a constant of their own, while 1 and 3 use the zero constant.
TEST_F(PropSceneFTest, VariantRateIsItsOwnConstantInModes0And2AndZeroElsewhere) {
  put_f32(0x8228A06C, 0.25f);
  put_f32(0x823E9434, 0.0f);
  put_f32(0x823EBF34, 0.75f);
  const float rates[4] = {0.25f, 0.0f, 0.75f, 0.0f};
  for (uint32_t mode = 0; mode < 4; ++mode) {
    // Reset to -1 for each mode, so a missing call cannot pass with the rate of the mode before.
    double f1 = -1;
    fake(0x825AD290, [&](PPCContext& c, uint8_t*) {
      f1 = c.f1;
      EXPECT_EQ(guest::r32(c.r3), kPsfObject + 48);
      EXPECT_EQ(guest::r32(c.r4), 0xFFFFFFFFu);
      EXPECT_EQ(guest::r32(c.r5), 0xFFFFFFFFu);
    });
    put_u32(kPsfViewMode, mode);
    run(sub_82604A28);
    EXPECT_EQ(f1, rates[mode]) << mode;
  }
}

// The 17 entries name 16 different elements, which leaves 43 of the 59 to draw. They must come in
// index order, after the scene's own draws and before the moving elements and the screen entry.
TEST_F(PropSceneFTest, DrawSkipsEveryListedElementThenDrawsTheMovingOnesAndQueuesTheScreen) {
  // 17 listed indices, one of them twice.
  const uint32_t listed[17] = {0, 3, 3, 10, 11, 12, 20, 21, 22, 30, 31, 40, 41, 50, 55, 57, 58};
  for (uint32_t k = 0; k < 17; ++k) put_u32(0x82B7A808 + 4 * k, listed[k]);
  put_f32(0x82063DE0, 1.0f);
  const auto out = run(sub_82604970);
  std::vector<std::string> expected = {"own_draws 83E00000 0"};
  for (uint32_t i = 0; i < 59; ++i) {
    if (std::find(std::begin(listed), std::end(listed), i) != std::end(listed)) continue;
    expected.push_back(fmt::format("draw {:X} 0", psf_element(i)));
  }
  expected.push_back("moving 83E00000 0");
  expected.push_back("screen_entry 83E00000 0");
  // r4 of the draws is whatever the caller left; compare the element only.
  ASSERT_EQ(out.size(), expected.size());
  for (size_t k = 0; k < out.size(); ++k)
    EXPECT_EQ(out[k].substr(0, out[k].rfind(' ')), expected[k].substr(0, expected[k].rfind(' ')));
}

TEST_F(PropSceneFTest, RenderHookSetsItsTwoStatesThenForwardsOrReturnsOne) {
  // The hook keeps a pointer to the next hook at +4, and the forwarded call goes through +16 of
  // that one's table.
  constexpr uint32_t kHook = 0x83E02000, kNext = 0x83E02100, kNextClass = 0x83E02200;
  put_u32(0x83DC8C7C, 0x11);
  put_u32(0x82E71D68, 0x22);
  std::vector<std::string> seen;
  fake(0x8273C920, [&](PPCContext& c, uint8_t*) {
    seen.push_back(
        fmt::format("{:X} {:X} {:X}", guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)));
  });
  put_u32(kNextClass + 16, kPsfFakes + 20);
  fake(kPsfFakes + 20, [&](PPCContext& c, uint8_t*) {
    seen.push_back(fmt::format("next {:X} {:X}", guest::r32(c.r3), guest::r32(c.r4)));
    c.r3 = 7;
  });
  put_u32(kNext, kNextClass);
  // With no next hook the routine returns 1 itself. With one, the original r4 of 0x99 is passed on
  // and the 7 returned by the next hook comes back unchanged. The two state calls come first in
  // both cases.
  for (const uint32_t next : {0u, kNext}) {
    seen.clear();
    put_u32(kHook + 4, next);
    ctx.r3 = kHook;
    ctx.r4 = 0x99;
    sub_82604590(ctx, base);
    std::vector<std::string> expected = {"83DC4EE8 CC 11", "83DC4EE8 D0 22"};
    if (next != 0) expected.push_back("next 83E02100 99");
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(guest::r32(ctx.r3), next != 0 ? 7u : 1u);
  }
}

}  // namespace
}  // namespace velra::test
