// Blend presets and the blend reset: the render states each one sets, in
// order, and the preset word they leave in the helper state.
#include <algorithm>

#include "game_test.h"

namespace velra::test {
namespace {

// Runs the blend preset and reset routines against a fake device and compares the render states
// they set, in order. The fixture points five render-state setters at fakes that append state
// number and value to one shared list. Tests therefore clear that list between steps, and read the
// preset word from helper state separately.
constexpr uint32_t kDevice = 0x40100000, kState = 0x83DC7748;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kSetter = 0x82410100;

using States = std::vector<std::pair<uint32_t, uint32_t>>;

class BlendPresetTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kRenderContext + 72, kDevice);
    const uint32_t numbers[] = {60, 68, 72, 76, 80};
    for (uint32_t i = 0; i < 5; ++i) {
      const uint32_t s = numbers[i];
      // The device holds a setter pointer per state at 56 plus the state number, so state 60 is
      // called through offset 116.
      put_u32(kDevice + 56 + s, kSetter + 4 * i);
      fake(kSetter + 4 * i, [this, s](PPCContext& c, uint8_t*) {
        states.push_back({s, static_cast<uint32_t>(c.r4)});
      });
    }
  }
  void select(uint32_t preset, uint32_t factor) {
    ctx.r3 = kState, ctx.r4 = preset, ctx.r5 = factor;
    sub_82746B28(ctx, base);
  }
  States states;
};

TEST_F(BlendPresetTest, EachPresetSetsItsStates) {
  const States common = {{80, 0}, {72, 6}, {76, 7}};
  const struct {
    uint32_t preset;
    States expected;
  } cases[] = {
      {0, common},
      {1, {{80, 0}, {72, 1}, {76, 0}}},
      {2, {{80, 0}, {72, 9}, {76, 7}}},
      {3, common},
      {4, {{80, 0}, {72, 6}, {76, 1}}},
      {5, {{80, 0}, {72, 14}, {76, 15}, {68, 0x80FFFFFF}}},
      {6, common},
      {7, {{80, 3}, {72, 6}, {76, 1}}},
      {8, {}},
      {9, {}},
      {10, common},
      {11, {}},
      {0xFFFFFFFF, {}},
  };
  for (const auto& c : cases) {
    states.clear();
    // A value no case uses, so presets that set no states, such as 8, still have to prove they
    // wrote the word.
    put_u32(kState + 360, 0x77);
    select(c.preset, 0x80FFFFFF);
    EXPECT_EQ(states, c.expected) << "preset " << c.preset;
    EXPECT_EQ(u32(kState + 360), c.preset) << "preset " << c.preset;
  }
}

TEST_F(BlendPresetTest, ResetTurnsBlendingOffAndClearsPreset) {
  put_u32(kState + 360, 5);
  ctx.r3 = kState;
  sub_82746AA8(ctx, base);
  EXPECT_EQ(states, (States{{60, 0}, {80, 0}, {72, 6}, {76, 7}}));
  EXPECT_EQ(u32(kState + 360), 0u);
}

TEST_F(BlendPresetTest, TrackedStatesAreRecordedOnceAndRestored) {
  // Table entries {state, default, status 1 = tracked} of the states set here.
  const uint32_t defaults[][2] = {{68, 0xFFFFFFFF}, {72, 1}, {76, 0}, {80, 0}, {60, 1}};
  for (const auto& d : defaults) {
    // Entries are 12 bytes and start at state 40, four numbers apart: state 60 is entry 5, at byte
    // 60, and state 80 is entry 10, at byte 120.
    const uint32_t entry = 0x82E54B28 + 12 * ((d[0] - 40) / 4);
    put_u32(entry, d[0]), put_u32(entry + 4, d[1]), put_u32(entry + 8, 1);
  }
  put_u8(kRenderContext + 76, 1);
  select(5, 0x40404040);
  select(5, 0x20202020);
  select(8, 0);  // only the preset word: preset 5's states stay in force
  EXPECT_EQ(states, (States{{80, 0},
                            {72, 14},
                            {76, 15},
                            {68, 0x40404040},
                            {80, 0},
                            {72, 14},
                            {76, 15},
                            {68, 0x20202020}}));
  EXPECT_EQ(u32(kState + 360), 8u);
  // Eight setter calls leave four records, because the second preset 5 changes states that are
  // already listed.
  EXPECT_EQ(u32(kRenderContext + 428), 4u);

  states.clear();
  ctx.r3 = kRenderContext;
  sub_8273C830(ctx, base);
  // Sorting makes this check independent of the restore order, which the reset part below does pin
  // down.
  std::sort(states.begin(), states.end());
  EXPECT_EQ(states, (States{{68, 0xFFFFFFFF}, {72, 1}, {76, 0}, {80, 0}}));

  // The reset records blending off as well.
  states.clear();
  put_u8(kRenderContext + 76, 1);
  ctx.r3 = kState;
  sub_82746AA8(ctx, base);
  // Four again, not five with the new state 60, so the restore emptied the list and let states be
  // recorded afresh.
  EXPECT_EQ(u32(kRenderContext + 428), 4u);
  ctx.r3 = kRenderContext;
  sub_8273C830(ctx, base);
  EXPECT_EQ(states.size(), 8u);
  // Entries 0 to 3 come from the reset and 4 to 7 from the restore, which runs backwards: 76 was
  // recorded last and returns first, 60 the reverse.
  EXPECT_EQ(states[4], (std::pair<uint32_t, uint32_t>{76, 0}));
  EXPECT_EQ(states.back(), (std::pair<uint32_t, uint32_t>{60, 1}));
}

}  // namespace
}  // namespace velra::test
