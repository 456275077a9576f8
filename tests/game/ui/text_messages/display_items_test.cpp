// The timed display items: starting from the template, the phase cycle with
// the kind's step routine, priority order, fading out and the colour fade.
#include "game_test.h"
#include "ui/text_messages/display_items.h"

namespace velra::test {
namespace {

namespace ut = velra::game::ui_text;

// Each frame advances the items through idle, delay, fade in, hold and fade out. The tests set up
// an item through the shared template, run frames, and check its phase and counter as well as the
// calls made to its kind's step routine.
class DisplayItemCycleTest : public GameTest {
 protected:
  static constexpr uint32_t kStep = 0x82500100;  // kind step routine of the test
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    // The fade-in curve runs from 0 to 1 and the fade-out curve from 1 to 0, so the value passed
    // to a step routine reads directly as the progress.
    put_f32(ut::kFadeInCurve, 0.0f);
    put_f32(ut::kFadeInCurve + 4, 1.0f);
    put_f32(ut::kFadeOutCurve, 1.0f);
    put_f32(ut::kFadeOutCurve + 4, 0.0f);
    // All four kinds share one fake step routine, which records the item's address from r4 and the
    // progress from f1. The order of the records is the order in which the items were stepped.
    for (uint32_t k = 0; k < 4; ++k) put_u32(ut::kItemSteps + 4 * k, kStep);
    fake(kStep, [this](PPCContext& c, uint8_t*) {
      steps.push_back({guest::r32(c.r4), static_cast<float>(c.f1)});
    });
    ctx.r3 = 1;
    sub_824DA4A0(ctx, base);
  }
  ut::DisplayItem& item(uint32_t i) {
    return guest::at<ut::DisplayItem>(base, ut::display_item_address(i));
  }
  // Fills the shared template and starts item i from it. Template fields not named here keep their
  // earlier values. A stay of 1 makes the item hold after its fade in; curve 0 is the linear one.
  void start(uint32_t i, uint8_t kind, int16_t fade_in, int16_t delay, uint8_t stay,
             uint8_t priority = 0) {
    auto& t = guest::at<ut::DisplayItemTemplate>(base, ut::kDisplayItemTemplate);
    t.kind = kind;
    t.fade_in = fade_in;
    t.delay = delay;
    t.stay = stay;
    t.priority = priority;
    t.curve = 0;
    ctx.r3 = ut::kDisplayItemSet;
    ctx.r4 = ut::display_item_address(i);
    ctx.r5 = ut::kDisplayItemTemplate;
    sub_824DABF0(ctx, base);
  }
  void frame() { sub_824DA5C0(ctx, base); }
  std::vector<std::pair<uint32_t, float>> steps;
};

TEST_F(DisplayItemCycleTest, DelayDecidesTheFirstPhase) {
  start(0, 3, 4, 0, 1);
  EXPECT_EQ(item(0).phase.get(), ut::kItemFadeIn);
  // A delay of 3 starts with the counter at 1, so two frames bring it to 3 and the third frame
  // changes the phase. The fade in then begins with its own counter at 1 again.
  start(1, 3, 4, 3, 1);
  EXPECT_EQ(item(1).phase.get(), ut::kItemDelay);
  EXPECT_EQ(item(1).counter.get(), 1);
  frame();  // counter 1 -> 2
  frame();  // counter 2 -> 3
  EXPECT_EQ(item(1).phase.get(), ut::kItemDelay);
  frame();  // reached 3
  EXPECT_EQ(item(1).phase.get(), ut::kItemFadeIn);
  EXPECT_EQ(item(1).counter.get(), 1);
}

// A length of 0 leaves nothing to divide by, so the single step gets progress 1 and the phase ends
// in the same frame. Without the stay flag a kind 3 item goes idle; with it the item holds, and
// the length of -1 marks a phase without an end.
TEST_F(DisplayItemCycleTest, ZeroFadeInStepsAtFullProgressAndEndsAtOnce) {
  start(2, 3, 0, 0, 0);
  frame();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].first, ut::display_item_address(2));
  EXPECT_EQ(steps[0].second, 1.0f);
  EXPECT_EQ(item(2).phase.get(), ut::kItemIdle);
  // With the stay flag it holds instead, stepping at full progress.
  start(2, 3, 0, 0, 1);
  frame();
  EXPECT_EQ(item(2).phase.get(), ut::kItemHold);
  EXPECT_EQ(item(2).length.get(), -1);
}

