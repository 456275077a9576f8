// The rolling counter slots: the step a roll is prepared with, the frames of
// a roll up and down, the acceleration of mode 0 and the finish sound.
#include <vector>

#include "minigames/minigame_presentation/money_counter.h"
#include "sound_probe.h"
#include "vacation/vacation_menus/vacation_fixture.h"

namespace velra::test {
namespace {

namespace mp = game::minigame_presentation;

// Drives rolling counters that move a shown number toward a target by a step each frame. Preparing
// a slot sets the shown number, direction, step and a frame count of 1; each advance then moves
// the number until it meets the target and the direction becomes 0, which marks the slot idle.
// Tests either advance one slot directly or run the pass over all five. The step tables are filled
// in SetUp, so the expected steps follow from the numbers there.
constexpr uint32_t kAcceleration = 0x82E71F98, kDigitAdditions = 0x82E71FBC;
constexpr uint32_t kFixed500 = 0x82E71FD4;
constexpr int32_t kAccelerationSteps[9] = {3, 5, 11, 17, 23, 29, 31, 37, 41};

class VacRollTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    // The nine acceleration words end where the digit additions begin, so an index past 8 would
    // read one of those.
    for (uint32_t i = 0; i < 9; ++i) put_u32(kAcceleration + 4 * i, kAccelerationSteps[i]);
    for (uint32_t i = 0; i < 5; ++i) put_u32(kDigitAdditions + 4 * i, 2 + i);
    // The words beside the fixed step for 500 get numbers of their own: reading one word off would
    // give 7 or 9 instead of 45.
    put_u32(0x82E71FD0, 7);
    put_u32(kFixed500, 45);
    put_u32(0x82E71FD8, 9);
    put_u32(0x82E71FDC, 99);
  }
  mp::MoneyCounter& slot(uint32_t n) {
    return guest::at<mp::MoneyCounter>(base, mp::kMoneyCounters + 32 * n);
  }
  uint32_t address(uint32_t n) const { return mp::kMoneyCounters + 32 * n; }
  void prepare(uint32_t n, int32_t start, int32_t target, int32_t mode, int32_t length = 0) {
    // A number no case uses, so the check on the shown value proves that preparing copies the
    // start into it.
    slot(n).shown = 12345;
    slot(n).start = start;
    slot(n).target = target;
    slot(n).step_mode = mode;
    slot(n).length = length;
    ctx.r3 = address(n);
    sub_826E37E0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  void advance(uint32_t n) {
    ctx.r3 = address(n);
    sub_826E36E8(ctx, base);
  }
};

TEST_F(VacRollTest, APreparedRollStartsAtFrameOneWithItsStep) {
  struct Case {
    int32_t start, target, mode, length;
    int32_t direction, step, length_after;
  };
  // In modes 1 and 3 the steps equal a hundredth of the difference plus 1: 1,500 gives 15 + 1 and
  // 99 gives 0 + 1. For 10,000 the 101 has a zero tens digit, which takes addition entry 1, a 3,
  // and makes 131. Mode 2 divides by the length instead: 700 / 7 is 100.
  const Case cases[] = {
      {1000, 2500, 1, 0, 1, 16, 0},          // 1,500: 16, no zero digit
      {2500, 1000, 3, 0, -1, 16, 0},         // the same downwards
      {0, 10000, 1, 0, 1, 101 + 10 * 3, 0},  // 101: its tens digit 0 adds 10 x 3
      {0, 99, 1, 0, 1, 1, 0},
      {50, 50, 1, 0, -1, 1, 0},   // a difference of 0 rolls down
      {0, 700, 2, 7, 1, 100, 7},  // fixed duration: difference / frames
      {0, 500, 2, 7, 1, 45, 7},   // 500 takes its fixed step
      {900, 400, 2, 3, -1, 45, 3},
      {0, 3, 2, 7, 1, 1, 7},    // a step of 0 becomes 1
      {0, 30, 2, 0, 1, 30, 1},  // no frames: one
  };
  for (const Case& c : cases) {
    prepare(1, c.start, c.target, c.mode, c.length);
    EXPECT_EQ(slot(1).shown.get(), c.start) << c.start << " to " << c.target;
    EXPECT_EQ(slot(1).frames.get(), 1);
    EXPECT_EQ(slot(1).direction.get(), c.direction);
    EXPECT_EQ(slot(1).step.get(), c.step) << c.start << " to " << c.target;
    // Only the fixed duration of mode 2 turns a length of 0 into 1; mode 1 leaves it at 0.
    EXPECT_EQ(slot(1).length.get(), c.length_after);
  }
}

TEST_F(VacRollTest, ARollEndsExactlyOnItsTarget) {
  for (const auto& [start, target] : {std::pair{1000, 2500}, std::pair{2500, 1000}}) {
    prepare(2, start, target, 1);
    std::vector<int32_t> shown;
    // The limit of 200 keeps a roll that never reaches its target from hanging the test.
    while (slot(2).direction.get() != 0 && shown.size() < 200) {
      advance(2);
      shown.push_back(slot(2).shown.get());
    }
    // 16 a frame: 93 frames short of it, the 94th ends on the target.
    ASSERT_EQ(shown.size(), 94u) << start;
    const int32_t sign = target > start ? 1 : -1;
    // After 93 frames the roll has covered 1,488 of 1,500. A full 94th step would overshoot by 4,
    // so the last frame is cut to the target.
    EXPECT_EQ(shown[92], start + sign * 16 * 93);
    EXPECT_EQ(shown.back(), target);
    EXPECT_EQ(slot(2).frames.get(), 95);
    advance(2);  // idle: nothing moves
    EXPECT_EQ(slot(2).shown.get(), target);
    EXPECT_EQ(slot(2).frames.get(), 95);
  }
  // A difference of 0 ends in its first frame.
  prepare(3, 50, 50, 1);
  advance(3);
  EXPECT_EQ(slot(3).shown.get(), 50);
  EXPECT_EQ(slot(3).direction.get(), 0);
  EXPECT_EQ(slot(3).frames.get(), 2);
}

TEST_F(VacRollTest, ModeZeroAcceleratesEverySixFramesUpToTheLastStep) {
  // The target is far enough away that 60 frames, 1,466 in all, cannot end the roll and shorten a
  // step.
  prepare(0, 0, 100000, 0);
  for (int32_t frame = 1; frame <= 60; ++frame) {
    const int32_t before = slot(0).shown.get();
    EXPECT_EQ(slot(0).frames.get(), frame);
    advance(0);
    // Frames count from 1, so the first step of 3 lasts five frames, 1 to 5; frame 6 moves on to
    // 5, and from frame 48 the index stays at 8 with step 41.
    const int32_t expected = kAccelerationSteps[std::min(frame / 6, 8)];
    EXPECT_EQ(slot(0).shown.get() - before, expected) << "frame " << frame;
  }
}

TEST_F(VacRollTest, AllFiveSlotsAdvanceAndAFinishPlaysTheSoundWhenSwitchedOn) {
  constexpr uint32_t kTick = 77, kSoundTable = 0x83E30000;
  SoundProbe sound{ctx, base};
  sound.ready({kTick});
  put_u32(0x839866A0, kSoundTable);
  put_u32(kSoundTable + 4, kTick);
  // A tick must already be playing, since the finish is observed on its voice.
  sound.play(kTick);
  const uint32_t voice = sound.voice_addresses().at(0);
  // A marker that shows whether the finish touched the voice: it must survive the first pass and
  // become 2 in the second.
  put_u32(voice + 100, 0xFFFFFFFF);
  // Slot 0 rolls in one frame, slots 1 to 4 in two.
  for (uint32_t n = 0; n < 5; ++n)
    prepare(n, 0, 10 + static_cast<int32_t>(n) * 100, 2, n == 0 ? 1 : 2);
  put_u32(mp::kMoneyCounterFinishSound, 0);
  sub_826E3690(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  for (uint32_t n = 0; n < 5; ++n) EXPECT_EQ(slot(n).frames.get(), 2) << n;
  EXPECT_EQ(slot(0).shown.get(), 10);
  EXPECT_EQ(slot(0).direction.get(), 0);
  // Slot 4 covers 410 in two frames, so its step is 205 and it is halfway after the first pass.
  EXPECT_EQ(slot(4).shown.get(), 205);
  EXPECT_EQ(u32(voice + 100), 0xFFFFFFFFu) << "no finish sound while the word is 0";
  // Slot 0 finished while the word was 0 and is now idle, so the sound comes from slots 1 to 4,
  // which finish in this pass.
  put_u32(mp::kMoneyCounterFinishSound, 1);
  sub_826E3690(ctx, base);
  for (uint32_t n = 0; n < 5; ++n)
    EXPECT_EQ(slot(n).shown.get(), 10 + static_cast<int32_t>(n) * 100);
  EXPECT_EQ(slot(0).frames.get(), 2) << "an idle slot keeps its frame";
  EXPECT_EQ(u32(voice + 100), 2u) << "the finish stops the tick to level 2";
}

}  // namespace
}  // namespace velra::test
