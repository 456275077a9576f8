// The start of a flag sprint: the start line (idle motions, places, the
// start-line wait, the camera track reset) and the ready, false start and
// race start phases.
#include <cmath>
#include <functional>
#include <vector>

#include "runner_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// Runs the guest routines behind the start of a sprint one at a time, each against memory, state
// and generator seeds that the test has just written. The addresses below hold the tuning values
// and the camera words those routines use. The fixture fills them with round numbers, so expected
// clocks and draws can be worked out by hand. Tests that depend on random values draw them first,
// seed again and only then call the routine, so both see the same sequence. The last test joins
// the ready and false start phases through the frame loop.
constexpr uint32_t kRandomScale = 0x823EC090;
constexpr uint32_t kCharacterOfCode = 0x82BE4B58;
constexpr uint32_t kGrace = 0x821E2778;
constexpr uint32_t kFalseStartTime = 0x82194E70;
constexpr uint32_t kSpread = 0x821E277C;
constexpr uint32_t kStartBase = 0x82194E68;
constexpr uint32_t kStartLineWait = 0x82194E74;
constexpr uint32_t kTrackSlots = 0x40100000;
constexpr uint32_t kCurrentSlot = 0x839BC4B8;

class SprintStartPhases : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    // This is 2 to the power -32, which brings a 32-bit word down to a fraction of one; the tests
    // use the float draws as such fractions.
    put_f32(kRandomScale, 1.0f / 4294967296.0f);
    put_u8(kCharacterOfCode, 9);  // the opponent has no voice
    put_f32(kGrace, 2.0f);
    put_f32(kFalseStartTime, 6.0f);
    put_f32(kSpread, 100.0f);
    put_f32(kStartBase, 30.0f);
    put_f32(kStartLineWait, 8.0f);
    put_u32(0x839BC490, kTrackSlots);
    // All ones means that no slot is current; the track reset is expected to put this value back.
    put_u32(kCurrentSlot, 0xFFFFFFFFu);
  }
  // Slots lie 4144 (0x1030) bytes apart, so even the highest offset used here, 0x1024, stays
  // inside its own slot.
  uint32_t slot(uint32_t i) { return kTrackSlots + 4144 * i; }
  // The word at 0xE24 marks a slot as active; the routines leave a slot alone while it is 0.
  void activate(uint32_t i) { put_u32(slot(i) + 0xE24, 1); }
  void call(void (*routine)(PPCContext&, uint8_t*)) {
    // Set before each call, because r3 also carries results: after a raw draw it points at the
    // drawn word.
    ctx.r3 = kFlagSprintState;
    routine(ctx, base);
  }
  // The next draws of the generator after seeding, without using them up.
  struct Draws {
    uint32_t raw;
    double f1, f2;
  };
  // The order of the draws is part of the expectation: one raw word for the countdown, then one
  // float for the dive chance and one for the dive distance. The second seeding rewinds the
  // generator for the routine under test.
  Draws peek(uint32_t seed) {
    seed_random(seed);
    Draws d{};
    sub_8273FA10(ctx, base);
    d.raw = guest::r32(ctx.r3);
    sub_8273F948(ctx, base);
    d.f1 = ctx.f1;
    sub_8273F948(ctx, base);
    d.f2 = ctx.f1;
    seed_random(seed);
    return d;
  }
};

