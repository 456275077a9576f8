// The sound of a ball event: the choice from the event's list, the gates,
// the random word and the four-slot record, and the effect pattern.
#include <fmt/format.h>

#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"
#include "vibration_probe.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kLists = 0x82AED57C;
constexpr uint32_t kListData = 0x82C50000;
constexpr uint32_t kSoundEnable = 0x83950563;
constexpr uint32_t kRecordWord = 0x83420600, kRecord = 0x40040000;
constexpr uint32_t kGenerator = 0x83CAACD0;
constexpr uint32_t kServePower = 0x8394E7FB, kSpikeGrade = 0x83950594;
constexpr uint32_t kWord = 0x12345678, kTempered = 0x2B7E4A2D;
constexpr uint32_t kTemperedToAllOnes = 0x12DD9BB3;

struct Choice {
  float threshold;
  uint16_t kind, sound, pattern;
};

class BallEventSoundTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    make_vibration_patterns(base);
    put_f32(kUnitFloat, 1.0f);
    put_u8(kSoundEnable, 1);
    put_u32(kRecordWord, kRecord);
    for (uint32_t k = 0; k < 4; ++k) put_u32(kRecord + 676 + 4 * k, 0xFFFFFFFF);
    // The generator: every word the same, so that whichever draw the sound
    // takes (the cue resolution draws too) it tempers to kTempered.
    generator(kWord);
    ball(base).contact_player = 1;
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void generator(uint32_t w) {
    put_u32(kGenerator + 2496, kGenerator);
    put_u32(kGenerator + 2500, 600);
    for (uint32_t i = 0; i < 600; ++i) put_u32(kGenerator + 4 * i, w);
  }
  void list(uint32_t event, const std::vector<Choice>& choices) {
    const uint32_t at = kListData + 0x100 * event;
    put_u32(kLists + 4 * event, at);
    for (uint32_t i = 0; i < choices.size(); ++i) {
      put_f32(at + 12 * i, choices[i].threshold);
      put_u16(at + 12 * i + 4, choices[i].kind);
      put_u16(at + 12 * i + 6, choices[i].sound);
      put_u16(at + 12 * i + 10, choices[i].pattern);
    }
  }
  void play(uint64_t event) {
    patterns.clear();
    ctx.r3 = event;
    sub_82686338(ctx, base);
    // A started pattern shows as a playing channel: slot, id, priority, channel.
    for (const PlayingChannel& p : playing_channels(base))
      patterns.push_back(fmt::format("{} {} 0{}0{}", p.slot, p.id, p.priority, p.channel));
  }
  uint32_t cue(uint32_t k) { return u32(kRecord + 676 + 4 * k); }
  uint32_t word(uint32_t k) { return u32(kRecord + 692 + 4 * k); }

  std::vector<std::string> patterns;
};

TEST_F(BallEventSoundTest, TheFirstMatchingChoiceOrTheEndingEntryGivesTheSound) {
  // Event 5: a strength test, a speed test, a previous-speed test, the end.
  list(5, {{2.9f, 3, 31, 7},
           {-1.5f, 3, 32, 8},
           {4.0f, 1, 33, 9},
           {4.0f, 2, 34, 10},
           {0.0f, 0, 35, 11}});
  struct Case {
    uint8_t contact;
    uint8_t serve_power, spike_grade;
    float speed, previous;
    uint32_t sound;
  };
  const Case cases[] = {
      {2, 2, 0, 9.0f, 9.0f, 31},     // serve power 2 reaches int(2.9)
      {5, 0, 2, 9.0f, 9.0f, 31},     // the spike grade for a spike
      {2, 1, 0, 9.0f, 9.0f, 32},     // 1 falls short of 2, passes -1
      {5, 0, 0xFE, 9.0f, 9.0f, 35},  // a grade of -2 (signed) passes neither
      {3, 9, 9, 4.0f, 9.0f, 33},     // no strength for a receive; speed at the threshold
      {3, 9, 9, 4.5f, 4.0f, 34},     // the previous frame's speed
      {3, 9, 9, 4.5f, 4.5f, 35},     // the ending entry
  };
  for (const Case& c : cases) {
    put_u32(kRecord + 676, 0xFFFFFFFF);
    ball(base).contact_code = c.contact;
    put_u8(kServePower, c.serve_power);
    put_u8(kSpikeGrade, c.spike_grade);
    ball(base).launch_speed = c.speed;
    ball(base).previous_speed = c.previous;
    play(0x105);  // the low byte is the event
    EXPECT_EQ(cue(0), c.sound) << c.sound;
    EXPECT_EQ(word(0), kTempered) << c.sound;
    ASSERT_EQ(patterns.size(), 1u) << c.sound;
    EXPECT_EQ(patterns[0], fmt::format("1 {} 0000", c.sound - 24)) << c.sound;
  }
  // A list that starts with its ending entry: no test at all.
  list(6, {{0.0f, 0, 40, 0x0182}});
  play(6);
  EXPECT_EQ(cue(1), 40u);
  EXPECT_EQ(patterns, std::vector<std::string>{"1 130 0000"});  // only the low byte: 0x82
}

TEST_F(BallEventSoundTest, GatesSlotsAndTheAllOnesWord) {
  list(12, {{0.0f, 0, 50, 0x0082}});
  // The view mode and a silent ball: nothing.
  kReplayMode(base) = 1;
  play(12);
  kReplayMode(base) = 0;
  put_u8(kSoundEnable, 0);
  play(12);
  EXPECT_EQ(cue(0), 0xFFFFFFFFu);
  put_u8(kSoundEnable, 1);
  // A touch in a quiet motion makes no sound; just outside it does. No
  // pattern with code 0x0082.
  for (const uint16_t motion : {0x319, 0x330}) {
    character(base, 1).action = motion;
    play(12);
    EXPECT_EQ(cue(0), 0xFFFFFFFFu) << motion;
  }
  uint32_t k = 0;
  for (const uint16_t motion : {0x318, 0x331}) {
    character(base, 1).action = motion;
    play(12);
    EXPECT_EQ(cue(k++), 50u) << motion;
    EXPECT_TRUE(patterns.empty());
  }
  // The quiet motions concern only the touch event.
  list(13, {{0.0f, 0, 51, 0x0082}});
  character(base, 1).action = 0x320;
  play(13);
  EXPECT_EQ(cue(2), 51u);
  // A word that tempers to all ones is noted as 0.
  generator(kTemperedToAllOnes);
  uint32_t before = u32(kGenerator + 2496);
  play(13);
  const uint32_t draws = u32(kGenerator + 2496) - before;
  EXPECT_EQ(cue(3), 51u);
  EXPECT_EQ(word(3), 0u);
  // All four slots taken: the sound plays (its draw is made), nothing is noted.
  list(14, {{0.0f, 0, 52, 3}});
  before = u32(kGenerator + 2496);
  play(14);
  EXPECT_EQ(u32(kGenerator + 2496) - before, draws);
  for (uint32_t s = 0; s < 4; ++s) EXPECT_NE(cue(s), 52u) << s;
  EXPECT_EQ(patterns, std::vector<std::string>{"1 3 0000"});
}

}  // namespace
}  // namespace velra::test
