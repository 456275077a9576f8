// Transition waits on the text-channel element: the handler that waits for
// level 255, and the show, refresh, open and close animations with the waits
// they add.
#include "game_test.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {
namespace {

using namespace game::screens;

constexpr uint32_t kTemplate = 0x833BC6C0;
constexpr uint32_t kText = 0x833BC728;  // also the set's colour word: its first byte is the level
constexpr uint32_t kRunning = 0x833BC72D;  // 0: the level is the colour's first byte
constexpr uint32_t kState = 0x833BC7B0;
constexpr uint32_t kShownValue = 0x83DC8A98;
constexpr uint32_t kElementShown = 0x8259BFE0;

class TransitionWaitTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82003290, 2.0f);   // K1
    put_f32(0x821E277C, 0.25f);  // K2
    put_f32(0x821E2790, 0.1f);   // K3
    put_u32(kShownValue, 0xABCD);
  }
  // Channel shown at `level` (state 2, not running), or closed (state 4).
  void channel(uint32_t level, uint32_t state = 2) {
    put_u32(kState, state);
    put_u8(kRunning, 0);
    put_u32(kText, (level << 24) | 0x10);
  }
  struct Template {
    uint8_t variant, style;
    uint16_t frames;
    uint32_t start, end;
  };
  Template shown() const {
    return {u8(kTemplate + 1), u8(kTemplate + 16), u16(kTemplate + 8), u32(kTemplate + 20),
            u32(kTemplate + 24)};
  }
  void expect_fixed_fields() const {
    EXPECT_EQ(u8(kTemplate), 0);
    EXPECT_EQ(u8(kTemplate + 2), 0);
    EXPECT_EQ(u8(kTemplate + 3), 1);
    EXPECT_EQ(u32(kTemplate + 4), 1u);
    EXPECT_EQ(u16(kTemplate + 10), 0);
    EXPECT_EQ(u8(kTemplate + 17), 0);
    EXPECT_EQ(u8(kTemplate + 28), 0);
  }
  uint32_t shown_handler() {
    ctx.r3 = 0;
    sub_8259BFE0(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(TransitionWaitTest, HandlerWaitsForTheFullLevel) {
  channel(254);
  EXPECT_EQ(shown_handler(), 0u);
  channel(255);
  EXPECT_EQ(shown_handler(), 1u);
  channel(255, 4);  // a closed channel is at level 0
  EXPECT_EQ(shown_handler(), 0u);
}

TEST_F(TransitionWaitTest, ShowStartsFromTheCurrentLevelAndWaits) {
  channel(0x40);
  sub_8259FE68(ctx, base);
  expect_fixed_fields();
  const Template t = shown();
  EXPECT_EQ(t.variant, 1);
  EXPECT_EQ(t.style, 34);
  EXPECT_EQ(t.frames, 30);
  EXPECT_EQ(t.start, 0x40u);
  EXPECT_EQ(t.end, 255u);
  const ScreenManager& m = manager(base);
  EXPECT_EQ(m.wait_count.get(), 1u);
  EXPECT_EQ(m.wait_handler[0].get(), kElementShown);
  EXPECT_EQ(m.wait_argument[0].get(), 0u);
  EXPECT_EQ(m.wait_bits.get() & kWaitHandlers, kWaitHandlers);
}

TEST_F(TransitionWaitTest, RefreshClosesAnEmptyElementOrRestartsIt) {
  // Level 0 on a closed channel: nothing at all.
  channel(0, 4);
  put_u8(0x833BC724, 1);
  sub_8259FCA8(ctx, base);
  EXPECT_EQ(u32(kState), 4u);
  EXPECT_EQ(u8(kTemplate + 1), 0);

  // Level 0 on an open channel that holds something: the channel stops.
  channel(0, 2);
  sub_8259FCA8(ctx, base);
  EXPECT_EQ(u32(kState), 4u);
  EXPECT_EQ(u8(kTemplate + 1), 0);

  // Level 100: variant 1, style 17 over 100 x 2 x 0.25 frames, values kept.
  channel(100);
  put_u32(kTemplate + 20, 0x77);
  put_u32(kTemplate + 24, 0x88);
  sub_8259FCA8(ctx, base);
  expect_fixed_fields();
  const Template t = shown();
  EXPECT_EQ(t.variant, 1);
  EXPECT_EQ(t.style, 17);
  EXPECT_EQ(t.frames, 50);
  EXPECT_EQ(t.start, 0x77u);
  EXPECT_EQ(t.end, 0x88u);
}

TEST_F(TransitionWaitTest, OpenAndCloseByScreen) {
  struct Case {
    int8_t current;
    uint8_t next;
    bool close_acts;
    uint8_t open_variant, open_style, close_variant;
  };
  const Case cases[] = {
      {4, 1, true, 2, 33, 2},  {5, 0, true, 2, 33, 2},    {1, 4, true, 8, 34, 9},
      {0, 2, false, 8, 34, 0}, {1, 255, false, 8, 34, 0},
  };
  for (const Case& c : cases) {
    ScreenManager& m = manager(base);
    m.current = c.current;
    m.next = c.next;
    m.wait_count = 0;
    channel(100);
    put_bytes(kTemplate, std::vector<uint8_t>(32, 0).data(), 32);
    ctx.r3 = kScreenManager;
    sub_825A2B60(ctx, base);
    expect_fixed_fields();
    Template t = shown();
    EXPECT_EQ(t.variant, c.open_variant) << int{c.current};
    EXPECT_EQ(t.style, c.open_style);
    EXPECT_EQ(t.frames, 20);  // 100 x 2 x 0.1
    EXPECT_EQ(t.start, (100u << 24) | 0x10);
    EXPECT_EQ(t.end, c.open_variant == 2 ? 0u : 0xABCDu);

    put_bytes(kTemplate, std::vector<uint8_t>(32, 0).data(), 32);
    channel(100, 4);
    ctx.r3 = kScreenManager;
    sub_825A2C80(ctx, base);
    t = shown();
    if (!c.close_acts) {
      EXPECT_EQ(t.variant, 0) << int{c.current};
      EXPECT_EQ(m.wait_count.get(), 0u);
      continue;
    }
    EXPECT_EQ(t.variant, c.close_variant) << int{c.current};
    EXPECT_EQ(t.style, 34);
    EXPECT_EQ(t.frames, 15);
    EXPECT_EQ(t.start, 0u);  // closed channel
    EXPECT_EQ(t.end, 255u);
    EXPECT_EQ(m.wait_count.get(), 1u);
    EXPECT_EQ(m.wait_handler[0].get(), kElementShown);
  }
}

TEST_F(TransitionWaitTest, OpenAtLevelZeroLastsOneFrameAndAFullListTakesNoWait) {
  manager(base).current = 0;
  channel(0);
  ctx.r3 = kScreenManager;
  sub_825A2B60(ctx, base);
  EXPECT_EQ(shown().frames, 1);

  manager(base).wait_count = 4;
  manager(base).current = 4;
  ctx.r3 = kScreenManager;
  sub_825A2C80(ctx, base);
  EXPECT_EQ(shown().variant, 2);
  EXPECT_EQ(manager(base).wait_count.get(), 4u);
  EXPECT_EQ(manager(base).wait_handler[0].get(), 0u);
}

}  // namespace
}  // namespace velra::test