TEST_F(SprintStartPhases, IdleMotionsDifferAndEqualDrawsTakeTheNextWrapping) {
  // Seeds whose first two raw words give the same idle index, and one that does not.
  auto find_seed = [&](bool equal, uint32_t index) {
    for (uint32_t seed = 1;; ++seed) {
      const uint32_t a = seed_random(seed) % 7;
      sub_8273FA10(ctx, base);
      sub_8273FA10(ctx, base);
      const uint32_t b = guest::r32(ctx.r3) % 7;
      if ((a == b) == equal && (!equal || a == index)) return seed;
    }
  };
  const struct {
    bool equal;
    uint32_t index;
  } cases[] = {{true, 6}, {true, 2}, {false, 0}};
  for (const auto& c : cases) {
    const uint32_t seed = find_seed(c.equal, c.index);
    seed_random(seed);
    sub_8273FA10(ctx, base);
    const uint32_t i = guest::r32(ctx.r3) % 7;
    sub_8273FA10(ctx, base);
    uint32_t j = guest::r32(ctx.r3) % 7;
    seed_random(seed);
    call(sub_826AD5E8);
    SCOPED_TRACE(seed);
    EXPECT_EQ(runner_at(0).motion_id, 11392 + i);
    // On equal draws the second runner takes the next of the seven motions: index 2 gives 3, and 6
    // wraps to 0, so the ids stay within 11392 to 11398.
    if (c.equal) j = c.index == 6 ? 0 : c.index + 1;
    EXPECT_EQ(runner_at(1).motion_id, 11392 + j);
    EXPECT_NE(runner_at(0).motion_id, runner_at(1).motion_id);
    for (uint32_t n = 0; n < 2; ++n) {
      EXPECT_EQ(runner_at(n).runner_state, kRunnerStanding);
      EXPECT_EQ(runner_at(n).motion_request, 1u);
      EXPECT_EQ(runner_at(n).heading_request, 1u);
    }
  }
}

TEST_F(SprintStartPhases, RunnersStandEitherSideOfTheStartOnTheGround) {
  place_sine_cosine_constants(base);
  state().course_heading = 0.75f;
  const float offset[3] = {0.25f, 7.0f, -2.0f};
  for (int k = 0; k < 3; ++k) put_f32(0x83CAF840 + 4 * k, offset[k]);
  // The ground height for this course. It must replace both the offset's 7 and the course start's
  // 2, so the three heights are all different.
  put_f32(0x82194F10 + 4 * kCourse, -9.5f);
  // The offset turned by the course heading's rotation, as a point.
  constexpr uint32_t kMatrix = 0x40200000;
  ctx.r3 = kMatrix;
  ctx.f1 = 0.75;
  sub_82417A58(ctx, base);
  float o[3];
  for (int k = 0; k < 3; ++k) {
    const auto row = [&](int r) { return guest::load_f32(base, kMatrix + 16 * r + 4 * k); };
    // The point is a row vector, with row 3 as the translation. The order of the additions
    // matters, since float sums depend on it and the places are compared exactly.
    o[k] = ((offset[0] * row(0) + offset[1] * row(1)) + offset[2] * row(2)) + row(3);
  }
  // With a zero here the plus and minus places would agree on that axis, and swapped sides would
  // go unnoticed.
  ASSERT_NE(o[0], 0.0f);
  ASSERT_NE(o[2], 0.0f);
  // Course 1 starts at (1, 2, 3).
  const float plus[3] = {1 + o[0], -9.5f, 3 + o[2]}, minus[3] = {1 - o[0], -9.5f, 3 - o[2]};
  for (uint32_t side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    state().player_side = side;
    // Cleared on each pass, so the 1 checked below must come from this call.
    state().camera_enabled = 0;
    call(sub_826AD5E8);
    const float* want[2] = {side == 0 ? plus : minus, side == 0 ? minus : plus};
    for (uint32_t n = 0; n < 2; ++n)
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(runner_at(n).start_position[k], want[n][k]) << n << " " << k;
        EXPECT_EQ(runner_at(n).position[k], want[n][k]) << n << " " << k;
      }
    EXPECT_EQ(runner_at(1).place_request, 1u);
    EXPECT_EQ(runner_at(1).linked, 1u);
    EXPECT_EQ(state().camera_enabled, 1u);
  }
}

