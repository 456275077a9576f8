// The racer cues and voice lines: the body-flag rows with their hold-offs and
// re-arming, the contact step and its rival remark, boost, state, place, lap
// and chatter lines, and the listener's own events.
#include "race_sound_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::watercraft;

class RacerCueSoundsTest : public RaceSoundTest {
 protected:
  static constexpr uint32_t kRacer = 1;
  static constexpr uint32_t kRow = 5;

  void SetUp() override {
    RaceSoundTest::SetUp();
    for (uint32_t c = 0; c < 8; ++c) put_u32(kSoundSetTable + 32 * 2 + 4 * c, 0x2100 + c);
    cue_events = {0x2104, 385, 386, 391, 392, 393, 394, 395, 396, 397, 398};
    std::vector<uint32_t> known(cue_events.begin(), cue_events.end());
    known.insert(known.end(), {402, 404, 405, 0x3333});
    ready_sounds(known);
    for (uint32_t k = 0; k < 4; ++k) put_voice_row(k, k == kRacer ? kRow : 7);
    racer_sound(base, kRacer).sound_set = 2;
    JetSoundGlobals& g = sound_globals(base);
    g.racer_count = 4;
    g.listener = kRacer;
    put_f32(0x821CE4BC, 0.5f);  // D
    put_f32(0x823EC6C0, 1.0f);  // chatter draws are the words themselves
    put_f32(0x823EC6C4, 1.0f);
    put_f32(0x821CE5A0, 50.0f);  // talk distance
    for (uint32_t k = 0; k < 4; ++k) {
      display(base, k).rank = static_cast<int32_t>(k);
      racer_sound(base, k).voice_pause = 500;  // no chatter
    }
    rig(base, kRacer).interaction_target = -1;
    rig(base, kRacer).weak_target = -1;
  }
  bool run(bool fast = false) { return run_cue_sounds(ctx, base, kRacer, fast); }
  std::vector<uint32_t> cue_ids() {
    std::vector<uint32_t> out;
    for (const Cue& c : cues()) out.push_back(c.cue);
    cues().clear();
    return out;
  }
  std::vector<uint32_t> lines() { return take_lines(); }
  uint32_t line(uint32_t column) const { return voice_id(kRow, column); }
  JetRacerSound& sound() { return racer_sound(base, kRacer); }
};

TEST_F(RacerCueSoundsTest, BodyFlagRowsPlayInTheirOrder) {
  struct Case {
    uint32_t flags;
    bool fast;
    std::vector<uint32_t> cues;
  } const cases[] = {
      {0x2 | 0x20 | 0x80 | 0x800, true, {385, 394, 393, 386, 391}},
      {0x2 | 0x20 | 0x80 | 0x800, false, {385, 398, 397, 386, 395}},
      {0x1000, false, {398}},
      {0x4000, true, {394}},
      {0x8000, true, {394}},
      {0x10000, true, {394}},
      {0x20000, false, {398}},
      {0x40, true, {}},
  };
  for (const Case& c : cases) {
    for (auto& counter : sound().flag_counters) counter = 0;
    rig(base, kRacer).contact_bits = c.flags;
    EXPECT_TRUE(run(c.fast));
    EXPECT_EQ(cue_ids(), c.cues) << std::hex << c.flags;
  }
}

