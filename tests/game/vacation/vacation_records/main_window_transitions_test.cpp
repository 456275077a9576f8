// Main vacation window transitions: the openers' set-up of the window and of
// the rectangles, the per-frame step of each transition mode with its
// opacities, the pulse and its end step, and the window that is not bound.
#include "records_fixture.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/vacation_menu_window.h"

namespace velra::test {
namespace {

using game::ui::UiWindow;
using game::vacation::VacationMenuWindow;

// Slot 18's byte in the slot map at 0x833B9358, holding the id of the window bound to that slot.
// Id 7 puts the window's 20-byte entry 140 bytes into the window table.
constexpr uint32_t kSlot18 = 0x833B936A;
constexpr uint8_t kId = 7;
constexpr uint32_t kWindow = 0x833B8E08 + 20 * kId;
constexpr uint32_t kMenu = 0x839757A8;
constexpr uint32_t kCurrent = 0x82E54014;
constexpr uint32_t kRest[4] = {0x823EB8D8, 0x823EB8D4, 0x821CE340, 0x823EB8D0};
constexpr uint32_t kOpen[4] = {0x83986CC4, 0x83986CC8, 0x83DA3514, 0x83DA3510};
constexpr float kRestValues[4] = {40.0f, 60.0f, 300.0f, 200.0f};
constexpr float kOpenValues[4] = {10.0f, 20.0f, 900.0f, 500.0f};

class VacMainWindowTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    put_f32(0x823E9434, 0.0f);  // the interpolation's clamps and rounding offset
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    for (int i = 0; i < 4; ++i) {
      put_f32(kRest[i], kRestValues[i]);
      put_f32(kOpen[i], kOpenValues[i]);
      // Neither the rest nor the open rectangle holds these values, so a check can tell whether a
      // routine started from the current rectangle or overwrote it.
      put_f32(kCurrent + 4 * i, 100.0f + i);
    }
    put_u8(kSlot18, kId);
    // The record starts as 0xEE throughout, so a field that an opener leaves unset shows up in the
    // checks. The pulse is then put in idle mode 2, which the frame step leaves alone.
    for (uint32_t i = 0; i < sizeof(VacationMenuWindow); ++i) put_u8(kMenu + i, 0xEE);
    menu().pulse_mode = 2;
  }
  VacationMenuWindow& menu() { return guest::at<VacationMenuWindow>(base, kMenu); }
  UiWindow& window() { return guest::at<UiWindow>(base, kWindow); }
  // The length is passed signed but stored in an unsigned field: -1, used for an open window, is
  // kept as 0xFFFF and acts as -1 only if the step reads it back signed.
  void set_window(uint32_t state, int32_t counter, int16_t frames) {
    window().state = state;
    window().counter = counter;
    window().frames = static_cast<uint16_t>(frames);
  }
  int32_t frame() { return call(sub_826C5D10, kWindow, kMenu); }
  void expect_rect(uint32_t at, const float (&v)[4]) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f32(at + 4 * i), v[i]) << std::hex << at << " " << i;
  }
  void expect_rects(const float (&start)[4], const float (&end)[4]) {
    expect_rect(kMenu, start);
    expect_rect(kMenu + 16, end);
  }
  static constexpr float kCurrentValues[4] = {100.0f, 101.0f, 102.0f, 103.0f};
  // The current rectangle at the clamped ratio counter / frames between the
  // menu's start and end rectangles.
  void expect_moved(int32_t counter, int16_t frames) {
    // With counter 3 and length -1 the ratio is -3, clamped to 0, so the rectangle stands at its
    // start; 9 of 8 gives 1.125, clamped to 1, which is its end.
    float t = static_cast<float>(counter) / static_cast<float>(frames);
    t = t > 1.0f ? 1.0f : (t < 0.0f ? 0.0f : t);
    for (int i = 0; i < 4; ++i) {
      const float from = f32(kMenu + 4 * i), to = f32(kMenu + 16 + 4 * i);
      // The comparison is exact, so the expected value needs the single rounding of a fused
      // multiply-add; a separate product and sum could differ in the last bit.
      EXPECT_EQ(f32(kCurrent + 4 * i), guest::fma(to - from, t, from)) << i;
    }
  }
};

