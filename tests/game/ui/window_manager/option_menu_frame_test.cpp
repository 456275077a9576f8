// The option menus' frame layout per style, the menu step counter, the
// selection highlight and the two-option menu's per-frame step.
#include "option_test_support.h"
#include "ui/window_manager/ui_menu.h"

namespace velra::test {
namespace {

using namespace game::ui;

class MenuFrameLayoutTest : public OptionFixtureBase {
 protected:
  void SetUp() override {
    OptionFixtureBase::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82200DF8, 10.0f);
    put_f32(0x82200DFC, 20.0f);
    put_f32(0x82200E00, 600.0f);
    put_f32(0x82200E04, 400.0f);
    put_f32(0x821E3090, 300.0f);  // frame height of style 9
    put_f32(0x821947B0, 30.0f);
    put_f32(0x823EB9E4, 40.0f);
    put_f32(0x82E719B4, 500.0f);
    put_f32(0x821947A4, 50.0f);
    put_f32(0x823EB8B8, 100.0f);
    put_f32(0x821E277C, 24.0f);
    put_f32(0x821CE354, 6.0f);  // gap between lines
  }
  UiMenuFrame& frame() { return guest::at<UiMenuFrame>(base, kMenuFrame); }
};

TEST_F(MenuFrameLayoutTest, StyleSetsLinesTextAndContentBelowThem) {
  struct Case {
    int32_t style, lines, one_line, two_line;
    float height, content_y, content_height;
  } cases[] = {
      {1, 1, 1257, -2, 400, 130, 284}, {3, 1, 1258, -2, 400, 130, 284},
      {4, 2, -1, 1259, 400, 160, 254}, {6, 2, -1, 1261, 400, 160, 254},
      {7, 1, -1, -2, 400, 130, 284},   {9, 0, -1, -2, 300, 100, 214},
      {12, 0, -1, -2, 400, 100, 314},  {0, 0, -1, -2, 400, 100, 314},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    frame().style = 77;
    frame().one_line_text = -1;
    frame().two_line_text = -2;
    ctx.r3 = kMenuFrame;
    ctx.r4 = static_cast<uint64_t>(c.style);
    sub_824CB2D8(ctx, base);
    EXPECT_EQ(frame().previous_style, 77);
    EXPECT_EQ(frame().style, c.style);
    EXPECT_EQ(frame().line_count, c.lines);
    EXPECT_EQ(frame().one_line_text,
              c.one_line);  // a slot the style does not write keeps its value
    EXPECT_EQ(frame().two_line_text, c.two_line);
    EXPECT_EQ(frame().frame_height, c.height);
    EXPECT_EQ(frame().content_y, c.content_y);
    EXPECT_EQ(frame().content_height, c.content_height);
    EXPECT_EQ(frame().content_x, 30.0f);
    EXPECT_EQ(frame().content_width, 500.0f);
    EXPECT_EQ(frame().header_y, 40.0f);
    EXPECT_EQ(frame().line_height, 24.0f);
  }
}

TEST_F(MenuFrameLayoutTest, CounterStepHoldsTheCounterWithinItsBounds) {
  struct Case {
    int16_t counter, step, want_counter, want_step;
  } cases[] = {{18, 5, 20, 0}, {20, 0, 20, 0}, {3, -3, 0, -3}, {1, -3, 0, 0}, {7, 2, 9, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    put_u16(kMenuCounter, static_cast<uint16_t>(c.counter));
    put_u16(kMenuCounterStep, static_cast<uint16_t>(c.step));
    put_u8(kMenuCounterFlag, 1);
    sub_824CB8B0(ctx, base);
    EXPECT_EQ(static_cast<int16_t>(u16(kMenuCounter)), c.want_counter);
    EXPECT_EQ(static_cast<int16_t>(u16(kMenuCounterStep)), c.want_step);
    EXPECT_EQ(u8(kMenuCounterFlag), 0);
  }
}

TEST_F(MenuFrameLayoutTest, HighlightRestartsOnAKeyChangeAndIdlesWhenAValueStops) {
  put_f32(0x823EB940, 0.5f);   // pulse scale
  put_f32(0x8228A5C0, 0.25f);  // ease
  // The pulse is the triangle wave from 256 to 128 over 60 frames at the old
  // frame counter; with unit shaping the wave is distinct at each frame.
  put_f32(0x821CE7D4, 1.0f);
  put_f32(0x821CE610, 0.0f);
  put_f32(0x82064494, 1.0f);
  const auto wave = [&](uint32_t t) {
    PPCContext w{};
    w.r3 = 256;
    w.r4 = 128;
    w.r5 = t;
    w.r6 = 60;
    sub_824C7508(w, base);
    return static_cast<float>(static_cast<int32_t>(w.r3));
  };
  ASSERT_NE(wave(0), wave(1));
  const uint32_t menu = 0x83E00000;
  auto& h = menu_highlight(base, menu);
  h.key = -1;
  const auto step = [&](int16_t key) {
    ctx.r3 = menu;
    ctx.r4 = guest::sign_extend(key);
    ctx.f1 = 0.5;  // A's target
    ctx.f2 = 1.5;  // A's start, B's target
    ctx.f4 = 1.2;  // B's limit
    sub_824CB920(ctx, base);
  };
  // A: 1.5 -> 1.25 -> 1.0625; B: 1 -> 1.125 -> 1.21875, held at 1.2 and the
  // block goes idle; a third step with the same key only pulses.
  const struct {
    float a, b;
    uint8_t active;
  } want[] = {{1.25f, 1.125f, 1}, {1.0625f, 1.2f, 0}, {1.0625f, 1.2f, 0}};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    step(3);
    EXPECT_EQ(h.key, 3);
    EXPECT_EQ(h.unit, 1.0f);
    EXPECT_EQ(h.frame_counter, i + 1);
    EXPECT_EQ(h.pulse, wave(i) * 0.5f);
    EXPECT_FLOAT_EQ(h.value_a, want[i].a);
    EXPECT_FLOAT_EQ(h.value_b, static_cast<float>(want[i].b));
    EXPECT_EQ(h.active, want[i].active);
  }
  // A new key restarts both values; A not above the unit value stops at it.
  ctx.f1 = 0.0;
  ctx.r3 = menu;
  ctx.r4 = 5;
  ctx.f2 = 1.0;
  ctx.f4 = 9.0;
  sub_824CB920(ctx, base);
  EXPECT_EQ(h.value_a, 1.0f);
  EXPECT_EQ(h.active, 0);
}

TEST_F(MenuFrameLayoutTest, TwoOptionMenuStepsItemsCounterThenHighlight) {
  put_f32(0x821CD7A4, 0.5f);
  put_f32(0x821CE348, 1.5f);
  put_f32(0x8228A5C0, 0.25f);
  const uint32_t item = 0x83E01000;
  put_u16(kPackedMenu, 1);
  put_u32(kPackedMenu + 0x48, item);
  auto& row = guest::at<UiMenuItem>(base, item);
  row.delay = 3;
  row.start_scale = 1.0f;
  row.target_scale = 2.0f;
  row.progress = 0.5f;
  row.step = 0.25f;
  put_u16(kPackedMenu + 0x14, 0xFFFF);
  put_u16(kMenuCounter, 18);
  put_u16(kMenuCounterStep, 5);
  // The delay of 3 counts 2, 1, 0: the interpolation starts on the third frame.
  const float want_scale[] = {0.0f, 0.0f, 1.5f};
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    ctx.r4 = 1;
    sub_824CFA30(ctx, base);
    EXPECT_EQ(row.scale, want_scale[frame]);
  }
  EXPECT_EQ(row.progress, 0.75f);
  EXPECT_EQ(u16(kMenuCounter), 20);
  EXPECT_EQ(u16(kMenuCounterStep), 0);
  // The highlight eased with its targets: A from 1.5 towards 0.5, B towards
  // 1.5 with the limit 1.5.
  const auto& h = menu_highlight(base, kPackedMenu);
  EXPECT_EQ(h.key, 1);
  EXPECT_EQ(h.frame_counter, 3u);
  EXPECT_LT(h.value_a, 1.5f);
  EXPECT_GT(h.value_b, 1.0f);
}

}  // namespace
}  // namespace velra::test