TEST_F(RacerCueSoundsTest, HoldOffsAndTheWaterReArm) {
  // A hit holds 15 frames of clear flags before it plays again.
  rig(base, kRacer).contact_bits = 0x20;
  run();
  run();
  EXPECT_EQ(cue_ids(), (std::vector<uint32_t>{398}));
  EXPECT_EQ(sound().flag_counters[1].get(), 15);
  rig(base, kRacer).contact_bits = 0;
  for (int n = 0; n < 14; ++n) run();
  rig(base, kRacer).contact_bits = 0x20;
  run();
  EXPECT_TRUE(cue_ids().empty()) << "one frame short";
  rig(base, kRacer).contact_bits = 0;
  run();
  rig(base, kRacer).contact_bits = 0x20;
  run();
  EXPECT_EQ(cue_ids(), (std::vector<uint32_t>{398}));

  // Cue 385 plays once and waits at -1 however long its flag is clear.
  rig(base, kRacer).contact_bits = 0x2;
  run();
  rig(base, kRacer).contact_bits = 0;
  for (int n = 0; n < 30; ++n) run();
  rig(base, kRacer).contact_bits = 0x2;
  run();
  EXPECT_EQ(cue_ids(), (std::vector<uint32_t>{385}));
  EXPECT_EQ(sound().flag_counters[0].get(), -1);
  // Water contact above D re-arms it at 5 and stops its loud groups at 10.
  lines();
  ctx.r3 = kManager;
  ctx.r4 = 385;
  ctx.r5 = kRacer;
  ctx.r6 = kRacer;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.f1 = 1.0;
  sub_826676A0(ctx, base);
  cues().clear();  // played here, not by the gate
  rig(base, kRacer).hull_value = 0.75f;
  rig(base, kRacer).contact_bits = 0;
  run();
  EXPECT_EQ(sound().flag_counters[0].get(), 4) << "re-armed at 5, one clear frame";
  EXPECT_EQ(sound().flag_counters[3].get(), 4);
  EXPECT_EQ(game::sound_manager::voice_at(base, probe.voices()[0].address).removal_countdown.get(),
            10);
  rig(base, kRacer).hull_value = 0.25f;
  for (int n = 0; n < 4; ++n) run();
  rig(base, kRacer).contact_bits = 0x2;
  run();
  EXPECT_EQ(cue_ids(), (std::vector<uint32_t>{385}));
}

TEST_F(RacerCueSoundsTest, ExclamationsOfHitsAndFlag80) {
  struct Case {
    uint32_t flags;
    int32_t state;
    uint32_t body;
    bool line;
    int32_t timer;
  } const cases[] = {
      {0x20, 2, 0, true, 0},   {0x20, 10, 0, false, 30}, {0x20, 2, 0x8, false, 30},
      {0x80, 2, 0x8, true, 0}, {0x80, 10, 0, false, 0},
  };
  for (const Case& c : cases) {
    for (auto& counter : sound().flag_counters) counter = 0;
    sound().contact_timer = 31;  // one is counted off by the delayed-line stage
    rig(base, kRacer).contact_bits = c.flags;
    rig(base, kRacer).flags = c.body;
    racer(base, kRacer).state = c.state;
    racer(base, kRacer).previous_state = c.state;
    lines();
    run();
    EXPECT_EQ(lines(), c.line ? std::vector<uint32_t>{line(0)} : std::vector<uint32_t>{})
        << std::hex << c.flags << " " << std::dec << c.state;
    EXPECT_EQ(sound().contact_timer.get(), c.timer) << c.flags << " " << c.state;
  }
}

TEST_F(RacerCueSoundsTest, ContactEndsTheLoopUnlessItInvolvesTheListener) {
  struct Case {
    int32_t target, weak, listener;
    bool goes_on;
  } const cases[] = {
      {-1, -1, 1, false}, {2, -1, 3, false}, {-1, 2, 2, true}, {3, 2, 1, true}, {6, 2, 1, false}};
  for (const Case& c : cases) {
    sound().flag_counters[4] = 0;
    sound().contact_timer = 0;
    rig(base, kRacer).contact_bits = 0x400;
    rig(base, kRacer).interaction_target = c.target;
    rig(base, kRacer).weak_target = c.weak;
    sound_globals(base).listener = c.listener;
    EXPECT_EQ(run(true), c.goes_on) << c.target << " " << c.weak;
    EXPECT_EQ(cue_ids(), (std::vector<uint32_t>{392}));
    EXPECT_EQ(sound().contact_timer.get(), c.goes_on ? 44 : 45);
    EXPECT_EQ(sound().flag_counters[4].get(), 15);
  }
}

