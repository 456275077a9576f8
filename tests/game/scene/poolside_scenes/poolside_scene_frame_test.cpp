// The poolside frame methods: clocks, counter and phase against the pause
// flag, the three animation phases, the motion step's view-mode value and
// the stop method.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kFrameScene = 0x83EA4000;
constexpr uint32_t kFrameAnimVtable = 0x83EA4100;
constexpr uint32_t kFrameAnimMethod = 0x82A74410;
constexpr uint32_t kFramePauser = 0x825F1920;

struct FrameCall {
  uint32_t routine, r3;
  bool operator==(const FrameCall&) const = default;
};

// Replaces the routines the frame methods call with logging fakes, so a test can read the order of
// the steps and the r3 of each from calls. The frame step, the flags and the constants are plain
// guest memory that the tests write before running a method.
class PoolsideSceneFrameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The frame step that a running clock gains per update: 1.0 becomes 1.5.
    put_f32(0x82E2DD44, 0.5f);
    // The effect phase falls by this amount in a running step. When the result is negative it
    // gains the 1.0 stored below, so 0.125 becomes -0.125 and then 0.875.
    put_f32(0x8228A57C, 0.25f);
    put_f32(0x82063DE0, 1.0f);
    // The object at 0x82E3A7B0 is called through its class table. Pointing the second slot at a
    // fake puts that indirect call in the same log as the direct ones.
    put_u32(0x82E3A7B0, kFrameAnimVtable);
    put_u32(kFrameAnimVtable + 4, kFrameAnimMethod);
    for (const uint32_t r :
         {0x825E9C58u, 0x8262AFC8u, 0x8262AF50u, 0x825F2110u,     0x825F3220u, 0x825F0298u,
          0x825E7968u, 0x8262B080u, 0x825E8F68u, 0x825E9478u,     0x825A4550u, 0x825F3110u,
          0x825AB130u, 0x825B0050u, 0x825B6750u, 0x825B6FD8u,     0x825E9E48u, 0x825EEF00u,
          0x825AD290u, 0x824B7258u, 0x825F4608u, kFrameAnimMethod}) {
      // The routine address is captured by value because the fake is called long after this loop
      // turn has ended.
      fake(r, [this, r](PPCContext& c, uint8_t*) {
        calls.push_back({r, r32(c.r3)});
        // Two routines take more than r3 that matters: here the two float registers, in the next
        // line two words and a float.
        if (r == 0x8262AFC8) effect_at = {static_cast<float>(c.f1), static_cast<float>(c.f2)};
        if (r == 0x825AD290) motion = {r32(c.r4), r32(c.r5), static_cast<float>(c.f1)};
      });
    }
    // Logged with a fixed 0 instead of its r3. With pause_in_step set it raises the pause flag
    // halfway through an update, which the method has to notice before its next step.
    fake(kFramePauser, [this](PPCContext&, uint8_t*) {
      calls.push_back({kFramePauser, 0});
      if (pause_in_step) put_u32(0x82E2DD3C, 1);
    });
  }
  std::vector<uint32_t> routines() const {
    std::vector<uint32_t> r;
    for (const FrameCall& c : calls) r.push_back(c.routine);
    return r;
  }
  std::vector<FrameCall> calls;
  std::pair<float, float> effect_at{};
  std::tuple<uint32_t, uint32_t, float> motion{};
  bool pause_in_step = false;
  // What the faked code test at 0x82551978 answers. It is read at call time, so a loop can change
  // it between runs without installing the fake again.
  uint32_t code_test = 0;
};