// The switch is cleared only when both conditions are met: the item is of kind 3 and the set's
// word is not 0. The other two cases each break one condition and must leave the switch at 1.
TEST_F(DisplayItemCycleTest, EndOfAKindThreeFadeInClearsTheEffectSwitchWhenTheSetAsks) {
  struct Case {
    uint8_t kind;
    uint32_t set_word, switch_after;
  } cases[] = {{3, 1, 0}, {3, 0, 1}, {2, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << " word " << c.set_word);
    start(0, c.kind, 0, 0, 1);
    // The word and the switch are written after the start, so that anything the start does to them
    // cannot decide the result.
    ut::display_item_set(base).kind3_word = c.set_word;
    put_u32(ut::kEffectSwitch, 1);
    frame();  // a fade in of length 0 ends at once
    EXPECT_EQ(item(0).phase.get(), ut::kItemHold);
    EXPECT_EQ(u32(ut::kEffectSwitch), c.switch_after);
  }
}

// Kind 2 without the stay flag does not go idle after its fade in but moves on to a fade out of 15
// frames. The first two steps belong to the fade in, at 1/2 and 2/2, so steps[2] is the first of
// the fade out: 1 - (1/15)^3 = 1 - 1/3375.
TEST_F(DisplayItemCycleTest, LinearFadeInThenKindTwoFadesItselfOutOverFifteenFrames) {
  start(1, 2, 2, 0, 0);
  frame();  // counter 1 of 2
  frame();  // counter 2: the fade in ends
  EXPECT_EQ(item(1).phase.get(), ut::kItemFadeOut);
  EXPECT_EQ(item(1).length.get(), 15);
  EXPECT_EQ(item(1).curve.get(), 1u);
  EXPECT_EQ(item(1).counter.get(), 1);
  auto& set = ut::display_item_set(base);
  set.kind2_finished = 0;
  set.kind2_word = 7;
  // Counters 1 to 14 keep the item fading. The fifteenth frame steps at 15/15, makes the item
  // idle, reports the finish and clears the set's word.
  for (int f = 0; f < 14; ++f) frame();
  EXPECT_EQ(item(1).phase.get(), ut::kItemFadeOut);
  frame();
  EXPECT_EQ(item(1).phase.get(), ut::kItemIdle);
  EXPECT_EQ(set.kind2_finished, 1);
  EXPECT_EQ(set.kind2_word.get(), 0u);
  // The fade-out steps ran on the cubic curve from 1 towards 0.
  ASSERT_GE(steps.size(), 3u);
  EXPECT_FLOAT_EQ(steps[steps.size() - 1].second, 0.0f);
  EXPECT_FLOAT_EQ(steps[2].second, 1.0f - 1.0f / 3375.0f);
}

// Items 1 and 2 share priority 5 and are stepped in index order, then item 3 with priority 3 and
// item 0 with 1.
TEST_F(DisplayItemCycleTest, ItemsStepInFallingPriorityAndPauseHoldsTheCounter) {
  start(0, 3, 9, 0, 1, 1);
  start(1, 3, 9, 0, 1, 5);
  start(2, 3, 9, 0, 1, 5);
  start(3, 3, 9, 0, 1, 3);
  // A paused item is still stepped and drawn upon in order, but its counter stands still while the
  // pause runs down by one each frame. A suspended item, below, gets no step at all and keeps the
  // counter of 2 it had reached.
  item(3).pause = 2;
  frame();
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].first, ut::display_item_address(1));
  EXPECT_EQ(steps[1].first, ut::display_item_address(2));
  EXPECT_EQ(steps[2].first, ut::display_item_address(3));
  EXPECT_EQ(steps[3].first, ut::display_item_address(0));
  EXPECT_EQ(item(3).counter.get(), 1);
  EXPECT_EQ(item(3).pause.get(), 1);
  item(2).suspended = 1;
  steps.clear();
  frame();
  EXPECT_EQ(steps.size(), 3u);
  EXPECT_EQ(item(2).counter.get(), 2);
}