TEST_F(SprintStartPhases, TheStartLineCameraGoesToAnActiveSlotZeroOnly) {
  put_u32(0x82E16674, 0xC0FFEE);
  // Marker values: the first call must leave them alone, and the second, with slot 0 active, must
  // replace them.
  put_u32(slot(0) + 0xE70, 5);
  put_u32(slot(0) + 0xDD4, 3);
  call(sub_826AD5E8);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xDDC), 0u);  // inactive: untouched
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xE70), 5u);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xDD4), 3u);
  EXPECT_EQ(guest::load_u32(base, kCurrentSlot), 0xFFFFFFFFu);
  activate(0);
  call(sub_826AD5E8);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xDDC), 785u);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xDD0), 0xC0FFEEu);
  EXPECT_EQ(guest::load_f32(base, slot(0) + 0xDD4), kRunDryLimit);
  // The nine entries not listed are zero, so the first word also has to change from the marker 5
  // to 0.
  const uint32_t block[12] = {0, 1, 1};
  for (uint32_t k = 0; k < 12; ++k)
    EXPECT_EQ(guest::load_u32(base, slot(0) + 0xE70 + 4 * k), block[k]) << k;
  EXPECT_EQ(guest::load_u32(base, kCurrentSlot), 0u);
}

TEST_F(SprintStartPhases, TheStartLineWaitsForTheTimeOrEitherButton) {
  const struct {
    float timer;
    uint32_t buttons, next;
  } cases[] = {{0.5f, 0x10, 2}, {0.5f, 0x100, 2}, {0.5f, 0x20, 1}, {6.5f, 0, 1}, {7.5f, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timer);
    state().next_phase = 1;
    state().phase_timer = c.timer;
    press(c.buttons);
    call(sub_826ADB18);
    EXPECT_EQ(state().next_phase, c.next);
    EXPECT_EQ(state().phase_timer, c.timer + 1.0f);
  }
}

TEST_F(SprintStartPhases, TheTrackResetTouchesOnlyActiveSlots) {
  for (uint32_t i = 0; i < 3; ++i) put_u32(slot(i) + 0xE0C, 7);
  put_u32(slot(0) + 0xB40, 7);
  put_u32(slot(0) + 0xDDC, 7);
  // Slot 2 is both current and active, so stopping it must also clear the current word.
  put_u32(kCurrentSlot, 2);
  activate(2);
  call(sub_826ADB90);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xB40), 7u);  // slot 0 inactive
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xDDC), 7u);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xB70), 0u);
  EXPECT_EQ(guest::load_u32(base, slot(1) + 0xE0C), 7u);  // slot 1 inactive
  EXPECT_EQ(guest::load_u32(base, slot(2) + 0xE0C), 0u);
  EXPECT_EQ(guest::load_u32(base, slot(2) + 0xE24), 0u);
  EXPECT_EQ(guest::load_u32(base, kCurrentSlot), 0xFFFFFFFFu);
  activate(0);
  activate(1);
  // The first reset left no slot current. Naming slot 2 again shows that an active slot 0 takes
  // the word over whatever it held.
  put_u32(kCurrentSlot, 2);
  call(sub_826ADB90);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xB40), 0u);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xDDC), 0u);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xB70), 13u);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0xB74), 1u);
  EXPECT_EQ(guest::load_u32(base, slot(1) + 0xE24), 0u);
  // Slot 0 took the current word, so stopping slot 1 leaves it.
  EXPECT_EQ(guest::load_u32(base, kCurrentSlot), 0u);
}

TEST_F(SprintStartPhases, TheReadyPhaseLaysBothRunnersDownAndDrawsTheStartTime) {
  seed_random(11);
  sub_8273F948(ctx, base);
  const double r = ctx.f1;
  seed_random(11);
  // The two positions differ, so the check for 4 proves that the start position was copied over
  // the current one.
  runner_at(1).start_position[0] = 4.0f;
  runner_at(1).position[0] = 9.0f;
  call(sub_826ADC70);
  // The draw is scaled and offset with a single rounding before the cast to float, as an exact
  // comparison needs. The result runs from 30 up to about 130.
  const auto start = static_cast<float>(std::fma(r, 100.0, 30.0));
  EXPECT_EQ(state().start_time, start);
  EXPECT_EQ(state().message_timer, start);
  EXPECT_EQ(state().message_request, kMessageReady);
  EXPECT_EQ(state().phase_timer, kRunDryLimit);
  EXPECT_EQ(runner_at(1).position[0], 4.0f);
  for (uint32_t n = 0; n < 2; ++n) {
    EXPECT_EQ(runner_at(n).motion_id, 11401u);
    EXPECT_EQ(runner_at(n).runner_state, kRunnerLying);
    EXPECT_EQ(runner_at(n).place_request, 1u);
  }
  EXPECT_EQ(kPausedAtStart(base), 1u);
}

