// The racers' voice lines: which racer talks, the gates that refuse a line,
// the voice pause they raise or set, and the racer found by race place.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "game_test.h"
#include "minigames/watercraft_physics/race_random_state.h"
#include "minigames/watercraft_race/race_records.h"
#include "ppc/unbuilt_routine.h"
#include "sound/sound_manager/random_events.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

using namespace velra::game::watercraft;

// Racer 0 is the listener unless a test changes it, so its lines skip the distance and count gates
// that racers 1 to 3 must pass. Each test calls the guest routines through registers and judges
// them by the voices started, the pause words and the random state.
class RacerVoiceTest : public GameTest {
 protected:
  static constexpr uint32_t kRandom = 0x83CAACD0;
  static constexpr uint32_t kManager = 0x83E21000;
  static constexpr uint32_t kEvent = 0x2A1;
  static constexpr uint32_t kCue = 0x7C3;
  static constexpr uint32_t kSounds = 0x834E74F4;
  static constexpr uint32_t kListenerWord = 0x839865C8;
  static constexpr uint32_t kCountWord = 0x839865C4;
  static constexpr uint32_t kFakeVoices = 0x83E40000;
  // Every draw gives 2^31; the three pause scales make it 64, 32 and 16.
  static constexpr uint32_t kFar = 64, kNear = 32, kSet = 16;
  static constexpr float kLimit = 100.0f;

  void SetUp() override {
    GameTest::SetUp();
    // Logs each call that reaches an unbuilt routine, so an empty `calls` shows that the line ran
    // through built code alone.
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("{:08X}({},{})", address, guest::r32(c.r3), guest::r32(c.r4)));
    });
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82063E7C, kLimit);
    // A draw of 2^31 times 1/2^25 is 64, times 1/2^26 is 32 and times 1/2^27 is 16, which are
    // kFar, kNear and kSet.
    put_f32(0x823EC460, 1.0f / (1 << 25));
    put_f32(0x823EC464, 1.0f / (1 << 26));
    put_f32(0x823EC468, 1.0f / (1 << 27));
    for (uint32_t i = 0; i < 32; ++i) put_u32(kRandom + 4 * i, untempered(0x80000000u));
    put_u32(kRandom + 2496, kRandom);
    // The count of draws left. Tests compare it with 100 to prove that a refused line consumed no
    // random number.
    put_u32(kRandom + 2500, 100);
    put_event_cue(base, 0, kEvent, kCue);
    put_u32(game::sound_manager::kRandomEvents + 16, 0);
    probe.ready({kCue});
    // A pause of 5 is below every value the routines store, so a raise shows up and a refusal
    // leaves the 5 in place.
    for (uint32_t k = 0; k < 4; ++k) {
      race_slot(base, k).mode = 2u;
      put_u32(pause(k), 5);
    }
    put_u32(kListenerWord, 0);
  }
  void TearDown() override {
    // The observer captures `this`, so it has to go before the fixture is destroyed.
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  static uint32_t pause(uint32_t k) { return kSounds + 124 * k + 92; }

  // Returns the voice handle, or 0xFFFFFFFF when the line is refused. A zero `refuse_flag` lifts
  // the refusal for racer states 11 to 13 but not the one for the race mode.
  uint32_t voice(uint32_t k, uint32_t refuse_flag = 1) {
    ctx.r3 = kEvent;
    ctx.r4 = k;
    ctx.r6 = refuse_flag;
    sub_8264BAF8(ctx, base);
    return guest::r32(ctx.r3);
  }

  void fake_voices(uint32_t voices, uint32_t instances) {
    probe.fake_voices(kFakeVoices, voices, instances);
  }

  // Racer k stands x along the x axis (all racers start at the origin).
  void place(uint32_t k, float x) { rig(base, k).position.x = x; }
  // The distance the gate measures between racers a and b.
  float distance(uint32_t a, uint32_t b) {
    // Asks the guest routine itself, so a limit set from the result matches the gate's own
    // rounding to the last bit.
    ctx.r3 = a;
    ctx.r4 = b;
    sub_8264BC80(ctx, base);
    return static_cast<float>(ctx.f1);
  }

  SoundProbe probe{ctx, base, kManager};
  std::vector<std::string> calls;
};

