// Menu timing at 60 Hz: window open and close lengths, screen-transition
// counts and menu repeat counts stretched by their factors, the counter
// alternation table and the popup scan.
#include <vector>

#include "menu_timing.h"
#include "ui/window_manager/window_manager.h"
#include "native60_test.h"

namespace velra::test {
namespace {

using namespace velra::native60;

// The tests read two 16-bit fields of this record: the delay at +12, which holds the pop-in plus
// one, and the length at +14, which holds the pop-out.
constexpr uint32_t kWindow = 0x83A10000;     // a 20-byte window record
constexpr uint32_t kCallbacks = 0x83A10100;  // its callbacks: none, held
constexpr uint32_t kTransitions = 0x833B9474;
constexpr uint32_t kMenuUser = 0x82E2D948;
// Directions held down, as bits: the tests use 1 for up and 4 for left.
constexpr uint32_t kHeldWord = 0x8342050C;
constexpr uint32_t kPressedWord = 0x83420514;

class MenuTimingTest : public Native60Test {
 protected:
  // Half the tick scale turns the stretching on. Tests call it explicitly, because several first
  // check that the hooks leave their values alone at the default scale.
  void sixty_hz() { set_flag("velra_native60_tick_scale", "0.5"); }
  // Opens the window with pop-in r6 and pop-out r5; the record keeps r6 + 1
  // as its delay and r5 as its length.
  std::pair<int, int> open(int64_t in, int64_t out) {
    // Clears the record first, so a field the hook did not write shows up as 0 and not as the
    // result of the case before.
    put_bytes(kWindow, std::vector<uint8_t>(20).data(), 20);
    ctx.r3 = kWindow;
    ctx.r4 = kCallbacks;
    ctx.r5 = static_cast<uint64_t>(out);
    ctx.r6 = static_cast<uint64_t>(in);
    sub_824C4128(ctx, base);
    // Takes the one off again so that cases can be written as lengths. It does not suit a pop-in
    // of 0, where the field itself is 0 and this would give -1.
    return {u16(kWindow + 12) - 1, u16(kWindow + 14)};
  }
};

TEST_F(MenuTimingTest, WindowOpenLengthsByTheTransitionFactor) {
  struct Case {
    const char* factor;
    int64_t in, out;
    int scaled_in, scaled_out;
  };
  // The pop-in is stretched with its extra one: (10 + 1) x 2 - 1 = 21, and (3 + 1) x 1.5 - 1 = 5.
  // The pop-out is stretched alone: 8 x 2 = 16, and 3 x 1.5 = 4.5 rounds to 5. Factors 9, -1 and
  // nan act like 2. Lengths of 9000 are too long and stay as they are, while 8190 still scales.
  const Case cases[] = {
      {"2", 10, 8, 21, 16},          {"9", 10, 8, 21, 16},
      {"-1", 10, 8, 21, 16},         {"nan", 10, 8, 21, 16},
      {"1", 10, 8, 10, 8},           {"1.5", 3, 3, 5, 5},
      {"2", 9000, 9000, 9000, 9000}, {"2", 8190, 8190, 16381, 16380},
  };
  sixty_hz();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.factor << " " << c.in << " " << c.out);
    set_flag("velra_native60_menu_transition_scale", c.factor);
    EXPECT_EQ(open(c.in, c.out), std::make_pair(c.scaled_in, c.scaled_out));
  }
  // A pop-in of 0 opens at once; its pop-out still scales.
  set_flag("velra_native60_menu_transition_scale", "2");
  // Ignores the returned pair and reads the fields directly, since the delay has no extra one in
  // this case.
  open(0, 8);
  EXPECT_EQ(u16(kWindow + 12), 0u);
  EXPECT_EQ(u16(kWindow + 14), 16u);
  // The window factor is not the one the open uses.
  set_flag("velra_native60_menu_window_scale", "5");
  EXPECT_EQ(open(10, 8), std::make_pair(21, 16));
}

TEST_F(MenuTimingTest, WindowCloseScalesAndDefaultTickScaleLeavesBoth) {
  // Besides checking the default scale, this leaves 11 and 8 in the record, so the 22 and 16 found
  // below can only come from the close.
  EXPECT_EQ(open(10, 8), std::make_pair(10, 8));
  sixty_hz();
  set_flag("velra_native60_dev_keys", "true");
  ctx.r3 = kWindow;
  ctx.r4 = kCallbacks;
  ctx.r5 = 8;
  ctx.r6 = 10;
  // The caller's address goes into the log line as lr=824C5000.
  ctx.lr = 0x824C5000;
  sub_824C41A0(ctx, base);
  // The record holds the stretched pop-in plus one, 21 + 1, while the log line shows the 21.
  EXPECT_EQ(u16(kWindow + 12), 22u);
  EXPECT_EQ(u16(kWindow + 14), 16u);
  EXPECT_EQ(core_lines("VELRA native60 transition start close: frame=0 obj=83A10000 in=10 -> 21 "
                       "out=8 -> 16 lr=824C5000")
                .size(),
            1u);
}

