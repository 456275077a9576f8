// The race sound set-up: the racer count, the listener, the countdown voice
// (never the listener; plain cues online or when nobody else could call it)
// and each counted racer's sound record and engine loop.
#include "race_sound_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::watercraft;

class RaceSoundSetupTest : public RaceSoundTest {
 protected:
  static constexpr uint32_t kCountdownScale = 0x823EC6C8;

  void SetUp() override {
    RaceSoundTest::SetUp();
    put_f32(kCountdownScale, 1.0f / (1u << 30));  // a draw's top two bits
    put_f32(0x823EC6B0, 1.0f / (1u << 30));       // depth: draw / 2^30 + 0.25
    put_f32(0x821CE558, 0.25f);
    put_f32(0x823EC6B4, 1.0f / (1u << 31));  // rate: draw / 2^31 + 0.5
    put_f32(0x82B49030, 0.5f);
    // Racer 0 rides choice 3 * 1 + 2 (factor indices 3, 6), racer 1 choice
    // 3 * 0 + 1 (indices 7, 2); the other table entries are 0.
    racer(base, 0).choice_row = 1;
    racer(base, 0).choice_column = 2;
    racer(base, 1).choice_row = 0;
    racer(base, 1).choice_column = 1;
    put_u32(kChoiceTable + 44 * 5, 3);
    put_u32(kChoiceTable + 44 * 5 + 4, 6);
    put_u32(kChoiceTable + 44 * 1, 7);
    put_u32(kChoiceTable + 44 * 1 + 4, 2);
    const uint32_t tables[4] = {0x821CD838, 0x821CD864, 0x821CD890, 0x821CD8BC};
    for (uint32_t t = 0; t < 4; ++t) {
      put_f32(tables[t] + 4 * (t < 2 ? 3 : 6), 11.0f + t);
      put_f32(tables[t] + 4 * (t < 2 ? 7 : 2), 21.0f + t);
    }
    put_u32(kSoundSetTable + 32 * 2, 0x3002);
    put_u32(kSoundSetTable + 32 * 1, 0x3001);
    probe.ready({0x3001, 0x3002});
    display(base, 0).rank = 2;
    display(base, 1).rank = 1;
    racer(base, 1).boosts_left = 3;
    for (uint32_t i = 0; i < 4; ++i) guest::fill_guest(base, racer_sound_address(i), 0x5A, 124);
    put_u32(kSoundGlobals + 12, 0x77);
    put_u32(kSoundGlobals + 24, 1);
    put_voice_row(2, 4);
    put_voice_row(3, 6);
    kLocalRacer(base) = 1;
  }
  void present(std::initializer_list<uint32_t> words) {
    uint32_t k = 0;
    for (uint32_t w : words) put_u32(kRacerPresent + 4 * k++, w);
  }
  void set_up() { sub_82649218(ctx, base); }
};