TEST_F(RacerVoiceTest, RacerFourOrMoreTalksAsTheConsoleRacer) {
  // The console's racer is the listener: no distance or count gate.
  put_u32(kLocalRacer.address, 2);
  put_u32(kListenerWord, 2);
  EXPECT_NE(voice(7), 0xFFFFFFFFu);
  ASSERT_EQ(probe.voices().size(), 1u);
  EXPECT_EQ(probe.voices()[0].cue, kCue);
  EXPECT_EQ(probe.voices()[0].key, 2u);
  EXPECT_EQ(probe.voices()[0].engine_word, 2u);
  EXPECT_EQ(probe.voices()[0].volume, 1.0f);
  EXPECT_EQ(u32(pause(2)), 900 - kNear);
  // Racer 7 must become the console racer, not 7 masked to 3, so the pause of racer 3 stays
  // untouched.
  EXPECT_EQ(u32(pause(7 & 3)), 5u);
  EXPECT_TRUE(calls.empty());

  // Another console racer is measured from the listener: near racer 2,
  // far from racer 0.
  probe.forget();
  put_u32(kLocalRacer.address, 1);
  // The listener is still racer 2 at the origin: racer 1 at 50 is within the limit of 100, while
  // its 350 from racer 0 would be refused.
  place(0, 4 * kLimit);
  place(1, kLimit / 2);
  EXPECT_NE(voice(4), 0xFFFFFFFFu);
  ASSERT_EQ(probe.voices().size(), 1u);
  EXPECT_EQ(probe.voices()[0].key, 1u);
  EXPECT_EQ(u32(pause(1)), 1350 - kFar);
}

TEST_F(RacerVoiceTest, ConsoleRacerWordOutsideTheRecordsIsRefused) {
  put_u32(kLocalRacer.address, 9);
  // With the listener also 9 the racer counts as its own listener, so the distance gate can't be
  // what refuses the line.
  put_u32(kListenerWord, 9);
  EXPECT_EQ(voice(5), 0xFFFFFFFFu);
  EXPECT_TRUE(probe.voices().empty());
  EXPECT_EQ(u32(kRandom + 2500), 100u);
}

TEST_F(RacerVoiceTest, StateGatesRefuseWithoutRaisingThePause) {
  struct Case {
    uint32_t mode;
    int32_t state;
    uint32_t refuse_flag;
    bool plays;
  } const cases[] = {{2, 10, 1, true}, {2, 11, 1, false}, {2, 12, 1, false}, {2, 13, 1, false},
                     {2, 14, 1, true}, {2, 12, 0, true},  {12, 0, 0, false}, {3, 0, 1, false}};
  for (const Case& c : cases) {
    probe.forget();
    // A row that plays leaves 868 here, which would hide whether the next row raised the pause.
    put_u32(pause(0), 5);
    race_slot(base, 0).mode = c.mode;
    racer(base, 0).state = c.state;
    const uint32_t handle = voice(0, c.refuse_flag);
    const std::string label =
        fmt::format("mode {} state {} flag {}", c.mode, c.state, c.refuse_flag);
    EXPECT_EQ(handle != 0xFFFFFFFFu, c.plays) << label;
    EXPECT_EQ(probe.voices().size(), c.plays ? 1u : 0u) << label;
    EXPECT_EQ(u32(pause(0)), c.plays ? 900 - kNear : 5u) << label;
  }
}

TEST_F(RacerVoiceTest, DistantOrBusyLinesOfOtherRacersAreRefused) {
  // Racer 3 exactly at the limit, then just inside it.
  place(3, 3 * kLimit / 4);
  const float d = distance(0, 3);
  // The gate needs a distance strictly below the limit, so equality refuses. The next float up
  // then lets racer 3 pass, leaving the two refusals that follow to the sound and voice counts
  // alone.
  put_f32(0x82063E7C, d);
  EXPECT_EQ(voice(3), 0xFFFFFFFFu);
  put_f32(0x82063E7C, std::nextafter(d, 2 * d));
  // Close, but 50 sounds play in 10 voices, or 40 voices play.
  fake_voices(10, 5);
  EXPECT_EQ(voice(3), 0xFFFFFFFFu);
  fake_voices(40, 0);
  EXPECT_EQ(voice(3), 0xFFFFFFFFu);
  EXPECT_EQ(u32(pause(3)), 5u);
  EXPECT_EQ(u32(kRandom + 2500), 100u) << "a refusal draws nothing";

  // 49 sounds in 39 voices still let the line through.
  fake_voices(39, 0);
  // Hangs a chain of 49 instances on the first voice: 48 nodes each point 16 bytes on and the last
  // holds zero to end the walk. That is one below both limits, 50 sounds and 40 voices.
  put_u32(kFakeVoices + 208 + 8, kFakeVoices + 0x200);
  for (uint32_t i = 0; i < 48; ++i)
    put_u32(kFakeVoices + 0x200 + 16 * i, kFakeVoices + 0x210 + 16 * i);
  put_u32(kFakeVoices + 0x200 + 16 * 48, 0);
  voice(3);
  EXPECT_EQ(u32(pause(3)), 1350 - kFar);
}