TEST_F(RacerCueSoundsTest, RivalRemarkAfterAContact) {
  // Racer 1 (row 5) meets racer 2 (row 7): ahead takes bound word 0 and the
  // first delay, behind word 1 and the second. A draw at or above bound - 1
  // gives column 24 (never for a bound of 100); else a second draw below
  // word 0 / 2 gives the rival table's entry, otherwise column 23.
  put_f32(0x823EC6BC, 1.0f / (1u << 24));  // draws of n << 24 give n
  put_u32(0x82E53850, 120);
  put_u32(0x82E53854, 150);
  put_u32(0x821CDEA0 + 4 * (9 * kRow + 7), 0x3333);
  struct Case {
    int32_t place_j;
    uint32_t word0, word1;
    std::vector<uint32_t> draws;
    uint32_t event;
    int32_t delay;
  } const cases[] = {
      {2, 6, 1, {5u << 24}, line(24), 120},           {2, 6, 1, {4u << 24, 2u << 24}, 0x3333, 120},
      {2, 6, 1, {4u << 24, 3u << 24}, line(23), 120}, {0, 1, 6, {5u << 24}, line(24), 150},
      {0, 1, 6, {4u << 24, 0}, line(23), 150},  // word 0 / 2 is 0
      {2, 100, 1, {120u << 24, 0}, 0x3333, 120},
  };
  for (const Case& c : cases) {
    display(base, 2).rank = c.place_j;
    put_u32(0x821CDE58 + 8 * kRow, c.word0);
    put_u32(0x821CDE58 + 8 * kRow + 4, c.word1);
    // The contact cue's variant and the exclamation's pause and variant draw
    // first.
    std::vector<uint32_t> words = {0, 0, 0};
    words.insert(words.end(), c.draws.begin(), c.draws.end());
    draws(words);
    sound().flag_counters[4] = 0;
    sound().voice_pause = 500;
    rig(base, kRacer).contact_bits = 0x400;
    rig(base, kRacer).interaction_target = 2;
    EXPECT_TRUE(run());
    EXPECT_EQ(static_cast<uint32_t>(sound().rival_event.get()), c.event) << c.word0;
    EXPECT_EQ(sound().rival_countdown.get(), c.delay - 1) << "counted once already";
  }

  // The remark plays when its countdown reads 90.
  rig(base, kRacer).contact_bits = 0;
  sound().rival_countdown = 91;
  lines();
  run();
  EXPECT_TRUE(lines().empty());
  run();
  EXPECT_EQ(lines(), (std::vector<uint32_t>{0x3333}));
  EXPECT_EQ(sound().rival_event.get(), -1);
  EXPECT_EQ(sound().rival_countdown.get(), 89);
}

TEST_F(RacerCueSoundsTest, StateChangeLines) {
  struct Case {
    int32_t from, to;
    bool fast;
    int32_t timer;
    std::vector<uint32_t> lines;
  } const cases[] = {
      {4, 5, false, 0, {line(4)}},   {4, 7, false, 0, {line(5)}},  {4, 8, false, 0, {line(6)}},
      {4, 11, true, 0, {line(3)}},   {4, 11, false, 0, {line(2)}}, {4, 13, false, 3, {line(34)}},
      {4, 13, false, 0, {line(35)}}, {4, 6, false, 0, {}},         {5, 5, false, 0, {}},
  };
  for (const Case& c : cases) {
    racer(base, kRacer).previous_state = c.from;
    racer(base, kRacer).state = c.to;
    sound().contact_timer = c.timer;
    lines();
    run(c.fast);
    EXPECT_EQ(lines(), c.lines) << c.from << " " << c.to;
    if (c.to == 13) {
      EXPECT_EQ(sound().contact_timer.get(), 0);
    }
  }
}

