// The slide's closing: the end of the ride's drop-scene variants, the drop
// scene's closing text and its exit, the results' payout-window steps and
// exit, and the payout's credit, girl and winner motion.
#include <numbers>

#include "minigames/water_slide/course_fixture.h"
#include "slide_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTextItem = 0x833BC7AC;
constexpr uint32_t kMoney = 0x83986D9C;
constexpr uint32_t kGirlCode = 0x83989EA9;
constexpr uint32_t kGirlTable = 0x82BE4B58;
// In the order of the award table's entries: evaluator i belongs to the 12-byte entry at
// 0x82E53B00 + 12 * i.
constexpr uint32_t kEvaluators[3] = {0x826A8300, 0x826A8408, 0x826A8470};
constexpr uint32_t kResultsTimer = 0x8341F984, kResultsStep = 0x8341F9F8;
constexpr uint32_t kWindowState = 0x8341F9A8;

// Replaces the three award evaluators with fakes, so a test sets the payout amounts directly
// instead of staging a ride that earns them.
class SlideClosingTest : public SlideFixture {
 protected:
  void SetUp() override {
    SlideFixture::SetUp();
    put_f32(0x82E53AC0, 10.0f);  // zone A [10, 20)
    put_f32(0x82E53AC4, 20.0f);
    for (uint32_t i = 0; i < 3; ++i) {
      put_u32(0x82E53B00 + 12 * i + 4, kEvaluators[i]);
      // The fake reads awards[i] when it is called, not when it is installed, so a test can change
      // the amounts between runs.
      fake(kEvaluators[i],
           [this, i](PPCContext& c, uint8_t*) { c.r3 = static_cast<uint32_t>(awards[i]); });
    }
  }
  int32_t awards[3] = {0, 0, 0};
  // Balances are 4 bytes per girl and read as signed, since some tests store or expect values
  // around and below 0.
  int32_t money(uint32_t girl) { return static_cast<int32_t>(u32(kMoney + 4 * girl)); }
};

// Only sub-state 7 depends on the course position here: inside zone A it gives variant 3, outside
// it variant 1. The zone is half open, so 10.0 is inside while 20.0 and 9.5 are not. Sub-states 8
// and 4 have variants of their own, and 0, 3, 5 and 6 share variant 0.
TEST_F(SlideClosingTest, RideEndPicksTheDropVariantLengthAndCue) {
  struct Case {
    int32_t sub_state;
    float s;
    int32_t variant, frames, cue;
  } cases[] = {
      {7, 10.0f, 3, 60, 12}, {7, 20.0f, 1, 60, 12},  {7, 9.5f, 1, 60, 12},
      {8, 15.0f, 2, 60, 12}, {4, 15.0f, 4, 205, 14}, {0, 15.0f, 0, 45, 9},
      {3, 15.0f, 0, 45, 9},  {5, 15.0f, 0, 45, 9},   {6, 15.0f, 0, 45, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub_state * 100 + static_cast<int>(c.s));
    phase().phase = kSlidePhaseRide;
    phase().step = c.sub_state;
    phase().success = 1;
    state().course_s = c.s;
    run(sub_826A7180);
    EXPECT_EQ(phase().phase, kSlidePhaseDropScene);
    EXPECT_EQ(phase().step, c.variant);
    EXPECT_EQ(phase().countdown, c.frames);
    EXPECT_EQ(u32(0x82E253F4), static_cast<uint32_t>(c.cue));
  }
}