TEST_F(MenuTimingTest, TransitionRecordStretchedOnceAtItsStart) {
  sixty_hz();
  put_u32(kCallbacks + 16, 1);  // held: the step changes nothing of the record
  struct Case {
    uint32_t record;
    uint32_t state, counter;
    uint16_t in, out;
    bool scaled;
  };
  // Records are 232 bytes apart and numbered 0 to 15: number 15 scales, while 16 and an address 4
  // bytes into a record do not. A start needs a counter of 1 and a suitable state: 0 and 4 scale
  // here, 2 and 5 do not. In the last row the 9000 is too long to stretch and 0 would stay 0
  // anyway.
  const Case cases[] = {
      {kTransitions + 232 * 15, 0, 1, 10, 8, true},  {kTransitions + 232 * 3, 4, 1, 8190, 1, true},
      {kTransitions + 232 * 3, 2, 1, 10, 8, false},  {kTransitions + 232 * 3, 5, 1, 10, 8, false},
      {kTransitions + 232 * 3, 0, 2, 10, 8, false},  {kTransitions + 4, 0, 1, 10, 8, false},
      {kTransitions + 232 * 16, 0, 1, 10, 8, false}, {kTransitions, 1, 1, 0, 9000, false},
  };
  // Several cases share one record, and a call may have stretched it, so all four fields are
  // written again before each call.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.record << " state " << c.state);
    put_u32(c.record, c.state);
    put_u32(c.record + 8, c.counter);
    put_u16(c.record + 12, c.in);
    put_u16(c.record + 14, c.out);
    ctx.r3 = c.record;
    ctx.r4 = kCallbacks;
    sub_824C4450(ctx, base);
    // The window factor (3 by default), stored as 16 bits.
    EXPECT_EQ(u16(c.record + 12), c.scaled ? static_cast<uint16_t>(c.in * 3) : c.in);
    EXPECT_EQ(u16(c.record + 14), c.scaled ? static_cast<uint16_t>(c.out * 3) : c.out);
  }
}

TEST_F(MenuTimingTest, ItemSpringStepHalvedAt60Hz) {
  // A free spring (no stiffness, no damping) at velocity 4 moves 4 x dt; the
  // layer's scale 1 passes the position through.
  constexpr uint32_t kLayer = 0x83A10200, kTransition = 0x83A10300;
  put_f32(kLayer + 196, 1.0f);
  auto spring_step = [&](double dt) {
    // Velocity at +4 and position at +8 are set again for each step, because the step moves the
    // spring and the second result must start from the same place.
    put_f32(game::ui::kHighlightsA + 4, 4.0f);
    put_f32(game::ui::kHighlightsA + 8, 0.0f);
    ctx.r3 = kLayer;
    ctx.r4 = kTransition;
    ctx.r5 = 0;
    ctx.f1 = dt;
    sub_824C6F58(ctx, base);
    return ctx.f1;
  };
  EXPECT_EQ(spring_step(0.75), 3.0);
  sixty_hz();
  // The halved step is 0.375, and 4 x 0.375 = 1.5. These numbers are exact in binary, which is why
  // plain equality works.
  EXPECT_EQ(spring_step(0.75), 1.5);
}

TEST_F(MenuTimingTest, KeyRepeatSettingsLoggedWhenTheyChange) {
  constexpr uint32_t kPad = 0x83A10400, kButtons = 0x83A10800;
  auto update = [&] {
    ctx.r3 = kPad;
    ctx.r4 = kButtons;
    sub_8274B3E0(ctx, base);
  };
  // The delay is at +576 and the interval at +580, both in seconds.
  put_f32(kPad + 576, 0.5f);
  put_f32(kPad + 580, 0.125f);
  update();
  EXPECT_TRUE(core_lines("repeat settings").empty()) << "counter scan off";
  set_flag("velra_native60_counter_scan", "true");
  // The first call with the flag on logs the pair, the second finds it unchanged and stays silent,
  // and the new interval then gives the second line.
  update();
  update();
  put_f32(kPad + 580, 0.25f);
  update();
  EXPECT_EQ(core_lines("VELRA native60 repeat settings: device=83A10400"),
            (std::vector<std::string>{
                "VELRA native60 repeat settings: device=83A10400 delay=0.5000s interval=0.1250s",
                "VELRA native60 repeat settings: device=83A10400 delay=0.5000s interval=0.2500s"}));
}

