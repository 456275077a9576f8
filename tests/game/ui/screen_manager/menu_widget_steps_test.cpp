// The four-child step group, the ease-out curve and the viewport setters.
#include <vector>

#include "game_test.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {
namespace {

using namespace game::screens;

// Calls guest routines through the PPC registers and guest memory, then checks the returned
// register and the memory they changed. The step group runs on one group object and four children
// laid end to end; the routines in their tables are fakes that log each call and keep the
// requested state, so one step leads into the next. The ease-out and viewport tests write the
// float constants they depend on into guest memory before the call.
constexpr uint32_t kGroup = 0x83E23000;   // group + four children, 16 bytes each
constexpr uint32_t kTables = 0x83E23100;  // routine table of object n at +0x20 n
constexpr uint32_t kCode = 0x82510000;

// Object 0 is the group and objects 1 to 4 are its children. In each, +0 points to the routine
// table, +8 holds the state and +12 the argument; the trigger byte at +4 is set on the group only.
class StepGroupWidgetTest : public GameTest {
 protected:
  // Every object gets its own table: slot +4 stores the requested state and
  // logs it, slot +12 logs the step.
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t n = 0; n < 5; ++n) {
      const uint32_t object = kGroup + 16 * n;
      const uint32_t table = kTables + 0x20 * n;
      put_u32(object, table);
      put_u32(table + 4, kCode + 0x10 * n);
      put_u32(table + 12, kCode + 0x10 * n + 8);
      fake(kCode + 0x10 * n, [this, n](PPCContext& c, uint8_t* b) {
        requests.push_back({n, guest::r32(c.r4)});
        // The next step chooses its branch from +8, so the requested state must be kept here for
        // the group to move on.
        guest::store_u32(b, guest::r32(c.r3) + 8, guest::r32(c.r4));
      });
      fake(kCode + 0x10 * n + 8, [this, n](PPCContext&, uint8_t*) { steps.push_back(n); });
    }
  }
  uint32_t step() {
    ctx.r3 = kGroup;
    sub_82599060(ctx, base);
    return guest::r32(ctx.r3);
  }
  void state(uint32_t n, uint32_t value) { put_u32(kGroup + 16 * n + 8, value); }

  std::vector<std::pair<uint32_t, uint32_t>> requests;  // object, requested state
  std::vector<uint32_t> steps;
};

// Two steps take a triggered group from state 0 to 3 by way of state 1 for a zero argument or 2
// for a nonzero one. Argument 5 therefore logs {0, 2} and {0, 3}, and ends up at +12 of all four
// children.
TEST_F(StepGroupWidgetTest, StartingHandsTheArgumentToTheChildren) {
  for (uint32_t argument : {0u, 5u}) {
    state(0, 0);
    put_u32(kGroup + 12, argument);
    put_u8(kGroup + 4, 1);
    requests.clear();
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(u8(kGroup + 4), 0);
    EXPECT_EQ(step(), 1u);
    const uint32_t first = argument != 0 ? 2 : 1;
    EXPECT_EQ(requests, (std::vector<std::pair<uint32_t, uint32_t>>{{0, first}, {0, 3}}));
    for (uint32_t n = 1; n <= 4; ++n) EXPECT_EQ(u32(kGroup + 16 * n + 12), argument);
  }
}

TEST_F(StepGroupWidgetTest, RunningStartsWaitingChildrenAndEndsWhenAllFinish) {
  state(0, 3);
  for (uint32_t n = 1; n <= 4; ++n) state(n, 2);
  EXPECT_EQ(step(), 0u);
  // Children 1 and 3 are started; all four are stepped in order.
  EXPECT_EQ(requests, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 3}, {3, 3}}));
  EXPECT_EQ(steps, (std::vector<uint32_t>{1, 2, 3, 4}));

  requests.clear();
  // State 9 counts as finished. Child 4 at 8 is enough to hold the group in state 3 without a
  // request; once it reaches 9 as well, the group asks for state 4.
  state(1, 9);
  state(2, 9);
  state(3, 9);
  state(4, 8);
  EXPECT_EQ(step(), 0u);
  EXPECT_TRUE(requests.empty());
  state(4, 9);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(requests, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 4}}));

  requests.clear();
  // The return value lags the request: the step that asks for 5 still returns 0, and 2 comes only
  // from a step that starts in state 5.
  EXPECT_EQ(step(), 0u);  // 4 asks for 5
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(step(), 2u);  // finished stays finished
  EXPECT_EQ(requests, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 5}}));

  // A state above 5 touches nothing, the trigger byte included.
  state(0, 6);
  put_u8(kGroup + 4, 1);
  steps.clear();
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(u8(kGroup + 4), 1);
  EXPECT_TRUE(steps.empty());
}