TEST_F(SlideClosingTest, StuckRiderRestartsAtZoneBWithTheClosingTrack) {
  // A plane course of 7 rows (last row 6) and 40 columns: point (r, k) =
  // (2 r, 3, r + 0.5 k), the along-course tangent (0, 0, 0.5).
  slide_course::put_course_constants(base);
  slide_course::put_course_grid(base, 7, 40, [](int32_t r, int32_t k) {
    const float x = static_cast<float>(r), s = static_cast<float>(k);
    return game::engine::Vec4{2.0f * x, 3.0f, x + 0.5f * s, 0.0f};
  });
  // x0 is this factor times the last row index: 0.25 * 6 = 1.5, halfway between two rows, so the
  // expected position also checks interpolation across rows.
  put_f32(0x820BD90C, 0.25f);  // x0 = 1.5
  put_f32(0x82E53AC8, 33.0f);  // zone B start
  put_u32(slot(0) + 3620, 1);
  put_u32(slot(0) + 3536, 9);
  put_u32(0x839BC4B8, 5);
  // Non-zero beforehand, so the zeros expected after the run must have been written by it.
  put_f32(0x83957D90, 4.0f);
  put_f32(0x83957E70, 4.0f);
  put_u32(0x834BD640 + 20, 1);
  put_f32(0x834BD640 + 24, 0.75f);
  phase().step = 4;
  run(sub_826A7180);
  EXPECT_EQ(u16(kRiderState + 52), 11347);
  EXPECT_EQ(f32(0x83957D90), 0.0f);
  EXPECT_EQ(f32(0x83957E70), 0.0f);
  // The frame on the course at (x0, zone B start), heading along it; the
  // display copy follows.
  using game::engine::Vec4;
  // At row 1.5 and column 33 the plane gives x = 2 * 1.5 = 3, y = 3 and z = 1.5 + 0.5 * 33 = 18.
  EXPECT_EQ(game::engine::load_vec4(base, 0x83957D80), (Vec4{3.0f, 3.0f, 18.0f, 0.0f}));
  EXPECT_EQ(game::engine::load_vec4(base, 0x83957DD0), (Vec4{0.0f, 0.0f, 0.5f, 0.0f}));
  EXPECT_EQ(f32(0x83957E08), 18.0f);
  EXPECT_EQ(u32(0x834BD640 + 20), 0u);
  EXPECT_EQ(f32(0x82E2ED64), 0.75f);
  EXPECT_EQ(u32(slot(0) + 3536), 0u);
  EXPECT_EQ(u32(slot(0) + 2928), 8u);
  EXPECT_EQ(u32(slot(0) + 2884), 1u);
  EXPECT_EQ(u32(0x839BC4B8), 0u);
  // The same cue number that sub-state 4 gives in the variant table of the test above.
  EXPECT_EQ(u32(slot(0) + 3600), 14u);
}

// A failed ride switches to motion 11342, but a rider already in 11312 or 11322 keeps that motion,
// so a fall in progress is not restarted. The wall channel's byte is cleared in all three cases.
TEST_F(SlideClosingTest, FailedRideEndsWithTheEndMotionUnlessAlreadyFalling) {
  for (const auto& [motion, after] :
       {std::pair<uint16_t, uint16_t>{11300, 11342}, {11312, 11312}, {11322, 11322}}) {
    SCOPED_TRACE(motion);
    // The ride's end overwrites step with the drop variant, so each pass sets it again.
    phase().step = 0;
    phase().success = 0;
    put_u16(kRiderState + 52, motion);
    put_u8(0x8397A5D8 + 37, 1);
    run(sub_826A7180);
    EXPECT_EQ(u16(kRiderState + 52), after);
    EXPECT_EQ(u8(0x8397A5D8 + 37), 0) << "the wall channel is idle";
  }
  // A successful ride leaves the motion alone.
  phase().step = 0;
  phase().success = 1;
  put_u16(kRiderState + 52, 11300);
  run(sub_826A7180);
  EXPECT_EQ(u16(kRiderState + 52), 11300);
}

// Runs the drop scene frame by frame until it leaves its phase and records the countdown at which
// the text starts. The text is 15 frames long and starts with 15 left, so it fills the rest of the
// scene. A failure then ends in phase 0, while a success goes on to the results without the text.
TEST_F(SlideClosingTest, FailedDropShowsItsClosingTextAtCountFifteen) {
  for (int32_t success : {0, 1}) {
    SCOPED_TRACE(success);
    phase().phase = kSlidePhaseDropScene;
    phase().success = success;
    phase().countdown = 17;
    std::vector<int32_t> shown_at;
    while (phase().phase == kSlidePhaseDropScene) {
      // Marked before each frame, so that a start is counted only in the frame where it happens.
      mark_items();
      run(sub_826A75A8);
      if (started(kTextItem)) shown_at.push_back(phase().countdown);
    }
    EXPECT_EQ(shown_at, success == 0 ? std::vector<int32_t>{15} : std::vector<int32_t>{});
    if (success == 0) {
      EXPECT_EQ(item(kTextItem).length, 15);
    }
    EXPECT_EQ(phase().phase, success == 1 ? kSlidePhaseResults : 0);
  }
}

