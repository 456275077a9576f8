// The local racer's pad vibration choices, the stop of a vibration channel,
// and the boost's camera effect block.
#include "core/engine/shader_state.h"
#include "game_test.h"
#include "minigames/watercraft_race/race_records.h"
#include "ppc/unbuilt_routine.h"
#include "vibration_probe.h"

namespace velra::test {
namespace {

using namespace velra::game::watercraft;

// Serves as both the local racer's number and the expected pad. Since it is not 0, a routine that
// read racer 0 or drove pad 0 would fail the tests.
constexpr uint32_t kPad = 2;
// What the routine remembers between steps: +8 is the pattern wanted on channel 2 (0xFFFFFFFF for
// none), +28 the hard-steering flag and +40 the previous hull value.
constexpr uint32_t kState = 0x834D998C;
// Records of 40 bytes, three per pad, so a channel's record is 3 * pad + channel: pad 2, channel 2
// is record 8, at +320. The 16-bit pattern id is at +28, and 130 there means no pattern.
constexpr uint32_t kChannels = 0x8397A5B0;

// The field order matters, because the expectations are brace lists: {kPad, 183, 1, 0} is pattern
// 183 with priority 1 on channel 0.
struct Start {
  uint32_t pad, pattern, priority, channel;
  bool operator==(const Start&) const = default;
};

class RaceVibrationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    make_vibration_patterns(base);
    put_u32(kLocalRacer.address, kPad);
    // The limits from here on are exact binary fractions, so a case can sit precisely on one and
    // show whether equality counts.
    put_f32(0x82064468, 0.5f);   // VMIN of the steering
    put_f32(0x821CE2B0, 3.0f);   // GMIN of the speed
    put_f32(0x8228A5C0, 0.25f);  // RISE of the hull value
    put_f32(0x821E277C, 2.0f);   // GMIN2
    put_f32(0x823EB93C, 0.75f);  // EPS
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_u32(kState + 8, 0xFFFFFFFF);
    put_u32(kState + 12, 0xFFFFFFFF);
    put_u32(racer_address(kPad) + 84, 5);  // +80 differs: u = 0 unless set
    put_u32(racer_address(kPad) + 80, 4);
    put_u32(0x834D9D00 + 288 * kPad + 4, 2);  // racing
    for (uint32_t c = 0; c < 12; ++c) put_u16(kChannels + 40 * c + 28, 130);
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }
  // Runs one update and refills `starts` from the channels found playing, so an expectation covers
  // this step alone.
  void step() {
    starts.clear();
    sub_826448A8(ctx, base);
    // Each started pattern shows as a playing channel.
    for (const PlayingChannel& p : playing_channels(base))
      starts.push_back({p.slot, p.id, static_cast<uint32_t>(p.priority), p.channel});
  }
  std::vector<Start> starts;
};

// Channel 0 gets one pattern per step, and a later choice that holds replaces an earlier one. With
// jump words 1 and 5 the bump picks 183; a boost start in the same step turns that into 185 with
// priority 3.
TEST_F(RaceVibrationTest, LaterEventChoicesOverrideEarlierOnes) {
  struct Case {
    const char* name;
    int32_t jump, previous_jump, started;
    float hull, previous_hull;
    std::vector<Start> expected;
  } cases[] = {
      {"nothing", 4, 5, 0, 0.0f, 0.0f, {}},
      {"landing bump", 1, 5, 0, 0.0f, 0.0f, {{kPad, 183, 1, 0}}},
      {"boost start over the bump", 1, 5, 1, 0.0f, 0.0f, {{kPad, 185, 3, 0}}},
      {"fast over the boost start", 0, 5, 1, 1.0f, 1.0f, {{kPad, 176, 3, 0}}},
      {"hull exactly at EPS is not fast", 0, 5, 0, 0.75f, 0.75f, {}},
      {"rise of the hull value", 4, 5, 0, 0.5f, 0.125f, {{kPad, 177, 0, 0}}},
      {"a rise of exactly RISE is not one", 4, 5, 0, 0.5f, 0.25f, {}},
      {"equal jump words give no bump", 1, 1, 0, 0.0f, 0.0f, {}},
  };
  // The hull limits are strict. A hull of 0.75 does not exceed EPS; a rise from 0.125 to 0.5 is
  // 0.375 and passes RISE (0.25), while one from 0.25 to 0.5 equals it and starts nothing.
  for (const Case& c : cases) {
    put_u32(racer_address(kPad) + 80, static_cast<uint32_t>(c.jump));
    put_u32(racer_address(kPad) + 84, static_cast<uint32_t>(c.previous_jump));
    put_u32(racer_address(kPad) + 716, static_cast<uint32_t>(c.started));
    // The previous hull value is planted again for each case, so no case inherits history from the
    // one before.
    put_f32(kState + 40, c.previous_hull);
    put_f32(rig_address(kPad) + 716, c.hull);
    // A speed of 2.0 stays under GMIN (3.0), which keeps the steering pattern of channel 2 out of
    // these cases.
    put_f32(rig_address(kPad) + 60, 2.0f);
    step();
    EXPECT_EQ(starts, c.expected) << c.name;
  }
}