class EaseOutCurveTest : public GameTest {
 protected:
  static constexpr uint32_t kPair = 0x83E23400;
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kFadeLow, 0.0f);
    put_f32(kFadeHigh, 1.0f);
  }
  float ease(int32_t frame, int32_t duration, float a, float b) {
    put_f32(kPair, a);
    put_f32(kPair + 4, b);
    // Frames can be negative, so they are sign-extended to fill the 64-bit register.
    ctx.r3 = guest::sign_extend(frame);
    ctx.r4 = guest::sign_extend(duration);
    ctx.r5 = kPair;
    sub_8259A8A8(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(EaseOutCurveTest, RunsFastFirstAndClampsOutsideTheDuration) {
  struct Case {
    int32_t frame, duration;
    float a, b, expected;
  };
  // The quotient is limited to 0..1 before the curve applies: 20/8 counts as 1 and gives b, -3/8
  // counts as 0 and gives a. A zero duration follows the same path, with 5/0 ending at b and -5/0
  // at a.
  const Case cases[] = {
      {0, 8, 2, 10, 2},   {8, 8, 2, 10, 10}, {4, 8, 2, 10, 8},  // half: a + 0.75 (b - a)
      {20, 8, 2, 10, 10}, {-3, 8, 2, 10, 2}, {4, 8, 10, 2, 4},  // downwards
      {5, 0, 2, 10, 10},  {-5, 0, 2, 10, 2},                    // infinite quotients
  };
  for (const Case& c : cases)
    EXPECT_EQ(ease(c.frame, c.duration, c.a, c.b), c.expected) << c.frame << "/" << c.duration;

  // A third of the way, with both products fused.
  const float t = 1.0f / 3.0f;
  const float u = 1.0f - t;
  // This is 1 - u * u with a single rounding; u = 2/3 gives about 5/9 and a result near 4.1. The
  // comparison is exact, so a separate multiply and add could miss it by the last bit.
  const float k = -guest::fma(u, u, -1.0f);
  EXPECT_EQ(ease(1, 3, 0.1f, 7.3f), guest::fma(7.3f - 0.1f, k, 0.1f));
}

class ViewportSetterTest : public GameTest {
 protected:
  static constexpr uint32_t kRenderContext = 0x83DC4EE8;
};

// The viewport block starts at context +16: x, y, width and height as integers, then the two depth
// floats. The device call gets the pointer stored at +72 and the address of that block, not a
// copy.
TEST_F(ViewportSetterTest, PixelAndLayoutRectanglesReachTheContextAndTheDevice) {
  put_f32(kFadeLow, 0.0f);
  put_f32(kFadeHigh, 1.0f);
  put_u32(kRenderContext + 72, 0x83E23800);
  ctx.r3 = 0;
  ctx.r4 = 0;
  ctx.r5 = 1280;
  ctx.r6 = 720;
  sub_8259A9C8(ctx, base);
  EXPECT_EQ(u32(kRenderContext + 16), 0u);
  EXPECT_EQ(u32(kRenderContext + 24), 1280u);
  EXPECT_EQ(u32(kRenderContext + 28), 720u);
  EXPECT_EQ(f32(kRenderContext + 32), 0.0f);
  EXPECT_EQ(f32(kRenderContext + 36), 1.0f);
  const auto calls = platform::d3d::CallLog().records("SetViewport");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], 0x83E23800u);
  EXPECT_EQ(calls[0].args[1], kRenderContext + 16);

  // Layout units: scale 2, offset 0.5, factor 1; fractions are cut toward zero.
  constexpr uint32_t kRect = 0x83E23900;
  // Each value becomes value * 2 + 0.5, so 100 gives 200.5 and is stored as 200. The negative
  // entry tells cutting from rounding down, which would give -3, and 3e9 becomes 6e9, beyond a
  // signed 32-bit integer.
  put_f32(0x821CE7D4, 2.0f);
  put_f32(0x821CE610, 0.5f);
  put_f32(0x82064494, 1.0f);
  put_f32(kRect, 1.2f);       // 2.9 -> 2
  put_f32(kRect + 4, -1.7f);  // -2.9 -> -2
  put_f32(kRect + 8, 100.0f);
  put_f32(kRect + 12, 3e9f);  // saturates
  ctx.r3 = kRect;
  sub_8259A920(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(u32(kRenderContext + 16)), 2);
  EXPECT_EQ(static_cast<int32_t>(u32(kRenderContext + 20)), -2);
  EXPECT_EQ(static_cast<int32_t>(u32(kRenderContext + 24)), 200);
  EXPECT_EQ(u32(kRenderContext + 28), 0x7FFFFFFFu);
}

}  // namespace
}  // namespace velra::test