TEST_F(SlideClosingTest, SuccessDropJoltsTheCameraExceptInThirtyOfAHundredDraws) {
  // The success drop step moves the frame (no gravity, out of the water) and
  // refreshes the display frame, whose velocity the jolt then takes.
  put_f32(0x83957D90, 2.5f);   // frame velocity x
  put_f32(0x83957E10, -7.0f);  // a stale display velocity
  for (const auto& [draw, x] : {std::pair<uint32_t, float>{29, 0.0f}, {30, 2.5f}}) {
    SCOPED_TRACE(draw);
    draws({{draw, 99}});
    // A value that neither outcome produces: a draw of 29 must write 0 and a draw of 30 must write
    // 2.5, so an untouched jolt would show.
    put_f32(0x834BD640, -1.0f);
    phase().phase = kSlidePhaseDropScene;
    phase().success = 1;
    phase().countdown = 40;
    run(sub_826A75A8);
    EXPECT_EQ(f32(0x834BD640), x);
    EXPECT_EQ(u32(0x834BD654), 1u);
  }
}

TEST_F(SlideClosingTest, PayoutStartsADrawnWinnerMotionAndBobsTheRider) {
  draws({{4, 5}});
  // The bob angle is clock * rate * pi = 2 * 0.25 * pi = pi / 2, where the sine is 1. The height
  // is then 1 * 2 - 0.5 = 1.5, and the rider stands 0.125 above it at 1.625.
  put_u32(0x834271F0, 2);
  put_f32(0x821CD504, 0.25f);
  put_f32(0x823EB8F8, static_cast<float>(std::numbers::pi));  // angle pi / 2
  put_f32(0x823EC26C, 2.0f);                                  // amplitude
  put_f32(0x823EC268, 0.5f);                                  // depth
  put_f32(0x8219AB34, 0.125f);                                // rider height
  put_f32(0x823EC868, 7.0f);                                  // pool x
  put_f32(0x823EC86C, -3.0f);                                 // pool z
  run(sub_826A7748);
  EXPECT_EQ(u16(kRiderState + 52), 11356);
  EXPECT_EQ(f32(0x83957D80), 7.0f);
  EXPECT_EQ(f32(0x83957D84), 1.5f);
  EXPECT_EQ(f32(0x83957D88), -3.0f);
  EXPECT_EQ(f32(kRiderState + 16), 1.625f);
  EXPECT_EQ(f32(kRiderState + 20), -3.0f);
}

// The sum of the three awards is added to one girl's balance and the result is held between 0 and
// 99999999. For example 1000 + 100 + 20 + 3 = 1123, while 50 - 60 would be -10 and stores 0. Codes
// 254 and 255 pay girl 0 without going by code 0's table entry, which names girl 3 here.
TEST_F(SlideClosingTest, PayoutCreditsTheSumUnderTheCeiling) {
  put_u8(kGirlTable + 4, 3);
  struct Case {
    uint8_t code;
    uint32_t girl;
    int32_t money, a0, a1, a2, after;
  } cases[] = {
      {4, 3, 1000, 100, 20, 3, 1123},
      {4, 3, 99999990, 5, 4, 0, 99999999},  // exactly the ceiling
      {4, 3, 99999990, 5, 4, 1, 99999999},
      {4, 3, 99999990, 5, 4, 2, 99999999},
      {4, 3, 2147483000, 2147483000, 0, 0, 99999999},  // no wrap past the ceiling
      {4, 3, 50, -40, -20, 0, 0},                      // a negative sum
      {255, 0, 700, 10, 0, 0, 710},
      {254, 0, 700, 10, 0, 0, 710},
      {30, 3, 700, 10, 0, 0, 710},  // codes past 24 use code 0's girl
  };
  // Code 0 must name a girl other than 0; otherwise the case with code 30 could not tell a lookup
  // of code 0 from a plain fall back to girl 0.
  put_u8(kGirlTable + 0, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    for (uint32_t g = 0; g < 9; ++g) put_u32(kMoney + 4 * g, 0);
    put_u8(kGirlCode, c.code);
    put_u32(kMoney + 4 * c.girl, static_cast<uint32_t>(c.money));
    awards[0] = c.a0;
    awards[1] = c.a1;
    awards[2] = c.a2;
    run(sub_826A7748);
    EXPECT_EQ(money(c.girl), c.after);
    EXPECT_EQ(phase().phase, kSlidePhaseResults);
    // The entries keep the amounts as evaluated, even when the ceiling or the floor changes what
    // is credited.
    EXPECT_EQ(static_cast<int32_t>(u32(0x82E53B00 + 8)), c.a0);
    EXPECT_EQ(static_cast<int32_t>(u32(0x82E53B18 + 8)), c.a2);
    // The window receives the balance from before the credit, not the new one.
    EXPECT_EQ(u32(0x8341F988 + 4), static_cast<uint32_t>(c.money)) << "the window's money";
    EXPECT_EQ(u32(kResultsTimer), 90u);
  }
}

