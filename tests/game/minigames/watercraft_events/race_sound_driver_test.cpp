// The race sound driver: the volume option re-applied at frame 30 and once in
// the countdown, the countdown calls, and the racer loop with its early end.
#include "race_sound_fixture.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

using namespace velra::game::watercraft;
namespace sm = velra::game::sound_manager;

// SetUp leaves the driver idle: no racers to loop over, the console racer's slot in mode 0 and
// digit 3 still to be called. Each test then switches on just the part it looks at, so a bare
// drive() does little more than advance the frame counter.
class RaceSoundDriverTest : public RaceSoundTest {
 protected:
  static constexpr uint32_t kSave = 0x83E58000;
  static constexpr uint32_t kDefaults = 0x83E58100;
  static constexpr uint32_t kLocal = 2;

  void SetUp() override {
    RaceSoundTest::SetUp();
    ready_sounds({416, 417, 418, 419});
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 1, 200);
    put_f32(0x821CB0B8, 1.0f / 256);  // 200 -> 0.78125
    put_f32(0x821CE354, 1.0f);
    put_u32(0x8398A414, kDefaults);
    put_f32(kDefaults, 0.25f);
    put_f32(0x82E71FE4, 2.0f);
    kLocalRacer(base) = kLocal;
    sound_globals(base).racer_count = 0;
    countdown_voice(base).next_digit = 3;
    // The base SetUp puts all four slots in mode 2, in which a matching digit is called; mode 0
    // keeps the console racer's countdown quiet until a test raises it.
    race_slot(base, kLocal).mode = 0u;
  }
  void drive() { sub_826496A0(ctx, base); }
};

TEST_F(RaceSoundDriverTest, CountdownCallsEachDigitOnce) {
  struct Frame {
    uint32_t mode;
    int32_t digit;
  };
  // A call needs mode 1 or 2 and a digit equal to next_digit, which then drops by one. So {0, 3}
  // is silent, the first {1, 3} plays, its repeat finds next_digit at 2, and the closing -1 plays
  // nothing although next_digit is -1 too.
  const std::vector<Frame> count = {{0, 3}, {1, 3}, {1, 3}, {1, 2}, {2, 2},
                                    {2, 1}, {2, 0}, {2, 0}, {2, -1}};
  // The countdown is first seen at 2 while next_digit is still 3; the two never meet, so nothing
  // plays and next_digit stays 3.
  const std::vector<Frame> late = {{1, 2}, {1, 2}, {2, 1}, {2, 0}, {2, -1}};
  // Row 9 takes the fixed events 416 to 419, other rows columns 17 to 20 of their own voice row;
  // digit 3 is the first of each four and digit 0 the last.
  struct Case {
    int32_t row;
    const std::vector<Frame>* frames;
    std::vector<uint32_t> played;
  } const cases[] = {
      {9, &count, {416, 417, 418, 419}},
      {4, &count, {voice_id(4, 17), voice_id(4, 18), voice_id(4, 19), voice_id(4, 20)}},
      {9, &late, {}},
  };
  for (const Case& c : cases) {
    countdown_voice(base).row = c.row;
    // A completed countdown leaves -1 here, which would silence the next case.
    countdown_voice(base).next_digit = 3;
    sound_globals(base).countdown_racer = 3;
    rig(base, 3).position = {5.0f, 6.0f, 7.0f, 1.0f};
    probe.forget();
    for (const Frame& f : *c.frames) {
      race_slot(base, kLocal).mode = f.mode;
      race_slot(base, kLocal).countdown_digit = f.digit;
      drive();
    }
    EXPECT_EQ(probe.cues(), c.played) << c.row;
    EXPECT_EQ(countdown_voice(base).next_digit.get(), c.played.empty() ? 3 : -1);
    for (const auto& v : probe.voices()) {
      const auto& voice = sm::voice_at(base, v.address);
      // Row 9 is not placed at the countdown racer, so its z stays 0; row 4 speaks from rig 3,
      // whose z is 7.
      const float expected_z = c.row == 9 ? 0.0f : 7.0f;
      EXPECT_EQ(voice.position[2].get(), expected_z) << c.row;
    }
  }
}