TEST_F(RacerVoiceTest, LineTheManagerRefusesStillRaisesThePause) {
  // The pause is raised once the gates pass, whatever handle the manager returns.
  put_u32(kManager + 660, 0);  // the manager is not ready
  EXPECT_EQ(voice(0), 0xFFFFFFFFu);
  EXPECT_EQ(u32(pause(0)), 900 - kNear);
}

TEST_F(RacerVoiceTest, RaisingThePauseNeverLowersIt) {
  struct Case {
    uint32_t racer;
    uint32_t before;
    // The pause becomes the larger of the old and new values, compared unsigned: as a signed
    // number 0xFFFFFFF0 would be -16 and lose to 1286.
    uint32_t after;
  } const cases[] = {{0, 2000, 2000},
                     {0, 5, 900 - kNear},
                     {1, 5, 1350 - kFar},
                     {1, 1350 - kFar, 1350 - kFar},
                     {2, 0xFFFFFFF0u, 0xFFFFFFF0u}};
  for (const Case& c : cases) {
    put_u32(pause(c.racer), c.before);
    ctx.r3 = c.racer;
    sub_8264BE90(ctx, base);
    EXPECT_EQ(u32(pause(c.racer)), c.after) << c.racer << " " << c.before;
  }
}

TEST_F(RacerVoiceTest, SettingThePauseStoresItWhateverItWas) {
  put_u32(pause(0), 5);
  put_u32(pause(3), 2000);
  ctx.r3 = 0;
  sub_8264BD00(ctx, base);
  ctx.r3 = 3;
  sub_8264BD00(ctx, base);
  // The listener gets 360 - 16 = 344 and another racer 660 - 32 = 628, even though 628 is lower
  // than the 2000 stored before.
  EXPECT_EQ(u32(pause(0)), 360 - kSet);
  EXPECT_EQ(u32(pause(3)), 660 - kNear);
  // An index outside the four records writes nothing.
  put_u32(pause(4), 77);
  ctx.r3 = 4;
  sub_8264BD00(ctx, base);
  sub_8264BE90(ctx, base);
  EXPECT_EQ(u32(pause(4)), 77u);
}

TEST_F(RacerVoiceTest, RacerInPlaceIsTheFirstMatchAmongTheRecords) {
  // Racers 1 and 3 share place 0 and the lower index wins. Place 1 belongs to racer 2, so a count
  // of 2 misses it and a count of 3 finds it. A count of 9 is held to the four records, so racer
  // 4's place 3 is never found.
  const int32_t places[] = {2, 0, 1, 0, 3};  // the fifth lies beyond the records
  for (uint32_t k = 0; k < 5; ++k) display(base, k).rank = places[k];
  struct Case {
    int32_t count;
    int32_t place;
    int32_t found;
  } const cases[] = {{4, 0, 1},  {4, 2, 0},   {4, 3, -1},  {2, 1, -1}, {3, 1, 2},
                     {0, 2, -1}, {-1, 2, -1}, {4, -1, -1}, {9, 3, -1}};
  for (const Case& c : cases) {
    put_u32(kCountWord, static_cast<uint32_t>(c.count));
    // The place is signed, so -1 has to fill the whole register; it matches no racer.
    ctx.r3 = guest::sign_extend(c.place);
    sub_8264BC30(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), c.found) << c.count << " " << c.place;
  }
}

}  // namespace
}  // namespace velra::test