TEST_F(RaceVibrationTest, EventsWaitForTheRaceUnlessTheRacerIsUnmarked) {
  put_u32(racer_address(kPad) + 80, 1);
  // State 3 is not the racing state 2, so the marked racer's bump is held back. Jump words 1 and 5
  // stay in place, and clearing the mark alone lets the same bump start 183.
  put_u32(0x834D9D00 + 288 * kPad + 4, 3);
  put_u32(kFollowRequest + 4 * kPad, 1);
  step();
  EXPECT_TRUE(starts.empty());
  put_u32(kFollowRequest + 4 * kPad, 0);
  step();
  EXPECT_EQ(starts, (std::vector<Start>{{kPad, 183, 1, 0}}));
}

TEST_F(RaceVibrationTest, ChannelTwoSwitchesOnlyOnAChange) {
  // The boost delay turns positive: pattern 186 on channel 2 with priority 2.
  put_u32(racer_address(kPad) + 724, 5);
  step();
  EXPECT_EQ(starts, (std::vector<Start>{{kPad, 186, 2, 2}}));
  EXPECT_EQ(u32(kState + 8), 186u);
  step();  // the same wanted pattern: nothing
  EXPECT_TRUE(starts.empty());
  // It ends: channel 2 is stopped.
  put_u16(kChannels + 40 * (3 * kPad + 2) + 28, 186);
  put_u32(racer_address(kPad) + 724, 0);
  step();
  EXPECT_TRUE(starts.empty());
  EXPECT_EQ(u32(kState + 8), 0xFFFFFFFFu);
  // The id was set to 186 by hand before the step, so 130 here shows that the stop reached record
  // 8.
  EXPECT_EQ(u16(kChannels + 40 * (3 * kPad + 2) + 28), 130u);
  // Steering hard at speed: 184.
  put_f32(racer_address(kPad) + 744, -0.5f);
  // Steering of -0.5 and speed 3.0 lie exactly on VMIN and GMIN: both limits include equality, and
  // steering to the negative side counts by its size.
  put_f32(rig_address(kPad) + 60, 3.0f);
  step();
  EXPECT_EQ(starts, (std::vector<Start>{{kPad, 184, 1, 2}}));
  EXPECT_EQ(u32(kState + 28), 1u);
  // Below the speed GMIN the flag drops and channel 2 stops.
  put_f32(rig_address(kPad) + 60, 2.5f);
  step();
  EXPECT_EQ(u32(kState + 28), 0u);
  EXPECT_EQ(u32(kState + 8), 0xFFFFFFFFu);
}

TEST_F(RaceVibrationTest, PausedNothingChangesNotEvenTheHistory) {
  put_u8(kPauseByte.address, 1);
  // The boost delay and the jump word would start 186 and 183 in a running race, so the empty
  // result comes from the pause byte.
  put_u32(racer_address(kPad) + 724, 5);
  put_u32(racer_address(kPad) + 80, 1);
  step();
  EXPECT_TRUE(starts.empty());
  EXPECT_EQ(u32(kState + 20), 0u);
  EXPECT_EQ(u32(kState + 12), 0xFFFFFFFFu);
}

TEST_F(RaceVibrationTest, ACastActiveMarkedSlotStopsEveryRunningChannel) {
  put_u32(kCastSlotActive + 4 * kPad, 1);
  put_u32(kFollowRequest + 4 * kPad, 1);
  put_u32(racer_address(kPad) + 80, 1);
  put_u32(racer_address(kPad) + 724, 5);
  // Channel 0 of pad 2, which is record 6; channel 1 follows at +40 and channel 2 at +80.
  const uint32_t c0 = kChannels + 40 * (3 * kPad);
  put_u16(c0 + 28, 183);
  put_u32(c0 + 24, 3);
  put_u16(c0 + 80 + 28, 186);
  step();
  EXPECT_TRUE(starts.empty());
  EXPECT_EQ(u16(c0 + 28), 130u);
  EXPECT_EQ(u32(c0 + 24), 0u);
  EXPECT_EQ(f32(c0 + 20), 1.0f);  // reset to rest
  EXPECT_EQ(u16(c0 + 80 + 28), 130u);
  EXPECT_EQ(u32(kState + 20), 1u);   // the history moved on first
  EXPECT_EQ(u32(c0 + 40 + 20), 0u);  // channel 1 held no pattern: untouched
}