TEST_F(RaceSoundSetupTest, CountedRacersGetRecordsAndEngineLoops) {
  // Racers 1 and 2 take part: two racers, records for indices 0 and 1. The
  // countdown draws give racer 1 (the listener), 3 and 0 (absent), then 2.
  present({0, 1, 1, 0});
  draws({0x40000000, 0xC0000000, 0x00000000, 0x80000000,  // countdown racer
         0x40000000, 0x20000000, 0,                       // racer 0: depth, rate, play
         0xC0000000, 0x60000000});                        // racer 1
  set_up();
  const JetSoundGlobals& g = sound_globals(base);
  EXPECT_EQ(g.racer_count.get(), 2);
  EXPECT_EQ(g.listener.get(), 1);
  EXPECT_EQ(g.frame_counter.get(), 0);
  EXPECT_EQ(g.countdown_racer.get(), 2);
  EXPECT_EQ(countdown_voice(base).row.get(), 4);
  EXPECT_EQ(countdown_voice(base).next_digit.get(), 3);
  EXPECT_EQ(g.listener_icons.get(), 3);
  EXPECT_EQ(g.icon_line_countdown.get(), 0);
  EXPECT_EQ(g.finish_latch.get(), 1) << "the finish latch is kept";
  EXPECT_EQ(kCountdownOptionApplied(base).get(), 0);

  struct Expect {
    int32_t set;
    float factors[4];
    int32_t place;
    float depth, rate;
  } const expect[2] = {{2, {11, 12, 13, 14}, 2, 1.25f, 0.75f},
                       {1, {21, 22, 23, 24}, 1, 3.25f, 1.25f}};
  for (uint32_t i = 0; i < 2; ++i) {
    const JetRacerSound& s = racer_sound(base, i);
    EXPECT_EQ(s.sound_set.get(), expect[i].set) << i;
    for (uint32_t f = 0; f < 4; ++f)
      EXPECT_EQ(s.engine_factors[f].get(), expect[i].factors[f]) << i;
    EXPECT_EQ(s.place_seen.get(), expect[i].place) << i;
    EXPECT_EQ(s.wobble_depth.get(), expect[i].depth) << i;
    EXPECT_EQ(s.wobble_rate.get(), expect[i].rate) << i;
    for (int32_t v : {s.landed.get(), s.airborne.get(), s.boost_full.get(), s.air_frames.get(),
                      s.flag_counters[0].get(), s.flag_counters[5].get(), s.listener_count.get(),
                      s.carve_playing.get(), s.rival_countdown.get(), s.voice_pause.get(),
                      s.spin.get(), s.line_countdown.get(), s.contact_timer.get()})
      EXPECT_EQ(v, 0) << i;
    for (int32_t v : {s.carve_handle.get(), s.rival_event.get(), s.line_event.get()})
      EXPECT_EQ(v, -1) << i;
    EXPECT_EQ(s.carve_gain.get(), 0.0f);
    EXPECT_EQ(s.wobble_phase.get(), 0.0f);
    EXPECT_EQ(u32(racer_sound_address(i) + 60), 0x5A5A5A5Au) << "the place-line counter is kept";
  }
  EXPECT_EQ(u32(racer_sound_address(2) + 4), 0x5A5A5A5Au) << "racer 2 lies beyond the count";

  const auto voices = probe.voices();
  ASSERT_EQ(voices.size(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(voices[i].cue, i == 0 ? 0x3002u : 0x3001u);
    EXPECT_EQ(voices[i].key, i);
    EXPECT_EQ(voices[i].engine_word, i);
    EXPECT_EQ(voices[i].volume, 1.0f);
  }
}

TEST_F(RaceSoundSetupTest, CountdownFallsBackToThePlainCues) {
  struct Case {
    const char* what;
    std::initializer_list<uint32_t> present;
    int32_t mode;
    int32_t listener;
    float scale;  // 0: every draw names racer 0
  } const cases[] = {
      {"online race", {1, 1, 1, 1}, 4, 1, 1.0f / (1u << 30)},
      {"only the listener is present", {0, 1, 0, 0}, 0, 1, 1.0f / (1u << 30)},
      {"nobody present", {0, 0, 0, 0}, 0, 1, 1.0f / (1u << 30)},
      // Racer 1 could call it, but every draw names the listener 0: the
      // draws stop at their limit.
      {"no accepted draw", {1, 1, 0, 0}, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    present(c.present);
    kPlayMode(base) = c.mode;
    kLocalRacer(base) = c.listener;
    put_f32(kCountdownScale, c.scale);
    countdown_voice(base).row = 3;
    draws({});
    set_up();
    EXPECT_EQ(countdown_voice(base).row.get(), kPlainCountdownRow) << c.what;
    EXPECT_EQ(countdown_voice(base).next_digit.get(), 3) << c.what;
    EXPECT_EQ(sound_globals(base).countdown_racer.get(), 0x77) << c.what;
    if (c.scale != 0.0f) {
      // Only the counted racers draw: depth, rate and their loop's variant.
      const auto counted = static_cast<uint32_t>(sound_globals(base).racer_count.get());
      EXPECT_EQ(draws_taken(), 3 * counted) << c.what;
    }
  }
  EXPECT_EQ(sound_globals(base).racer_count.get(), 2);
}

TEST_F(RaceSoundSetupTest, IndicesBeyondTheFourRacersAreNotRead) {
  // A draw of 4 names no racer, whatever follows the presence words; the console racer word 9 has
  // no icon count (the word where a tenth racer record would hold one says 77).
  present({1, 1, 0, 0});
  put_u32(kRacerPresent + 16, 1);  // the word after the four
  kLocalRacer(base) = 9;
  put_u32(racer_address(9) + 720, 77);
  put_f32(kCountdownScale, 1.0f / (1u << 29));
  draws({0x80000000, 0x20000000});
  set_up();
  EXPECT_EQ(sound_globals(base).countdown_racer.get(), 1);
  EXPECT_EQ(sound_globals(base).listener.get(), 9);
  EXPECT_EQ(sound_globals(base).listener_icons.get(), 0);
}

}  // namespace
}  // namespace velra::test