TEST_F(RaceSoundDriverTest, VolumeOptionAtFrameThirtyAndInTheCountdown) {
  put_u32(sm::kVolumeChanged0, 0);
  // The counter is compared before it is advanced: call 31 is the one that sees 30.
  for (int n = 0; n < 30; ++n) drive();
  EXPECT_EQ(u32(sm::kVolumeChanged0), 0u) << "30 calls";
  drive();
  EXPECT_EQ(u32(sm::kVolumeChanged0), 60u);
  // 2 x (0.78125 - 0.25) = 1.0625; the countdown below stores the bare 0.53125.
  EXPECT_EQ(f32(sm::kVolumeLevel0), 2.0f * (0.78125f - 0.25f));
  put_u32(sm::kVolumeChanged0, 0);
  drive();
  EXPECT_EQ(u32(sm::kVolumeChanged0), 0u);
  EXPECT_EQ(sound_globals(base).frame_counter.get(), 32);

  // The console racer's countdown: once, without the factor.
  race_slot(base, kLocal).mode = 1u;
  drive();
  EXPECT_EQ(u32(sm::kVolumeChanged0), 1u);
  EXPECT_EQ(f32(sm::kVolumeLevel0), 0.78125f - 0.25f);
  EXPECT_EQ(kCountdownOptionApplied(base).get(), 1);
  put_u32(sm::kVolumeChanged0, 0);
  drive();
  EXPECT_EQ(u32(sm::kVolumeChanged0), 0u);

  // A level beyond the upper bound stores nothing, but the latch is taken.
  put_u8(kSave + 1, 255);
  // 255 / 128 is about 1.99, or 1.74 after the default is taken off.
  put_f32(0x821CB0B8, 1.0f / 128);
  // The latch is still set from the countdown above and would by itself keep the level from being
  // stored.
  kCountdownOptionApplied(base) = 0;
  drive();
  EXPECT_EQ(u32(sm::kVolumeChanged0), 0u);
  EXPECT_EQ(kCountdownOptionApplied(base).get(), 1);
}

TEST_F(RaceSoundDriverTest, IndicesBeyondTheFourRacersCallNothing) {
  // A console racer word of 9: no slot to count down or re-apply from (the
  // words where a tenth slot would lie say countdown, digit 3).
  kLocalRacer(base) = 9;
  put_u32(0x834D8CA0 + 44 * 9 + 16, 1);
  put_u32(0x834D8CA0 + 44 * 9 + 28, 3);
  // Row 9 needs no racer position, so only the slot index can keep this call silent.
  countdown_voice(base).row = 9;
  drive();
  EXPECT_TRUE(probe.cues().empty());
  EXPECT_EQ(countdown_voice(base).next_digit.get(), 3);
  EXPECT_EQ(kCountdownOptionApplied(base).get(), 0);

  // A countdown racer of 7 has no body to speak from: the digit passes
  // silently.
  kLocalRacer(base) = kLocal;
  race_slot(base, kLocal).mode = 1u;
  race_slot(base, kLocal).countdown_digit = 3;
  // Row 4 speaks from the countdown racer's body, which brings the index 7 into play.
  countdown_voice(base).row = 4;
  sound_globals(base).countdown_racer = 7;
  drive();
  EXPECT_TRUE(probe.cues().empty());
  EXPECT_EQ(countdown_voice(base).next_digit.get(), 2);
}

// air_frames marks the visits: it goes from 5 to 6 for each airborne racer the loop reaches. With
// flags 0x400 and no target, racer 0 is still counted, but racers 1 and 2 are not reached.
TEST_F(RaceSoundDriverTest, RacerLoopRunsToTheCountUnlessAContactEndsIt) {
  for (uint32_t k = 0; k < 4; ++k) {
    racer_sound(base, k).air_frames = 5;
    racer_sound(base, k).airborne = 1;
    rig(base, k).interaction_target = -1;
    rig(base, k).weak_target = -1;
  }
  struct Case {
    int32_t count;
    uint32_t flags0;
    int32_t frames[4];
  } const cases[] = {
      {0, 0, {5, 5, 5, 5}}, {3, 0, {6, 6, 6, 5}}, {3, 0x400, {6, 5, 5, 5}}};  // racer 0 met nobody
  for (const Case& c : cases) {
    for (uint32_t k = 0; k < 4; ++k) {
      racer_sound(base, k).air_frames = 5;
      racer_sound(base, k).flag_counters[4] = 0;
    }
    sound_globals(base).racer_count = c.count;
    rig(base, 0).contact_bits = c.flags0;
    drive();
    for (uint32_t k = 0; k < 4; ++k)
      EXPECT_EQ(racer_sound(base, k).air_frames.get(), c.frames[k]) << c.count << " " << k;
  }
}

}  // namespace
}  // namespace velra::test