TEST_F(MenuTimingTest, MenuRepeatCounts) {
  struct Case {
    const char* factor;
    uint64_t interval, delay;
    uint64_t scaled_interval, scaled_delay;
  };
  // Factors 0.5 and 9 act like 2. Results are rounded: 1 x 1.2 gives 1, 1 x 1.5 gives 2 and 3 x
  // 1.5 gives 5. 16383 is the largest count that scales; 0 and 16384 stay. The low 32 bits of the
  // interval count, so 0x100000005 is taken as 5 and becomes 10, while a delay of 0xFFFFFFFF is
  // out of range and is kept.
  const Case cases[] = {
      {"2", 10, 8, 20, 16},
      {"0.5", 10, 8, 20, 16},
      {"9", 10, 8, 20, 16},
      {"1.2", 1, 1, 1, 1},
      {"1.5", 1, 3, 2, 5},
      {"2", 0, 16384, 0, 16384},
      {"2", 16383, 16383, 32766, 32766},
      {"2", 0x100000005, 0xFFFFFFFF, 10, 0xFFFFFFFF},
  };
  sixty_hz();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.factor << " " << c.interval << " " << c.delay);
    set_flag("velra_native60_menu_repeat_scale", c.factor);
    ctx.r4 = c.interval;
    ctx.r5 = c.delay;
    Native60MenuRepeatScale(ctx);
    EXPECT_EQ(ctx.r4, c.scaled_interval);
    EXPECT_EQ(ctx.r5, c.scaled_delay);
  }
}

TEST_F(MenuTimingTest, MenuRepeatHookFeedsTheScaledCountsToTheBody) {
  // Up held 36 frames: with interval 10 and delay 8 the body sees 28 frames
  // past the delay (no repeat); stretched to 20 and 16, 20 frames (a repeat).
  put_u8(kMenuUser + 3, 0x01);
  put_u32(kMenuUser + 4, 36);
  // Loads the registers anew on each call, because the scaling writes its results back into r4 and
  // r5.
  auto up = [&] {
    ctx.r3 = kMenuUser;
    ctx.r4 = 10;
    ctx.r5 = 8;
    sub_8258ED90(ctx, base);
    return ctx.r3;
  };
  EXPECT_EQ(up(), 0u);
  sixty_hz();
  // The held count is still 36, so the scaling alone makes the difference: 36 - 16 = 20 is a
  // multiple of 20, while 36 - 8 = 28 was not one of 10.
  EXPECT_EQ(up(), 1u);
}

TEST_F(MenuTimingTest, MenuRepeatPairLoggedOncePerPairUpTo63) {
  sixty_hz();
  // The same pairs go through once without a diagnostic flag. They must not be remembered as
  // logged, or the second round would not begin at interval 1 and end at 63.
  for (uint64_t i = 1; i <= 70; ++i) {
    for (int twice = 0; twice < 2; ++twice) {
      ctx.r4 = i;
      ctx.r5 = 8;
      Native60MenuRepeatScale(ctx);
    }
  }
  EXPECT_TRUE(core_lines("menu repeat").empty()) << "no diagnostic flag";
  set_flag("velra_native60_counter_scan", "true");
  for (uint64_t i = 1; i <= 70; ++i) {
    for (int twice = 0; twice < 2; ++twice) {
      ctx.r4 = i;
      ctx.r5 = 8;
      Native60MenuRepeatScale(ctx);
    }
  }
  const auto lines = core_lines("VELRA native60 menu repeat: ");
  // Fatal, because back() on an empty vector is undefined.
  ASSERT_EQ(lines.size(), 63u);
  EXPECT_NE(lines.back().find("interval=63 delay=8"), std::string::npos) << lines.back();
}

TEST_F(MenuTimingTest, CounterAlternation) {
  Native60CounterAlternationTable table;
  std::vector<std::pair<int, bool>> seen;
  auto call = [&](uint32_t key) {
    const auto r = Native60CounterAlternation(table, key);
    seen.emplace_back(r.phase, r.valid);
  };
  call(0x83A00000);
  call(0x83A00000);
  call(0x83A00000);
  call(0);
  // A new key starts at phase 1 and each further call flips it. Key 0 is refused with phase 0.
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, true}, {0, true}, {1, true}, {0, false}}));
  // Seven more keys fill the table next to the first one, which also shows that key 0 took no
  // slot. A full table refuses new keys but still serves the ones it holds, such as 3.
  for (uint32_t k = 1; k <= 7; ++k) EXPECT_TRUE(Native60CounterAlternation(table, k).valid);
  EXPECT_FALSE(Native60CounterAlternation(table, 8).valid) << "all eight slots taken";
  EXPECT_TRUE(Native60CounterAlternation(table, 3).valid);
}

class PopupScanTest : public MenuTimingTest {
 protected:
  void SetUp() override {
    MenuTimingTest::SetUp();
    set_flag("velra_native60_counter_scan", "true");
  }
  // One update of the scan. Tests write guest words before calling it, so a word written in round
  // s counts as changed in update s.
  void step() { native60_popup_scan::Update(base); }
};