// A press counts only after the grace period, and the start signal written
// after it wins in the frame the wait ends.
TEST_F(SprintStartPhases, APressIsIgnoredInTheGraceThenAFalseStartButNotAtTheSignal) {
  const struct {
    const char* what;
    float timer;
    uint32_t buttons, next, result, state;
  } cases[] = {
      {"in the grace", 2.0f, kRunButton, 2, 0, kRunnerLying},
      {"after the grace", 2.5f, kRunButton, 3, 3, kRunnerGettingUp},
      {"the dive button", 2.5f, kDiveButton, 2, 0, kRunnerLying},
      {"at the signal", 9.5f, kRunButton, 4, 3, kRunnerGettingUp},
      {"signal alone", 9.5f, 0, 4, 0, kRunnerLying},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    state().next_phase = 2;
    state().result_code = 0;
    state().start_time = 10.0f;
    state().phase_timer = c.timer;
    state().message_request = kMessageReady;
    // Starts at 1 so that the -1 written on a false start stands out; without a fault it must stay
    // 1.
    kUiRequest(base) = 1;
    runner_at(0).runner_state = kRunnerLying;
    press(c.buttons);
    call(sub_826ADDD8);
    EXPECT_EQ(state().next_phase, c.next);
    EXPECT_EQ(state().result_code, c.result);
    EXPECT_EQ(runner_at(0).runner_state, c.state);
    EXPECT_EQ(kUiRequest(base).get(), c.result == 3 ? -1 : 1);
  }
}

TEST_F(SprintStartPhases, AFalseStartPlaysTheFaultMotionThenGoesToTheResults) {
  state().player_side = 1;
  runner_at(0).runner_state = kRunnerGettingUp;
  activate(0);
  call(sub_826ADEA0);
  EXPECT_EQ(state().message_request, kMessageFalseStart);
  EXPECT_EQ(state().message_timer, 6.0f);
  EXPECT_EQ(guest::load_u32(base, slot(0) + 0x1024), 0xFFFFFFFFu);
  // The clock starts at 0.5: the results follow once it is above 6.
  for (int f = 0; f < 5; ++f) {
    // The motion is reported finished in frame 2 only, yet the runner must stay stopped in the
    // frames after it.
    character_at(0).motion_finished = f == 2;
    call(sub_826ADF30);
    EXPECT_EQ(runner_at(0).runner_state, f < 2 ? kRunnerGettingUp : kRunnerStopped) << f;
    EXPECT_EQ(state().next_phase, 0u) << f;
  }
  EXPECT_EQ(runner_at(0).motion_id, 11423u);
  EXPECT_EQ(runner_at(0).mirror_flag, 1u);
  EXPECT_EQ(runner_at(0).mirror_request, 1u);
  // Five calls have brought the clock to 5.5; this sixth one makes it 6.5, the first value above
  // 6.
  call(sub_826ADF30);
  EXPECT_EQ(state().next_phase, kPhaseResults);
}