// A total of 3 - 3 = 0 skips the store altogether, so even a balance of -5 stays. With a total of
// 3 the sum is -2, which is stored as 0.
TEST_F(SlideClosingTest, PayoutLeavesMoneyAloneForAZeroTotalAndMapsNoGirlToGirlZero) {
  put_u8(kGirlTable + 2, 9);  // code 2: no girl
  put_u8(kGirlCode, 2);
  put_u32(kMoney, static_cast<uint32_t>(-5));  // below 0, left as it is
  awards[0] = 3;
  awards[1] = -3;
  run(sub_826A7748);
  EXPECT_EQ(money(0), -5);
  awards[1] = 0;
  run(sub_826A7748);
  EXPECT_EQ(money(0), 0) << "a sum below 0 stores 0";
}

TEST_F(SlideClosingTest, ResultsConfirmMovesOnInTheSameFrame) {
  phase().phase = kSlidePhaseResults;
  phase().success = 0;
  put_u16(0x83427210, 500);  // the motion clock is far from the exit frame
  // One frame is left on the timer, so the first run uses it up and moves the window to step 1.
  put_u32(kResultsTimer, 1);
  put_u32(kResultsStep, 0);
  run(sub_826A7C70);
  EXPECT_EQ(u32(kResultsStep), 1u);
  EXPECT_EQ(u8(0x8341F9A5), 1);
  run(sub_826A7C70);
  EXPECT_EQ(u32(kResultsStep), 1u) << "waits for the player";
  for (uint32_t i = 0; i < 3; ++i) {
    put_u32(0x82E53B00 + 12 * i, 1201 + i);
    put_u32(0x82E53B00 + 12 * i + 8, 500 + i);
  }
  // A frame without a press must leave the amounts in place; clearing belongs to the confirmation.
  run(sub_826A7C70);
  EXPECT_EQ(u32(0x82E53B00 + 8), 500u) << "no amount cleared before the confirmation";
  // The confirmation sets the window state to 2.
  put_u32(kWindowState, 1);
  press(0x100);
  run(sub_826A7C70);
  EXPECT_EQ(u32(kWindowState), 2u);
  EXPECT_EQ(u32(kResultsStep), 2u);
  EXPECT_EQ(u32(kResultsTimer), 60u);
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(u32(0x82E53B00 + 12 * i + 8), 0u) << "the award amounts cleared";
    EXPECT_EQ(u32(0x82E53B00 + 12 * i), 1201 + i);
    EXPECT_EQ(u32(0x82E53B00 + 12 * i + 4), kEvaluators[i]);
  }
  EXPECT_EQ(phase().step, 0) << "a press below step 3 does not start the exit";
}

// With 100 at 0x83427210, a clock of 85 does not start the exit and 84, which is 16 less than 100,
// does. That frame starts the closing text and sets the phase's step to 1.
TEST_F(SlideClosingTest, ResultsExitByTheMotionClockEndsTheRoundFifteenFramesLater) {
  phase().phase = kSlidePhaseResults;
  phase().success = 1;
  put_u32(kResultsStep, 1);
  put_u16(0x83427210, 100);
  put_u32(0x834271F0, 85);
  run(sub_826A7C70);
  EXPECT_EQ(phase().step, 0);
  put_u32(0x834271F0, 84);
  mark_items();
  run(sub_826A7C70);
  EXPECT_EQ(phase().step, 1);
  EXPECT_TRUE(started(kTextItem));
  int frames = 0;
  // Counts only the frames after the one that started the exit. The bound of 100 ends the loop if
  // the phase never changes.
  while (phase().phase == kSlidePhaseResults && frames < 100) {
    run(sub_826A7C70);
    ++frames;
  }
  EXPECT_EQ(frames, 15);
  EXPECT_EQ(phase().phase, 0);
  EXPECT_EQ(u32(kResultsStep), 1u) << "the window's later steps are skipped";
}

}  // namespace
}  // namespace velra::test