TEST_F(VacMainWindowTest, OpenAtOnceFadesInOverEightFramesAtRest) {
  set_window(5, 40, 20);
  EXPECT_EQ(call(sub_826C5A80), 1);
  EXPECT_EQ(window().state.get(), 1u);
  EXPECT_EQ(window().counter.get(), 1);
  EXPECT_EQ(window().frames.get(), 8u);
  EXPECT_EQ(menu().transition_mode, 0);
  expect_rects(kRestValues, kRestValues);
  expect_rect(kCurrent, kRestValues);
  EXPECT_EQ(menu().opacity1, 0);
  EXPECT_EQ(menu().opacity2, 0);
  EXPECT_EQ(menu().opacity2_start, 0);
  EXPECT_EQ(menu().opacity2_end, 255);

  // The window manager counts the fade; both opacities follow it (rounded
  // to nearest), then stand at 255 once the window is open.
  struct Step {
    int32_t counter;
    int16_t frames;
    uint8_t opacity, mode;
  } steps[] = {{1, 8, 32, 0}, {4, 8, 128, 0}, {7, 8, 223, 0}, {8, 8, 255, 0}, {9, -1, 255, 4}};
  // The opacity is 255 * counter / 8 plus 0.5, cut to a whole number: 1 of 8 gives 31.875 and so
  // 32, 7 of 8 gives 223.125 and so 223. Mode 0 still holds at the eighth count and turns to 4
  // only with window state 2.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.counter);
    set_window(s.frames < 0 ? 2 : 1, s.counter, s.frames);
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(menu().opacity1, s.opacity);
    EXPECT_EQ(menu().opacity2, s.opacity);
    EXPECT_EQ(menu().transition_mode, s.mode);
  }
  expect_rect(kCurrent, kRestValues);  // the fade-in holds the rectangle
}

TEST_F(VacMainWindowTest, BackToRestRestartsARunningFadeWithItsLength) {
  // Only a window still opening (state 1) passes its counter on as the new length: 5 frames in,
  // the way back takes 5 frames. The other states get 8 whatever their counter, and none keeps the
  // old length of 20.
  struct Case {
    uint32_t state;
    int32_t counter;
    uint16_t frames;
  } cases[] = {{1, 5, 5}, {2, 30, 8}, {4, 3, 8}, {0, 12, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    set_window(c.state, c.counter, 20);
    menu().opacity2 = 77;
    EXPECT_EQ(call(sub_826C5BD0), 1);
    EXPECT_EQ(window().frames.get(), c.frames);
    EXPECT_EQ(window().counter.get(), 1);
    EXPECT_EQ(window().state.get(), 1u);
    EXPECT_EQ(menu().transition_mode, 3);
    EXPECT_EQ(menu().opacity1, 255);
    EXPECT_EQ(menu().opacity2_start, 77) << "the second opacity goes on from where it is";
    EXPECT_EQ(menu().opacity2_end, 255);
    expect_rects(kCurrentValues, kRestValues);
  }
}

TEST_F(VacMainWindowTest, MovingTransitionsEndWhenTheFadeHasRun) {
  EXPECT_EQ(call(sub_826C5B50, kWindow, kMenu), 1);
  EXPECT_EQ(menu().transition_mode, 2);
  EXPECT_EQ(menu().opacity1, 255);
  EXPECT_EQ(menu().opacity2, 255);
  EXPECT_EQ(menu().opacity2_start, 255);
  EXPECT_EQ(menu().opacity2_end, 0);
  expect_rects(kCurrentValues, kOpenValues);

  // Mode 2 ends in 5 and mode 3 in 4 once the counter has reached the length, so 7 of 8 goes on
  // and 8 of 8 ends. Read as unsigned, the -1 would be 65535 and the last case would not end.
  struct Case {
    uint8_t mode;
    int32_t counter;
    int16_t frames;
    uint8_t after;
  } cases[] = {
      {2, 7, 8, 2}, {2, 8, 8, 5},  {3, 7, 8, 3},
      {3, 9, 8, 4}, {2, 3, -1, 5},  // open window: the signed length -1 is reached at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.counter);
    calls.clear();
    menu().transition_mode = c.mode;
    menu().opacity1 = 9;
    set_window(1, c.counter, c.frames);
    frame();
    EXPECT_EQ(menu().transition_mode, c.after);
    EXPECT_EQ(menu().opacity1, 255);
    expect_moved(c.counter, c.frames);
  }
  // The second opacity falls from 255 to 0 along the fade: 2 of 8 frames.
  menu().opacity2_start = 255;
  menu().opacity2_end = 0;
  set_window(1, 2, 8);
  frame();
  // Three quarters of 255 is 191.25; adding 0.5 and cutting gives 191.
  EXPECT_EQ(menu().opacity2, 191);
}

TEST_F(VacMainWindowTest, CloseFadesOutAtTheRestRectangle) {
  menu().opacity2 = 255;
  EXPECT_EQ(call(sub_826C5CB0, kWindow, kMenu), 1);
  EXPECT_EQ(menu().transition_mode, 1);
  EXPECT_EQ(menu().opacity2_start, 255);
  EXPECT_EQ(menu().opacity2_end, 0);
  expect_rects(kRestValues, kRestValues);
  const struct {
    int32_t counter;
    uint8_t opacity;
  } steps[] = {{2, 191}, {6, 64}, {8, 0}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.counter);
    calls.clear();
    set_window(4, s.counter, 8);
    frame();
    EXPECT_EQ(menu().transition_mode, 1) << "closing has no end of its own";
    EXPECT_EQ(menu().opacity1, s.opacity);
    EXPECT_EQ(menu().opacity2, s.opacity);
    expect_rect(kCurrent, kRestValues);  // moved between two rest rectangles
  }
}