// The three lead calls and the closing 0x825F0298 are expected in every case, as is the rise of
// the counter at 0x82E3ABB0. Pausing affects just the clocks and the steps in between.
TEST_F(PoolsideSceneFrameTest, TheUpdateMovesTheClocksOnlyWhileRunningAndStopsWhenAStepPauses) {
  struct Case {
    const char* name;
    // evaluator_runs gates the second clock alone: at 0 that clock stays at 2.0 while the other
    // two still gain 0.5.
    uint32_t paused, evaluator_runs;
    bool pause_in_step;
    float a, evaluator, b;
    std::vector<uint32_t> steps;
  };
  const std::vector<uint32_t> lead = {0x825E9C58, 0x8262AFC8, 0x8262AF50};
  // In the last case the flag ends up set and the two steps after the pauser are dropped, yet the
  // clocks keep the 0.5 they gained in that update.
  const Case cases[] = {
      {"running", 0, 1, false, 1.5f, 2.5f, 3.5f, {kFramePauser, 0x825F2110, 0x825F3220}},
      {"evaluator stopped", 0, 0, false, 1.5f, 2.0f, 3.5f, {kFramePauser, 0x825F2110, 0x825F3220}},
      {"paused", 1, 1, false, 1.0f, 2.0f, 3.0f, {}},
      {"paused by a step", 0, 1, true, 1.5f, 2.5f, 3.5f, {kFramePauser}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    pause_in_step = c.pause_in_step;
    // The flag, clocks and counter are written anew for each case, since the update and the
    // pausing fake change them in place.
    put_u32(0x82E2DD3C, c.paused);
    put_u32(0x82E3AC98, c.evaluator_runs);
    put_f32(0x82E3AC04, 1.0f);
    put_f32(0x82E3AC84, 2.0f);
    put_f32(0x82E3ACB8, 3.0f);
    put_u32(0x82E3ABB0, 0);
    ctx.r3 = kFrameScene;
    sub_825E6900(ctx, base);
    EXPECT_EQ(f32(0x82E3AC04), c.a);
    EXPECT_EQ(f32(0x82E3AC84), c.evaluator);
    EXPECT_EQ(f32(0x82E3ACB8), c.b);
    EXPECT_EQ(u32(0x82E3ABB0), 1u);
    std::vector<uint32_t> expected = lead;
    expected.insert(expected.end(), c.steps.begin(), c.steps.end());
    expected.push_back(0x825F0298);
    EXPECT_EQ(routines(), expected);
  }
}

TEST_F(PoolsideSceneFrameTest, TheEffectPointIsTheScaledSumOfTheTwoVectors) {
  // The scale applies to the sum of matching components: 0.5 * (2 + 4) = 3 and 0.5 * (-6 + 2) =
  // -2.
  put_f32(0x820BD90C, 0.5f);
  put_f32(0x833B5B40, 2.0f);
  put_f32(0x833B5340, 4.0f);
  put_f32(0x833B5B48, -6.0f);
  put_f32(0x833B5348, 2.0f);
  ctx.r3 = kFrameScene;
  sub_825E6900(ctx, base);
  EXPECT_EQ(effect_at, std::make_pair(3.0f, -2.0f));
}

TEST_F(PoolsideSceneFrameTest, TheEffectStepCountsModFiveAndWrapsANegativePhaseOnce) {
  struct Case {
    uint32_t paused, counter;
    float phase;
    uint32_t counter_after;
    float phase_after;
    bool rendered;
  };
  // The counter runs from 0 to 4, so 4 goes back to 0. A phase of 0.25 lands on exactly 0.0 and
  // does not wrap, while -2.0 drops to -2.25 and gains 1.0 a single time, which leaves it negative
  // at -1.25.
  for (const Case& c : {Case{0, 4, 0.5f, 0, 0.25f, true}, Case{0, 1, 0.25f, 2, 0.0f, true},
                        Case{0, 0, 0.125f, 1, 0.875f, true}, Case{0, 0, -2.0f, 1, -1.25f, true},
                        Case{1, 3, 0.5f, 3, 0.5f, false}}) {
    SCOPED_TRACE(c.phase);
    calls.clear();
    put_u32(0x82E2DD3C, c.paused);
    put_u32(0x8398523C, c.counter);
    put_f32(0x83985488, c.phase);
    // A marker value: a running step copies the new phase here, and a paused one must leave the
    // 9.0 alone.
    put_f32(0x83C64BD8, 9.0f);
    ctx.r3 = kFrameScene;
    sub_825E6C80(ctx, base);
    EXPECT_EQ(u32(0x8398523C), c.counter_after);
    EXPECT_EQ(f32(0x83985488), c.phase_after);
    EXPECT_EQ(f32(0x83C64BD8), c.paused ? 9.0f : c.phase_after);
    std::vector<uint32_t> expected = {0x825E7968};
    if (c.rendered) expected.push_back(0x8262B080);
    expected.insert(expected.end(), {0x825E8F68, 0x825E9478});
    EXPECT_EQ(routines(), expected);
  }
}

TEST_F(PoolsideSceneFrameTest, AnimationPhasesRunTheirStepsAndOtherPhasesNothing) {
  struct Case {
    const char* name;
    uint32_t phase, active, event, parts, paused;
    std::vector<FrameCall> calls;
  };
  // The four animation records lie 80 bytes apart.
  const uint32_t r0 = 0x83C6D010, r1 = r0 + 80, r2 = r0 + 160, r3 = r0 + 240;
  // The record part of a running phase 3: one call on 0x82E3AC68, then for each record 0x825B6750
  // before 0x825B6FD8.
  const std::vector<FrameCall> records = {
      {0x825B0050, 0x82E3AC68}, {0x825B6750, r0}, {0x825B6FD8, r0},
      {0x825B6750, r1},         {0x825B6FD8, r1}, {0x825B6750, r2},
      {0x825B6FD8, r2},         {0x825B6750, r3}, {0x825B6FD8, r3}};
  // The object's calls come ahead of the records and need both active 1 and event 2. The call to
  // 0x825AB130 also needs a nonzero parts word at +0x90, which is what no_parts leaves out.
  std::vector<FrameCall> with_object = {{kFrameAnimMethod, 0x82E3A7B0}, {0x825AB130, 0x82E3A7B0}};
  with_object.insert(with_object.end(), records.begin(), records.end());
  std::vector<FrameCall> no_parts = {{kFrameAnimMethod, 0x82E3A7B0}};
  no_parts.insert(no_parts.end(), records.begin(), records.end());
  // Phases 1 and 5 are given a playing event and parts, so their empty lists show that the phase
  // alone rules the work out. A paused phase 3 still runs 0x825B6FD8 on the four records but drops
  // 0x825B6750.
  const Case cases[] = {
      {"phase 1", 1, 1, 2, 1, 0, {}},
      {"phase 5", 5, 1, 2, 1, 0, {}},
      {"phase 2", 2, 0, 0, 0, 0, {{0x825A4550, 0x82E3ABA0}, {0x825F3110, 0x82E3AE60}}},
      {"phase 3, event 2", 3, 1, 2, 1, 0, with_object},
      {"phase 3, event 2 without parts", 3, 1, 2, 0, 0, no_parts},
      {"phase 3, no event", 3, 0, 2, 1, 0, records},
      {"phase 3, event 3", 3, 1, 3, 1, 0, records},
      {"phase 3 paused",
       3,
       0,
       0,
       0,
       1,
       {{0x825B0050, 0x82E3AC68},
        {0x825B6FD8, r0},
        {0x825B6FD8, r1},
        {0x825B6FD8, r2},
        {0x825B6FD8, r3}}},
      {"phase 4", 4, 0, 0, 0, 0, {{0x825E9E48, kFrameScene}, {0x825EEF00, kFrameScene}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, c.event);
    put_u32(0x82E3A7B0 + 0x90, c.parts);
    put_u32(0x82E2DD3C, c.paused);
    ctx.r3 = kFrameScene;
    ctx.r4 = c.phase;
    sub_825E70C0(ctx, base);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(PoolsideSceneFrameTest, TheMotionStepSharesOneValueBetweenViewModesOneAndThree) {
  put_f32(0x823EBF60, 1.0f);
  put_f32(0x823EBF30, 2.0f);
  put_f32(0x823EBF5C, 3.0f);
  // Indexed by view mode; modes 1 and 3 both read the 2.0 at 0x823EBF30.
  const float expected[4] = {1.0f, 2.0f, 3.0f, 2.0f};
  for (uint32_t mode = 0; mode < 4; ++mode) {
    calls.clear();
    put_u32(0x82E2DDD8, mode);
    ctx.r3 = kFrameScene;
    sub_825E71C8(ctx, base);
    // The step works on the part at scene + 48. Both words are -1 in the four modes, and just the
    // float changes.
    EXPECT_EQ(calls, (std::vector<FrameCall>{{0x825AD290, kFrameScene + 48}}));
    EXPECT_EQ(motion, std::make_tuple(0xFFFFFFFFu, 0xFFFFFFFFu, expected[mode])) << mode;
  }
}

TEST_F(PoolsideSceneFrameTest, TheRenderStateStepRunsOnlyWithTheWordClearAndTheCodeTestZero) {
  fake(0x82551978, [this](PPCContext& c, uint8_t*) { c.r3 = code_test; });
  fake(0x8254B018, [this](PPCContext&, uint8_t*) { calls.push_back({0x8254B018, 0}); });
  fake(0x82672CB8, [this](PPCContext& c, uint8_t*) { calls.push_back({0x82672CB8, r32(c.r3)}); });
  put_f32(0x821E083C, 7.0f);
  // Either a nonzero word or a nonzero code test is enough to hold the step back. The float is
  // reset to 0 before each run, so the 7.0 can only come from that run.
  for (const auto& [word, test, runs] :
       {std::tuple{0u, 0u, true}, std::tuple{1u, 0u, false}, std::tuple{0u, 1u, false}}) {
    calls.clear();
    code_test = test;
    put_u32(0x8398497C, word);
    put_f32(0x83984F20, 0.0f);
    sub_825E7060(ctx, base);
    const std::vector<FrameCall> expected =
        runs ? std::vector<FrameCall>{{0x8254B018, 0}, {0x82672CB8, 1}} : std::vector<FrameCall>{};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(f32(0x83984F20), runs ? 7.0f : 0.0f);
  }
}

TEST_F(PoolsideSceneFrameTest, TheStopClearsTheWaterFlagThenPassesTheSounds) {
  ctx.r3 = kFrameScene;
  sub_825E64B8(ctx, base);
  // The order matters here: the flag routine is called with 0 first, and the sound routine then
  // gets the scene itself.
  EXPECT_EQ(calls, (std::vector<FrameCall>{{0x824B7258, 0}, {0x825F4608, kFrameScene}}));
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

class PoolsideSceneBindingTest : public GameTest {};

TEST_F(PoolsideSceneBindingTest, BindsThePartsAndTheSlotDataAndMarksTheListedElements) {
  constexpr uint32_t kScene = 0x83EA6000, kElements = 0x83EA6100, kSlotData = 0x83EA7000;
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x823E9434, 0.0f);
  put_u32(kScene + 36, 1);
  put_u32(kScene + 4, kElements);
  // The scene is in slot 1, whose data block is found through this pointer. The word at +8 of the
  // block is an offset from its start, so the address to be bound is kSlotData + 0x40.
  put_u32(0x833B88B8 + 12, kSlotData);
  put_u32(kSlotData + 8, 0x40);
  // Five pairs of element index and value. The indices 0, 2, 4, 6 and 8 leave gaps, so an index
  // confused with the pair's position would show.
  for (uint32_t j = 0; j < 5; ++j) {
    put_u32(0x82E3A780 + 8 * j, 2 * j);
    put_u32(0x82E3A780 + 8 * j + 4, 0x70 + j);
  }
  // The third float of each 176-byte part starts at 9.0, so the 0.0 expected later proves a write.
  for (uint32_t i = 0; i < 3; ++i) put_f32(0x82E3A570 + 176 * i + 20, 9.0f);
  ctx.r3 = kScene;
  sub_825E74D8(ctx, base);
  const uint32_t o = 0x82E3A7B0;
  EXPECT_EQ(u32(o + 0x90), 0x82E3A570u);
  EXPECT_EQ(u32(o + 0x94), kSlotData + 0x40);
  EXPECT_EQ(u32(o + 0x9C), 3u);
  EXPECT_EQ(u32(o + 0xB0), 1u);
  EXPECT_EQ(u32(0x839850A4), o);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f32(0x82E3A570 + 176 * i + 12), 1.0f);
    EXPECT_EQ(f32(0x82E3A570 + 176 * i + 16), 1.0f);
    EXPECT_EQ(f32(0x82E3A570 + 176 * i + 20), 0.0f);
  }
  // Elements are 40 bytes long, and index 2 * j puts pair j at 80 * j: pair 3 marks element 6,
  // whose word is at 240 + 24.
  for (uint32_t j = 0; j < 5; ++j) EXPECT_EQ(u32(kElements + 80 * j + 24), 0x70 + j);
}

}  // namespace
}  // namespace velra::test