// Asking for a fade out does nothing to an idle item. On a running one, a length of 0 stops it at
// once and clears the set's colour, while a length of 6 starts a fade-out phase of 6 frames.
TEST_F(DisplayItemCycleTest, FadeOutAndStopAndQueries) {
  auto& set = ut::display_item_set(base);
  ctx.r3 = 0;
  ctx.r4 = 5;
  sub_824DA6D8(ctx, base);  // idle: nothing
  EXPECT_EQ(item(0).phase.get(), ut::kItemIdle);
  sub_824DA8B0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  start(0, 3, 4, 0, 1);
  set.colour = 0x80112233;
  // The query returns the top byte of the set's colour, its alpha: 0x80 from 0x80112233.
  sub_824DA790(ctx, base);
  EXPECT_EQ(ctx.r3, 0x80u);
  sub_824DA8B0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_824DA6D8(ctx, base);
  EXPECT_EQ(item(0).phase.get(), ut::kItemIdle);
  EXPECT_EQ(set.colour.get(), 0u);
  start(3, 3, 4, 0, 1);
  ctx.r3 = 3;
  ctx.r4 = 6;
  sub_824DA6D8(ctx, base);
  EXPECT_EQ(u32(ut::kEffectSwitch), 1u);
  EXPECT_EQ(item(3).phase.get(), ut::kItemFadeOut);
  EXPECT_EQ(item(3).length.get(), 6);
}

// One colour choice: mode, white and b go into the template, while running, set_end and set_colour
// are the set's state before the call. The want fields are what the set must hold afterwards.
struct ColourFadeCase {
  const char* name;
  uint8_t mode, white, running;
  uint32_t set_end, set_colour, b;
  uint8_t want_mode;
  uint32_t want_start, want_end;
};

class DisplayItemColourFadeTest : public GameTest,
                                  public ::testing::WithParamInterface<ColourFadeCase> {};

TEST_P(DisplayItemColourFadeTest, ChoosesStartAndEndColours) {
  const auto& c = GetParam();
  auto& set = ut::display_item_set(base);
  set.running = c.running;
  set.end_colour = c.set_end;
  set.colour = c.set_colour;
  auto& t = guest::at<ut::DisplayItemTemplate>(base, ut::kDisplayItemTemplate);
  t.fade_mode = c.mode;
  t.white = c.white;
  // The same in every case, so a start colour of 0x11223344 shows that the template's own colour
  // was taken.
  t.colour_a = 0x11223344;
  t.colour_b = c.b;
  t.running = 0;
  ctx.r3 = ut::kDisplayItemSet;
  ctx.r4 = ut::display_item_address(0);
  ctx.r5 = ut::kDisplayItemTemplate;
  sub_824DAD50(ctx, base);
  EXPECT_EQ(set.mode, c.want_mode);
  EXPECT_EQ(set.start_colour.get(), c.want_start);
  EXPECT_EQ(set.end_colour.get(), c.want_end);
}