TEST_F(RaceVibrationTest, StoppingAChannelPastTheRecordsDoesNothing) {
  // Pad 4, channel 0 would compute record 3 * 4 + 0 = 12, one past the last. Without the range
  // check a stop would write 130 over part of this word.
  put_u32(kChannels + 40 * 12 + 28, 0xABCD1234);  // just past pad 3's records
  put_u32(kChannels + 40 * 3 + 24, 7);            // where a fourth channel would be
  for (const auto& [pad, channel] : {std::pair{4u, 0u}, std::pair{0u, 3u}}) {
    ctx.r3 = pad;
    ctx.r4 = channel;
    sub_826F4650(ctx, base);
  }
  EXPECT_EQ(u32(kChannels + 40 * 12 + 28), 0xABCD1234u);
  EXPECT_EQ(u32(kChannels + 40 * 3 + 24), 7u);
}

// Slots are 4144 bytes each; the current one is number 3, with its running word at +3620 and the
// effect block at +2944.
class RaceCameraEffectTest : public GameTest {
 protected:
  static constexpr uint32_t kSlots = 0x50000000;
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kLocalRacer.address, 1);
    put_u32(racer_address(1) + 716, 1);
    put_u32(0x839BC490, kSlots);
    put_u32(0x839BC4B8, 3);
    put_u32(kSlots + 4144 * 3 + 3620, 1);
    // The zero constant is planted as -0.5, so lanes copied from it can be told from words cleared
    // to integer 0.
    put_f32(0x823E9434, -0.5f);
    // The sources at T+32 to T+60 hold 10 to 17, so each value names its origin: 14 in the block
    // came from T+48.
    for (uint32_t i = 0; i < 8; ++i) put_f32(0x82B49180 + 32 + 4 * i, 10.0f + i);
    for (uint32_t i = 0; i < 32; ++i) put_u32(block() + 4 * i, 0xEEEEEEEE);
  }
  static uint32_t block() { return kSlots + 4144 * 3 + 2944; }
};

TEST_F(RaceCameraEffectTest, TheBlockGoesIntoTheCurrentSlotInTheStartUpdate) {
  sub_82642E08(ctx, base);
  // (offset, value): T+48, +52 first, the zero lanes, T+32, +36, T+56, +40,
  // T+60, +44.
  const std::pair<uint32_t, float> expected[] = {
      {0, 14.0f},  {4, 15.0f},  {8, -0.5f},  {12, -0.5f}, {16, 10.0f}, {20, 11.0f},
      {24, -0.5f}, {28, -0.5f}, {32, 16.0f}, {36, 12.0f}, {40, 17.0f}, {44, 13.0f},
  };
  for (const auto& [at, v] : expected) EXPECT_EQ(f32(block() + at), v) << at;
  // These ten words must be integer 0, not the planted -0.5.
  for (uint32_t at = 80; at < 120; at += 4) EXPECT_EQ(u32(block() + at), 0u) << at;
}

// Each condition is broken while the earlier ones are restored, so every check rests on the
// condition just changed.
TEST_F(RaceCameraEffectTest, NothingIsWrittenWithoutARunningSlotOrAStart) {
  const auto untouched = [&] { return u32(block()) == 0xEEEEEEEEu; };
  put_u32(racer_address(1) + 716, 0);
  put_u32(racer_address(0) + 716, 1);  // another racer's start
  sub_82642E08(ctx, base);
  EXPECT_TRUE(untouched());
  put_u32(racer_address(1) + 716, 1);
  put_u8(0x833B4C68, 1);
  sub_82642E08(ctx, base);
  EXPECT_TRUE(untouched());
  put_u8(0x833B4C68, 0);
  put_u32(kSlots + 4144 * 3 + 3620, 0);
  sub_82642E08(ctx, base);
  EXPECT_TRUE(untouched());
  put_u32(kSlots + 4144 * 3 + 3620, 1);
  put_u32(0x839BC4B8, 8);
  sub_82642E08(ctx, base);
  EXPECT_TRUE(untouched());
}

}  // namespace
}  // namespace velra::test