TEST_F(VacMainWindowTest, ModesAboveThreeAreNotStepped) {
  for (uint8_t mode : {4, 5, 6, 200}) {
    SCOPED_TRACE(int(mode));
    calls.clear();
    menu().transition_mode = mode;
    menu().opacity1 = 9;
    // A counter that has reached the length would end modes 2 and 3; here it must change neither
    // the mode, nor the marker 9, nor the rectangle.
    set_window(1, 8, 8);
    frame();
    EXPECT_EQ(menu().transition_mode, mode);
    EXPECT_EQ(menu().opacity1, 9);
    expect_rect(kCurrent, kCurrentValues);  // not moved
  }
}

TEST_F(VacMainWindowTest, PulseReachesItsEndAfterItsStepsAndStopsAfterStepForty) {
  menu().transition_mode = 4;
  menu().pulse_mode = 0;
  menu().pulse_step = 1;
  menu().pulse_steps = 8;
  set_window(2, 50, -1);
  // Frame f plays step f. The value is 255 from step 8 on, but the mode stays 0 until frame 40
  // moves the step to 41; frame 41 then finds the pulse idle and leaves the step there.
  for (uint32_t f = 1; f <= 41; ++f) {
    SCOPED_TRACE(f);
    frame();
    if (f == 1) {
      EXPECT_EQ(menu().pulse_value, 32) << "one eighth of the way";
    }
    if (f >= 8 && f <= 40) {
      EXPECT_EQ(menu().pulse_value, 255);
    }
    EXPECT_EQ(menu().pulse_mode, f < 40 ? 0 : 2) << "idle once +44 steps from 40 to 41";
    EXPECT_EQ(menu().pulse_step.get(), f < 41 ? f + 1 : 41u);
  }
  // Falling: from 255 towards 0.
  menu().pulse_mode = 1;
  menu().pulse_step = 1;
  frame();
  // Seven eighths of 255 is 223.125, so the first falling step shows 223; the length of 8 is still
  // the one set for the rise.
  EXPECT_EQ(menu().pulse_value, 223);
  EXPECT_EQ(menu().pulse_step.get(), 2u);
  // Idle modes are not stepped.
  for (uint8_t mode : {2, 7}) {
    menu().pulse_mode = mode;
    menu().pulse_value = 5;
    frame();
    EXPECT_EQ(menu().pulse_value, 5);
    EXPECT_EQ(menu().pulse_step.get(), 2u);
  }
}

TEST_F(VacMainWindowTest, OpenersLeaveTheWindowTableAloneWithoutABoundWindow) {
  put_u8(kSlot18, 0xFF);
  // Entry 0xFF would lie 5100 bytes past the table's start. The marker bytes there reveal an
  // opener that uses the unbound id as an index, while the menu record must still be set up.
  const uint32_t past = 0x833B8E08 + 20 * 0xFF;
  for (uint32_t i = 0; i < 20; ++i) put_u8(past + i, 0xAB);
  EXPECT_EQ(call(sub_826C5A80), 1);
  EXPECT_EQ(menu().transition_mode, 0);
  expect_rect(kCurrent, kRestValues);
  EXPECT_EQ(call(sub_826C5BD0), 1);
  EXPECT_EQ(menu().transition_mode, 3);
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(u8(past + i), 0xAB) << i;
}

}  // namespace
}  // namespace velra::test