// In the first two cases only the alpha moves, on black or on white. Mode 0x11 starts from the
// set's current colour, and 0x20 takes both template colours. In the last case a running set whose
// end colour equals the requested one goes on from its current 0x80FFFFFF to clear white, and its
// mode becomes 0x21.
INSTANTIATE_TEST_SUITE_P(
    Modes, DisplayItemColourFadeTest,
    ::testing::Values(
        ColourFadeCase{"BlackIn", 0x00, 0, 0, 0, 0, 0, 0x00, 0x00000000, 0xFF000000},
        ColourFadeCase{"WhiteOut", 0x01, 1, 0, 0, 0, 0, 0x01, 0xFFFFFFFF, 0x00FFFFFF},
        ColourFadeCase{"FromCurrent", 0x11, 0, 0, 0, 0x7F000000, 0, 0x11, 0x7F000000, 0},
        ColourFadeCase{"Given", 0x20, 0, 0, 0, 0, 0xAABBCCDD, 0x20, 0x11223344, 0xAABBCCDD},
        ColourFadeCase{"ContinueWhite", 0x20, 0, 1, 0xFFFFFFFF, 0x80FFFFFF, 0xFFFFFFFF, 0x21,
                       0x80FFFFFF, 0x00FFFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

// The gate lets the creation run once: it is cleared on the way, so the second call adds no
// texture. The copy takes its size from the two screen size words, and each item's kind is reset
// to its own index.
TEST_F(DisplayItemCycleTest, CreationMakesTheScreenCopyAndResets) {
  put_u32(ut::kDisplayGate, 1);
  put_u32(0x83DC8680, 1280);
  put_u32(0x83DC8684, 720);
  sub_824DA3C8(ctx, base);
  const auto calls = platform::d3d::CallLog().records("CreateTexture");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], 1280u);
  EXPECT_EQ(calls[0].args[5], 0x28280106u);
  auto& set = ut::display_item_set(base);
  EXPECT_NE(set.copy_texture.get(), 0u);
  EXPECT_EQ(set.copy_width.get(), 1280);
  EXPECT_EQ(u32(ut::kDisplayGate), 0u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(item(i).kind, i);
  sub_824DA3C8(ctx, base);  // the gate is closed now
  EXPECT_EQ(platform::d3d::CallLog().records("CreateTexture").size(), 1u);
}

TEST_F(DisplayItemCycleTest, KindOneCapturesTheFrameIntoTheScreenCopy) {
  auto& set = ut::display_item_set(base);
  set.flags = 3;
  start(1, 1, 5, 0, 1);  // no capture asked for: the copy flag follows bit 0
  EXPECT_TRUE(platform::d3d::CallLog().records("Resolve").empty());
  EXPECT_EQ(set.copy_flag, 1);
  EXPECT_EQ(item(1).counter.get(), 0);
  // Kind 1 counts from 0, so a fade in of 5 frames is stored as a last counter value of 4.
  EXPECT_EQ(item(1).length.get(), 4);
  set.capture = 1;
  // Distinct marker values for the texture and the two words below show that each Resolve argument
  // is taken from its own place.
  set.copy_texture = 0x83E00400;
  put_u32(0x83DC4EE8 + 72, 0x83E00800);
  put_u32(0x83DC4EE8 + 1256, 9);
  start(1, 1, 0, 0, 1);
  const auto resolves = platform::d3d::CallLog().records("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolves[0].args[0], 0x83E00800u);
  EXPECT_EQ(resolves[0].args[3], 0x83E00400u);
  EXPECT_EQ(resolves[0].args[9], 9u);
  EXPECT_EQ(set.copy_flag, 0);
  EXPECT_EQ(item(1).length.get(), 0);  // 0 - 1 is held at 0
}

// Each routine takes a step in r3, a length in r4 and a pair of end values at r5. The byte curve
// gives 10 + 240 x 1/2 = 130, and a step past the length counts as the length.
TEST_F(DisplayItemCycleTest, CurvesClampAndRound) {
  put_bytes(0x83E00000, {10, 250});
  ctx.r3 = 1, ctx.r4 = 2, ctx.r5 = 0x83E00000;
  sub_824DA1C0(ctx, base);
  EXPECT_EQ(ctx.r3, 130u);
  ctx.r3 = 5, ctx.r4 = 2, ctx.r5 = 0x83E00000;  // clamped at the upper bound
  sub_824DA1C0(ctx, base);
  EXPECT_EQ(ctx.r3, 250u);
  put_u16(0x83E00010, static_cast<uint16_t>(-10));
  put_u16(0x83E00012, 10);
  ctx.r3 = 1, ctx.r4 = 4, ctx.r5 = 0x83E00010;  // -5 rounds away to -5.5 -> -5
  sub_824DA288(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), -5);
  // At half way the first curve has covered (1/2)^3 of the range, 8 x 1/8 = 1, and the second has
  // covered the other seven eighths, which is 7.
  put_f32(0x83E00020, 0.0f);
  put_f32(0x83E00024, 8.0f);
  ctx.r3 = 1, ctx.r4 = 2, ctx.r5 = 0x83E00020;
  sub_824DA358(ctx, base);
  EXPECT_FLOAT_EQ(ctx.f1, 1.0f);
  ctx.r3 = 1, ctx.r4 = 2, ctx.r5 = 0x83E00020;
  sub_824D8738(ctx, base);
  EXPECT_FLOAT_EQ(ctx.f1, 7.0f);
}

}  // namespace
}  // namespace velra::test