TEST_F(PopupScanTest, ConfirmScanReportsWordsChangedThriceBeforeTheLastSteps) {
  constexpr uint32_t kThrice = 0x83300010, kTwice = 0x83300020, kLate = 0x83300030;
  constexpr uint32_t kEdge = 0x83CFFFFC;  // the block's last word
  step();
  // Pressed after one idle step. The next step starts the scan and takes its state to 1; the 60
  // steps after that are its updates.
  put_u32(kPressedWord, 0x30);  // confirm and cancel: a confirm scan
  step();
  EXPECT_EQ(native60_popup_scan::StateForTest(), 1);
  // A word needs three changes, the last no later than update 57. So 2, 5, 57 is reported, two
  // changes are too few, and 10, 20, 58 ends too late. The edge word goes 3.5, 4, 4.5 and ends as
  // 40900000.
  for (int s = 1; s <= 60; ++s) {
    if (s == 2 || s == 5 || s == 57) put_u32(kThrice, static_cast<uint32_t>(s));
    if (s == 3 || s == 4) put_u32(kTwice, static_cast<uint32_t>(s));
    if (s == 10 || s == 20 || s == 58) put_u32(kLate, static_cast<uint32_t>(s));
    if (s == 7 || s == 8 || s == 9) put_f32(kEdge, 0.5f * static_cast<float>(s));
    step();
  }
  EXPECT_EQ(native60_popup_scan::StateForTest(), -1);
  const auto words = core_lines("VELRA native60 popup scan 1 (confirm): addr=");
  ASSERT_EQ(words.size(), 2u);
  EXPECT_NE(words[0].find("addr=83300010 changes=3 updates 2..57 value 00000000 -> 00000039"),
            std::string::npos)
      << words[0];
  EXPECT_NE(words[1].find("addr=83CFFFFC changes=3 updates 7..9 value 00000000 -> 40900000 (float "
                          "0 -> 4.5)"),
            std::string::npos)
      << words[1];
  EXPECT_EQ(core_lines("VELRA native60 popup scan 1 (confirm) done: 2 words reported").size(), 1u);
  EXPECT_EQ(core_lines("VELRA native60 popup track (confirm) update 60 ").size(), 1u);
}

TEST_F(PopupScanTest, HeldDirectionStartsOneScanUntilItChanges) {
  put_u32(kHeldWord, 0x0001);
  int triggers = 0;
  int32_t last = -1;
  for (int i = 0; i < 200; ++i) {
    if (i == 150) put_u32(kHeldWord, 0x0004);
    step();
    const int32_t state = native60_popup_scan::StateForTest();
    // Counts entries into state 1, not steps spent in it, so a scan that restarted while the
    // direction stayed held would raise the number to 2.
    if (state == 1 && last != 1) ++triggers;
    last = state;
  }
  // Up is held from the first step: its 60th repeated poll starts a scan,
  // reported 60 steps later; holding on starts none, and left, held from the
  // 151st step, is 11 polls short of 60 at the end.
  EXPECT_EQ(triggers, 1);
  EXPECT_EQ(core_lines("VELRA native60 popup scan 1 (hold) done").size(), 1u);
}

TEST_F(PopupScanTest, PopupTimingStartsOnlyWhileNoScanRuns) {
  native60_popup_scan::StartPopupTiming("open");
  // State 0 is a scan that was asked for but has not had its first step; -1 means none is running.
  EXPECT_EQ(native60_popup_scan::StateForTest(), 0);
  // Ignored, because the first request is still waiting. The finished scan is therefore named
  // "open".
  native60_popup_scan::StartPopupTiming("close");
  // This step begins the scan and the 60 after it complete it, which is why the next test runs 61.
  step();
  for (int i = 0; i < 60; ++i) step();
  EXPECT_EQ(core_lines("VELRA native60 popup scan 1 (open) done: 0 words reported").size(), 1u);
}

TEST_F(PopupScanTest, ScanWithoutMemoryForItsBuffersIsSkippedAndNotCounted) {
  native60_popup_scan::FailAllocationForTest(true);
  native60_popup_scan::StartPopupTiming("open");
  step();
  // A failed start returns to the idle state, which lets the request for "close" below be
  // accepted.
  EXPECT_EQ(native60_popup_scan::StateForTest(), -1);
  EXPECT_EQ(
      core_lines("VELRA native60 popup scan (open) skipped: no memory for its buffers").size(), 1u);
  native60_popup_scan::FailAllocationForTest(false);
  native60_popup_scan::StartPopupTiming("close");
  for (int i = 0; i < 61; ++i) step();
  EXPECT_EQ(core_lines("VELRA native60 popup scan 1 (close) done").size(), 1u)
      << "the next scan is the first";
}

}  // namespace
}  // namespace velra::test