TEST_F(SprintStartPhases, TheRaceStartDrawsTheComputersReactionAndDive) {
  auto& p = guest::at<ComputerProfile>(base, kProfile);
  p.first_countdown_min = 20;
  p.first_countdown_max = 26;
  p.dive_distance_base = 3.0f;
  // The record after the two runners looks like a computer runner: it is
  // not one of the race's runners and draws nothing.
  runner_at(2).computer_flag = 1;
  runner_at(2).profile_pointer = kProfile;
  // The dive is armed when chance minus draw exceeds 0.5. For draws between 0 and 1, a chance of 0
  // never arms it and a chance of 2 always does.
  const struct { float chance; } cases[] = {{0.0f}, {2.0f}};
  for (const auto& c : cases) {
    p.dive_chance = c.chance;
    const Draws d = peek(5);
    call(sub_826ADFC8);
    // Both ends of the range count: 20 to 26 is seven values, hence the remainder by 7.
    EXPECT_EQ(runner_at(1).press_countdown, 20 + d.raw % 7);
    EXPECT_EQ(runner_at(1).dive_armed, (c.chance - d.f1) > 0.5 ? 1u : 0u);
    EXPECT_EQ(runner_at(1).dive_distance, static_cast<float>(std::fma(d.f2, 0.5, 3.0)));
  }
  EXPECT_EQ(runner_at(2).press_countdown, 0u);
  EXPECT_EQ(state().message_request, kMessageGo);
  EXPECT_EQ(state().message_timer, 2.0f);
  EXPECT_EQ(state().second_timer, kRunDryLimit);
}

TEST_F(SprintStartPhases, AnEmptyFirstCountdownRangeReportsTheTrapAndKeepsTheRawDraw) {
  auto& p = guest::at<ComputerProfile>(base, kProfile);
  // The range size is 4 - 5 + 1 = 0, so reducing the draw would divide by zero. The trap is
  // logged, the run goes on, and the unreduced word is added to the minimum, wrapping at 32 bits.
  p.first_countdown_min = 5;
  p.first_countdown_max = 4;
  const Draws d = peek(3);
  call(sub_826ADFC8);
  EXPECT_TRUE(logged("cpu", "tw/td trap hit (type 6)"));
  EXPECT_EQ(runner_at(1).press_countdown, 5u + d.raw);
  EXPECT_EQ(runner_at(0).press_countdown, 0u);  // the player draws nothing
}

// Through the frame loop: held from the second frame, the player's press is
// ignored while the grace lasts, then a false start leads through phase 3
// to the results.
TEST_F(SprintStartPhases, AHeldPressFalseStartsAfterTheGraceAndEndsInTheResults) {
  for (uint32_t phase = 0; phase < 7; ++phase)
    for (uint32_t slot = 0; slot < 3; ++slot) {
      // Each of the 21 table entries gets its own code address, 16 bytes apart, with a routine
      // that does nothing. Phases not replaced below therefore never ask for another phase, and
      // the run stays in the results once there.
      const uint32_t code = 0x82500000 + 16 * (3 * phase + slot);
      put_u32(kPhaseTable + 12 * phase + 4 * slot, code);
      fake(code, std::function<void(PPCContext&, uint8_t*)>([](PPCContext&, uint8_t*) {}));
    }
  // In each table row the first entry sets the phase up and the second is its per-frame routine.
  put_u32(kPhaseTable + 12 * 2, 0x826ADC70);
  put_u32(kPhaseTable + 12 * 2 + 4, 0x826ADDD8);
  put_u32(kPhaseTable + 12 * 3, 0x826ADEA0);
  put_u32(kPhaseTable + 12 * 3 + 4, 0x826ADF30);
  for (uint32_t n = 0; n < 2; ++n) runner_at(n).linked = 0;
  state().phase = 1;
  state().next_phase = 2;
  std::vector<uint32_t> phases;
  for (int f = 0; f < 12; ++f) {
    if (f == 1) press(kRunButton);
    ctx.r3 = kFlagSprintState;
    sub_826AC790(ctx, base);
    // Read after the frame, so a change requested during a frame shows one entry later: the false
    // start falls in frame 2, but the first 3 is in frame 3.
    phases.push_back(state().phase);
  }
  // The clock starts at 0.5: the press of frame 1 (clock 1.5) is in the
  // grace, that of frame 2 (clock 2.5) a false start; phase 3 runs until its
  // clock is above 6. The start time is at least 30: no start signal.
  const std::vector<uint32_t> want = {2, 2, 2, 3, 3, 3, 3, 3, 3, 6, 6, 6};
  EXPECT_EQ(phases, want);
  EXPECT_EQ(state().result_code, kResultFault);
}

}  // namespace
}  // namespace velra::test