TEST_F(RacerCueSoundsTest, PlaceAndLapLines) {
  race_status(base).laps = 3;
  progress(base, kRacer).highest_lap = 1;  // two laps left
  race_status(base).race_time[kRacer] = 45;
  display(base, kRacer).rank = 3;  // last of four
  run();
  EXPECT_EQ(lines(), (std::vector<uint32_t>{line(12)}));
  EXPECT_EQ(sound().place_line.get(), 90);
  sound().place_line = 0;
  sound_globals(base).finish_latch = 1;
  run();
  EXPECT_TRUE(lines().empty()) << "not once the finish latch is set";

  // Lost a place (2 -> 3) as the listener: the counter starts at 96 and the
  // line comes at 91, only near the racer now ahead.
  race_status(base).race_time[kRacer] = 200;
  sound().place_seen = 2;
  display(base, 2).rank = 2;
  run();
  EXPECT_EQ(sound().place_line.get(), 96);
  EXPECT_EQ(sound().place_seen.get(), 3);
  for (int n = 0; n < 6; ++n) run();
  EXPECT_EQ(lines(), (std::vector<uint32_t>{line(11)}));
  EXPECT_EQ(sound().place_line.get(), 90);
  // Gained a place (3 -> 1) while counting: nothing new until it reaches 0.
  display(base, kRacer).rank = 1;
  display(base, 2).rank = 2;
  run();
  EXPECT_TRUE(lines().empty());
  sound().place_line = 0;
  sound().place_seen = 3;
  run();
  EXPECT_EQ(lines(), (std::vector<uint32_t>{line(10)}));
  EXPECT_EQ(sound().place_line.get(), 90);

  // Lap lines for the listener by laps left and place.
  struct Case {
    int32_t highest, place;
    uint32_t column;
  } const laps[] = {{1, 0, 13}, {1, 2, 14}, {1, 3, 15}, {2, 0, 16}};
  race_status(base).race_time[kRacer] = 10;
  for (const Case& c : laps) {
    progress(base, kRacer).highest_lap = c.highest;
    progress(base, kRacer).lap_event = 1;
    display(base, kRacer).rank = c.place;
    sound().voice_pause = 500;
    lines();
    run();
    EXPECT_EQ(lines(), (std::vector<uint32_t>{line(c.column)})) << c.highest << " " << c.place;
  }
}

TEST_F(RacerCueSoundsTest, IdleChatter) {
  struct Case {
    int32_t pause;
    uint32_t draw;
    int32_t after;
    bool chatter;
  } const cases[] = {
      {1, 5, 0, true}, {7, 5, 6, false}, {0, 5, 0, false}, {-4, 5, -4, false}, {7, 0, 0, true}};
  for (const Case& c : cases) {
    draws({c.draw});
    sound().voice_pause = c.pause;
    lines();
    run();
    EXPECT_EQ(lines(), c.chatter ? std::vector<uint32_t>{line(29)} : std::vector<uint32_t>{})
        << c.pause;
    EXPECT_EQ(sound().voice_pause.get(), c.after) << c.pause;
  }
}

TEST_F(RacerCueSoundsTest, BoostFullOnceUntilEmpty) {
  put_f32(0x82064494, 0.125f);
  put_f64(0x823EB870, 1.0);  // full
  put_f64(0x823EB800, 0.0);
  put_f32(0x823EC468, 1.0f / (1u << 28));  // the listener's pause draw: 8
  for (const int32_t boost : {8, 9, 4, 9, 0, 8}) {
    racer(base, kRacer).boost_timer = boost;
    run();
  }
  EXPECT_EQ(cue_ids(), (std::vector<uint32_t>{0x2104, 0x2104}));
  EXPECT_EQ(lines(), (std::vector<uint32_t>{line(9), line(9)}));
  EXPECT_EQ(sound().boost_full.get(), 1);
}

TEST_F(RacerCueSoundsTest, ListenerCountAndIconEvents) {
  struct Case {
    int32_t before, now;
    std::vector<uint32_t> events;
  } const cases[] = {{1, 0, {405}}, {3, 2, {404}}, {0, 5, {404}},
                     {0, 3, {}},    {2, 0, {}},    {4, 4, {}}};
  for (const Case& c : cases) {
    sound().listener_count = c.before;
    progress(base, kRacer).off_course_digit = c.now;
    lines();
    run();
    EXPECT_EQ(lines(), c.events) << c.before << " -> " << c.now;
    EXPECT_EQ(sound().listener_count.get(), c.now);
  }
  // Another racer's count is not the listener's.
  sound_globals(base).listener = 0;
  sound().listener_count = 1;
  progress(base, kRacer).off_course_digit = 0;
  run();
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(sound().listener_count.get(), 1);

  // A new icon: 402, and 15 frames later the line.
  sound_globals(base).listener = kRacer;
  progress(base, kRacer).off_course_digit = 1;
  racer(base, kRacer).boosts_left = 2;
  sound_globals(base).listener_icons = 1;
  run();
  EXPECT_EQ(lines(), (std::vector<uint32_t>{402}));
  for (int n = 0; n < 14; ++n) run();
  EXPECT_TRUE(lines().empty());
  run();
  EXPECT_EQ(lines(), (std::vector<uint32_t>{line(25)}));
  EXPECT_EQ(sound_globals(base).listener_icons.get(), 2);
}

}  // namespace
}  // namespace velra::test
