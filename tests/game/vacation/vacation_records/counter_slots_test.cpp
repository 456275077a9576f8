// The counter slots (set at once, changes and their accumulation, the tick
// sound, refused slots) and the vacation entry step.
#include "drawn_2d_reader.h"
#include "minigames/minigame_presentation/money_counter.h"
#include "sound_probe.h"
#include "vacation/vacation_menus/vacation_fixture.h"

namespace velra::test {
namespace {

namespace mp = game::minigame_presentation;

constexpr uint32_t kCharacterStates = 0x833B8520;  // 152 bytes each
constexpr uint32_t kSoundTable = 0x83E30000;
constexpr uint32_t kTick = 77;
constexpr uint32_t kPlayer = 0x839BC0F0, kTracks = 0x83800000;

class VacCounterTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    sound.ready({kTick});
    put_u32(0x839866A0, kSoundTable);
    put_u32(kSoundTable + 4, kTick);
    put_f32(0x82063DE0, 1.0f);
  }
  mp::MoneyCounter& slot(uint32_t n) {
    return guest::at<mp::MoneyCounter>(base, mp::kMoneyCounters + 32 * n);
  }
  void change(int32_t current, int32_t delta, int32_t steps, uint32_t n, int32_t mode = 1) {
    ctx.r3 = guest::sign_extend(current);
    ctx.r4 = guest::sign_extend(delta);
    ctx.r5 = guest::sign_extend(steps);
    ctx.r6 = guest::sign_extend(mode);
    ctx.r7 = n;
    sub_826CDC38(ctx, base);
  }
  void reset(int32_t value, uint32_t n) {
    ctx.r3 = guest::sign_extend(value);
    ctx.r4 = n;
    sub_826CDE68(ctx, base);
  }
  SoundProbe sound{ctx, base};
};

TEST_F(VacCounterTest, AChangeAimsAtTheValuePlusTheChangeInAtMostItsSize) {
  struct Case {
    int32_t current, delta, steps;
    int32_t target, length;
  };
  const Case cases[] = {
      {1000, 300, 20, 1300, 20},
      {1000, -5, 20, 995, 5},
      {7, 3, 2, 10, 2},  // a step count below the size is kept
  };
  for (const Case& c : cases) {
    calls.clear();
    reset(40, 2);
    change(c.current, c.delta, c.steps, 2, 3);
    EXPECT_EQ(slot(2).shown.get(), c.current) << c.delta;
    EXPECT_EQ(slot(2).start.get(), c.current);
    EXPECT_EQ(slot(2).target.get(), c.target);
    EXPECT_EQ(slot(2).length.get(), c.length);
    EXPECT_EQ(slot(2).step_mode.get(), 3);
    // The roll of slot 2 is prepared: it shows the start, frame 1.
    EXPECT_EQ(slot(2).frames.get(), 1);
    EXPECT_EQ(slot(2).direction.get(), c.delta > 0 ? 1 : -1);
  }
}

TEST_F(VacCounterTest, ChangesWhileRunningAddUpAndTickOnce) {
  reset(0, 1);
  change(500, 100, 20, 1);
  ASSERT_EQ(slot(1).target.get(), 600);
  slot(1).shown = 550;  // half-way
  change(550, 100, 20, 1);
  EXPECT_EQ(slot(1).target.get(), 700);  // the first target + 100
  EXPECT_EQ(slot(1).start.get(), 550);
  // The tick sound was started by the first change only.
  EXPECT_EQ(sound.cues(), (std::vector<uint32_t>{kTick}));
}

TEST_F(VacCounterTest, AResetShowsTheValueAndMakesTheSlotIdle) {
  change(500, 100, 20, 4);
  slot(4).frames = 9;
  reset(-12, 4);
  EXPECT_EQ(slot(4).shown.get(), -12);
  EXPECT_EQ(slot(4).start.get(), -12);
  EXPECT_EQ(slot(4).target.get(), -12);
  EXPECT_EQ(slot(4).direction.get(), 0);
  EXPECT_EQ(slot(4).frames.get(), 0);
  // The next change starts from the value given, not the old target.
  change(-12, 2, 20, 4);
  EXPECT_EQ(slot(4).target.get(), -10);
}

TEST_F(VacCounterTest, ZeroChangesAndSlotsPastFourChangeNothing) {
  for (uint32_t n : {5u, 6u, 0xFFFFFFFFu}) {
    const uint32_t at = mp::kMoneyCounters + 32 * (n & 0xFF);
    for (uint32_t w = 0; w < 8; ++w) put_u32(at + 4 * w, 0x5A5A5A5A);
    reset(3, n);
    change(3, 10, 20, n);
    if (n != 0xFFFFFFFFu) {
      for (uint32_t w = 0; w < 8; ++w) EXPECT_EQ(u32(at + 4 * w), 0x5A5A5A5Au) << n << " " << w;
    }
  }
  slot(0).frames = 9;
  change(3, 0, 20, 0);
  EXPECT_EQ(slot(0).frames.get(), 9);  // no roll prepared
  EXPECT_TRUE(sound.cues().empty());
}

// The plain panel shows slot 0's value, not another slot's.
TEST_F(VacCounterTest, ThePlainPanelShowsSlotZero) {
  set_up_drawn_2d_world(base);
  constexpr uint32_t kLayout = 0x83E34000, kNumber = 0x83E35000;
  put_u32(0x82C089FC, kLayout);
  put_u32(kLayout + 172, kNumber);
  for (uint32_t i = 0; i < 3; ++i) put_u16(0x82399420 + 2 * i, u"%d"[i]);
  slot(0).shown = 4321;
  slot(1).shown = 99;
  sub_826CDD18(ctx, base);
  EXPECT_EQ(guest::read_wstring(base, 0x83DC902C), u"4321");
  EXPECT_EQ(u32(kNumber + 4), 0x83DC902Cu);
}

class VacEntryStepTest : public VacCounterTest {
 protected:
  void SetUp() override {
    VacCounterTest::SetUp();
    put_u32(0x8398A3F4, 0x83E31000);
    put_u32(0x83E31000 + 124, 0x83E32000);
    put_u32(kPlayer + 928, kTracks);
  }
  void enter() {
    for (uint32_t n = 0; n < 6; ++n) {
      slot(n).shown = 90 + static_cast<int32_t>(n);
      slot(n).target = 90;
    }
    put_u32(0x83975798, 4);
    put_u32(0x82E2DD24, 4);
    sub_826CDB10(ctx, base);
  }
};

// The participant selection runs for no event (-1): it clears the profile
// bytes of the four CharacterState records and leaves the scene byte at 255,
// which becomes the current screen.
TEST_F(VacEntryStepTest, RunsTheSelectionForNoEventAndClearsTheCounters) {
  put_u8(0x833B851B, 9);
  for (uint32_t k = 0; k < 4; ++k) put_u16(kCharacterStates + 152 * k + 8, 0x5555);
  enter();
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u16(kCharacterStates + 152 * k + 8), 0) << k;
  EXPECT_EQ(u8(0x833B851B), 255);
  EXPECT_EQ(u8(0x834BCFE0), 255);
  for (uint32_t n = 0; n < 5; ++n) {
    EXPECT_EQ(slot(n).shown.get(), 0) << n;
    EXPECT_EQ(slot(n).target.get(), 0) << n;
  }
  EXPECT_EQ(u32(mp::kMoneyCounterFinishSound), 1u);  // the finish sound is on
  EXPECT_EQ(slot(5).target.get(), 90);
  EXPECT_EQ(u32(0x83975798), 0u);
  EXPECT_EQ(u32(0x82E2DD24), 0u);
}

// The scene byte stays 255 through the selection, so track six is not
// restarted; an active track six becomes the current slot.
TEST_F(VacEntryStepTest, AnActiveTrackSixBecomesCurrent) {
  const uint32_t active = kTracks + 6 * 4144 + 3620;
  for (bool active_before : {false, true}) {
    SCOPED_TRACE(active_before);
    put_u32(active, active_before ? 1 : 0);
    put_u32(kPlayer + 968, 0xFFFFFFFF);
    enter();
    EXPECT_EQ(u32(active) != 0, active_before);
    EXPECT_EQ(u32(kPlayer + 968), active_before ? 6u : 0xFFFFFFFFu);
  }
}

TEST_F(VacEntryStepTest, ThePictureFinishRunsOnlyOnce) {
  enter();
  EXPECT_EQ(u32(0x83986CAC), 0u);  // nothing pending
  put_u32(0x83986CA8, 1);
  enter();
  EXPECT_EQ(u32(0x83986CAC), 1u);
  enter();
  EXPECT_EQ(u32(0x83986CAC), 1u);
}

}  // namespace
}  // namespace velra::test
