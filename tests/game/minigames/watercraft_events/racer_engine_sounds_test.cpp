// The continuous racer sounds: the two engine models and their clamps, the
// sound set following the body, take-off and landing by frames in the air,
// the carve loop and the spin counter.
#include <algorithm>
#include <cmath>

#include "race_sound_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::watercraft;

class RacerEngineSoundsTest : public RaceSoundTest {
 protected:
  static constexpr uint32_t kRacer = 2;
  static constexpr uint32_t kCastRecord = 0x839848D8;  // slot 2 is not bound
  static uint32_t set_event(uint32_t column) { return 0x2000 + column; }

  void SetUp() override {
    RaceSoundTest::SetUp();
    for (uint32_t c = 0; c < 8; ++c) put_u32(kSoundSetTable + 32 * 1 + 4 * c, set_event(c));
    std::vector<uint32_t> events;
    for (uint32_t c = 0; c < 8; ++c) events.push_back(set_event(c));
    cue_events = {378, 384, set_event(1), set_event(2), set_event(3)};
    events.insert(events.end(), {378, 384});
    ready_sounds(events);
    put_voice_row(kRacer, 3);
    sound_globals(base).listener = kRacer;
    JetRacerSound& s = racer_sound(base, kRacer);
    s.sound_set = 1;
    s.carve_handle = -1;
    s.engine_factors[0] = 4.0f;
    s.engine_factors[1] = 2.0f;
    s.engine_factors[2] = 0.5f;
    s.engine_factors[3] = 3.0f;
    put_u32(kRacerPresent + 4 * kRacer, 1);
    engine_of(kRacer);
    rig(base, kRacer).hull_value = 0.5f;  // on the water
    rig(base, kRacer).horizontal_speed = 1.5f;
    // Engine constants: T1 = 8 -> H1 = 64; below 0 -> -0.5; at 1 -> 0.875.
    put_f32(0x823E9438, 8.0f);
    put_f64(0x823EB978, 64.0);
    put_f64(0x823EB800, -0.5);
    put_f64(0x823EB870, 0.875);
    put_f32(0x82064468, 0.5f);
    put_f32(0x821CD64C, 2.0f);
    put_f32(0x821CE37C, 4.0f);
    put_f32(0x82194838, 0.25f);
    put_f32(0x821E2840, 0.5f);    // fast above
    put_f32(0x821E0854, 10.0f);   // wobble period
    put_f32(0x821CE4BC, 0.5f);    // D
    put_f32(0x8228BBA8, 1.0f);    // carve K (and the spin slope)
    put_f32(0x821CD7C0, 0.5f);    // carve G
    put_f32(0x82200800, 100.0f);  // no spinning unless a test says so
    put_f32(0x820BD90C, 0.5f);
  }
  bool run() { return run_engine_sounds(ctx, base, kRacer); }
  // Starts `event` for the racer as its own cue.
  void play(uint32_t event) {
    ctx.r3 = kManager;
    ctx.r4 = event;
    ctx.r5 = kRacer;
    ctx.r6 = kRacer;
    ctx.r8 = 0;
    ctx.r9 = 0;
    ctx.f1 = 1.0;
    sub_826676A0(ctx, base);
  }
  std::vector<uint32_t> played() { return take_lines(); }
};

TEST_F(RacerEngineSoundsTest, RacingModelAndClamps) {
  // v = thrust x 4; with the cast bit p1 = 0.5 (2 v + 4 x 1.5), else
  // 0.25 v; p2 = 1.5 x 0.5 = 0.75; p3 is 1 only with the hull out of the water.
  struct Case {
    uint32_t cast;
    float thrust, hull, p1, p3;
  } const cases[] = {{0x10, 1.0f, 0.5f, 7.0f, 0.0f},
                     {0, 2.0f, 0.5f, 2.0f, 0.0f},
                     {0, 8.0f, 0.0f, 64.0f, 0.875f},  // exactly T1
                     {0, -1.0f, 0.5f, -0.5f, 0.0f}};
  for (const Case& c : cases) {
    put_u32(kCastRecord, c.cast);
    racer(base, kRacer).thrust = c.thrust;
    rig(base, kRacer).hull_value = c.hull;
    params.clear();
    const bool fast = run();
    EXPECT_EQ(params, (std::vector<Param>{{"p1", c.p1}, {"p2", 0.75f}, {"p3", c.p3}})) << c.thrust;
    EXPECT_TRUE(fast) << "0.5 < 0.75";
    EXPECT_EQ(racer_sound(base, kRacer).wobble_phase.get(), 0.0f);
  }
}

TEST_F(RacerEngineSoundsTest, IdleModelWobblesAndRedrawsPastThePeriod) {
  put_f32(0x823EC6B0, 1.0f / (1u << 30));
  put_f32(0x821CE558, 0.25f);
  put_f32(0x823EC6B4, 1.0f / (1u << 31));
  put_f32(0x82B49030, 0.5f);
  rig(base, kRacer).previous_acceleration = {3.0f, 0.0f, 4.0f, 9.0f};  // speed 5
  JetRacerSound& s = racer_sound(base, kRacer);
  s.wobble_phase = 9.5f;
  s.wobble_depth = 0.5f;
  s.wobble_rate = 1.0f;
  s.engine_factors[1] = 0.5f;
  draws({0x40000000, 0x20000000});
  put_u32(kFollowRequest + 4 * kRacer, 1);
  const bool fast = run();
  const auto sine = [](float x) { return static_cast<float>(std::sin(static_cast<double>(x))); };
  const float p1 = 5.0f * 0.5f * (1.0f - std::fabs(0.5f * sine(9.5f)));
  const float p2 = 3.0f * 1.5f * (1.0f - std::fabs(0.5f * sine(10.5f)));
  EXPECT_EQ(params, (std::vector<Param>{{"p1", p1}, {"p2", p2}, {"p3", 0.0f}}));
  EXPECT_TRUE(fast);
  EXPECT_EQ(s.wobble_phase.get(), 0.5f);
  EXPECT_EQ(s.wobble_depth.get(), 1.25f);
  EXPECT_EQ(s.wobble_rate.get(), 0.75f);

  // Race states 3 and 6 idle too; the phase only moves in the idle model.
  put_u32(kFollowRequest + 4 * kRacer, 0);
  for (const uint32_t state : {3u, 6u, 2u}) {
    race_slot(base, kRacer).mode = state;
    s.wobble_phase = 1.0f;
    run();
    EXPECT_EQ(s.wobble_phase.get(), state == 2 ? 1.0f : 1.75f) << state;
  }
}

TEST_F(RacerEngineSoundsTest, SoundSetFollowsTheBodyButNotWithoutPresence) {
  for (uint32_t c = 0; c < 8; ++c) play(set_event(c));
  // The set's instances are placed; column 5 stays where it was.
  rig(base, kRacer).position = {1.0f, 2.0f, 3.0f, 1.0f};
  rig(base, kRacer).world_z_axis = {0.0f, 0.0f, 7.0f, 0.0f};
  const auto voices = probe.voices();
  ASSERT_EQ(voices.size(), 8u);
  std::vector<uint32_t> instances;
  for (const auto& v : voices) {
    const uint32_t at = 0x83E60000 + 0x100 * static_cast<uint32_t>(instances.size());
    put_u32(v.address + 208 + 8, at);  // one instance per voice
    put_u32(at, 0);
    instances.push_back(at);
  }
  run();
  for (uint32_t c = 0; c < 8; ++c) {
    EXPECT_EQ(f32(instances[c] + 24), c == 5 ? 0.0f : 3.0f) << c;
    EXPECT_EQ(f32(instances[c] + 40), c == 5 ? 0.0f : 7.0f) << c;
  }

  // Without presence: no parameters, no move, no fast flag.
  put_u32(kRacerPresent + 4 * kRacer, 0);
  rig(base, kRacer).position = {1.0f, 2.0f, 9.0f, 1.0f};
  params.clear();
  EXPECT_FALSE(run());
  EXPECT_TRUE(params.empty());
  EXPECT_EQ(f32(instances[0] + 24), 3.0f);
}

TEST_F(RacerEngineSoundsTest, TakeOffCountsOnceAndStopsTheWaterLoops) {
  put_u32(kRacerPresent + 4 * kRacer, 0);
  for (uint32_t c : {6u, 7u, 0u}) play(set_event(c));
  rig(base, kRacer).hull_value = 0.0f;
  run();
  run();
  const JetRacerSound& s = racer_sound(base, kRacer);
  EXPECT_EQ(s.airborne.get(), 1);
  EXPECT_EQ(s.air_frames.get(), 2);
  EXPECT_EQ(cues(), (std::vector<Cue>{{378, kRacer, 1.0f}})) << "one take-off";
  const auto voices = probe.voices();
  EXPECT_EQ(game::sound_manager::voice_at(base, voices[0].address).removal_countdown.get(), 20);
  EXPECT_EQ(game::sound_manager::voice_at(base, voices[1].address).removal_countdown.get(), 20);
  EXPECT_EQ(game::sound_manager::voice_at(base, voices[2].address).removal_countdown.get(), -1);

  // A hull fully out of the water stops the loops without counting.
  racer_sound(base, kRacer).airborne = 0;
  racer_sound(base, kRacer).air_frames = 0;
  rig(base, kRacer).hull_value = 1.0f;
  cues().clear();
  run();
  EXPECT_EQ(s.airborne.get(), 1);
  EXPECT_EQ(s.air_frames.get(), 0);
  EXPECT_TRUE(cues().empty());
}

TEST_F(RacerEngineSoundsTest, LandingCueAndVoiceByFramesInTheAir) {
  // The driver counts the frame of the landing first, so 13 before is a
  // landing after 14 frames.
  struct Case {
    int32_t landed, frames_before;
    std::vector<Cue> cues;
    std::vector<uint32_t> lines;
  } const cases[] = {
      {0, 40, {}, {}},
      {1, 13, {{set_event(1), kRacer, 1.0f}}, {}},
      {1, 14, {{set_event(2), kRacer, 1.0f}}, {voice_id(3, 7)}},
      {1, 28, {{set_event(2), kRacer, 1.0f}}, {voice_id(3, 7)}},
      {1, 29, {{set_event(3), kRacer, 1.0f}}, {voice_id(3, 8)}},
  };
  for (const Case& c : cases) {
    JetRacerSound& s = racer_sound(base, kRacer);
    s.landed = c.landed;
    s.airborne = 1;
    s.air_frames = c.frames_before;
    cues().clear();
    played();
    run();
    EXPECT_EQ(cues(), c.cues) << c.frames_before;
    std::vector<uint32_t> expected = {set_event(6), set_event(7)};  // loops back on
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(played(), expected) << c.frames_before;
    EXPECT_EQ(s.landed.get(), 1);
    EXPECT_EQ(s.airborne.get(), 0);
    EXPECT_EQ(s.air_frames.get(), 0);
  }
}

TEST_F(RacerEngineSoundsTest, CarveLoopFollowsTheCarveAndEndsOnADrop) {
  const auto carve = [&](float value) {
    racer(base, kRacer).target_clamped = value;
    run();
  };
  carve(-3.0f);  // x = 0.5 x (3 - 1)
  EXPECT_EQ(cues(), (std::vector<Cue>{{384, kRacer, 1.0f}}));
  // The loop the gate started, owned by the racer.
  const auto voices = probe.voices();
  const auto loop =
      std::find_if(voices.begin(), voices.end(), [](const PlayedVoice& v) { return v.cue == 384; });
  ASSERT_NE(loop, voices.end());
  const uint32_t handle = loop->handle, voice = loop->address;
  const auto volume = [&] { return game::sound_manager::voice_at(base, voice).volume.get(); };
  const JetRacerSound& s = racer_sound(base, kRacer);
  EXPECT_EQ(static_cast<uint32_t>(s.carve_handle.get()), handle);
  EXPECT_EQ(s.carve_playing.get(), 1);
  EXPECT_EQ(volume(), 1.0f);
  carve(5.0f);
  EXPECT_EQ(volume(), 2.0f);
  EXPECT_EQ(s.carve_gain.get(), 2.0f);
  carve(4.25f);  // 1.625: a drop of 0.375, within D
  EXPECT_EQ(s.carve_playing.get(), 1);
  EXPECT_EQ(volume(), 1.625f);
  EXPECT_EQ(cues().size(), 1u);
  carve(2.0f);  // 0.5: a drop of 1.125
  EXPECT_EQ(s.carve_playing.get(), 0);
  EXPECT_EQ(s.carve_handle.get(), -1);
  EXPECT_EQ(s.carve_gain.get(), 0.0f);
  EXPECT_EQ(game::sound_manager::voice_at(base, voice).removal_countdown.get(), 10);
  EXPECT_EQ(volume(), 1.625f);

  // It starts again, but not in the air, and the air ends it.
  carve(2.0f);
  EXPECT_EQ(cues().size(), 2u);
  racer_sound(base, kRacer).airborne = 1;
  racer_sound(base, kRacer).air_frames = 3;
  rig(base, kRacer).hull_value = 0.0f;
  carve(2.0f);
  EXPECT_EQ(s.carve_playing.get(), 0);
  carve(2.0f);
  EXPECT_EQ(cues().size(), 2u);
}

TEST_F(RacerEngineSoundsTest, SpinCounterAndItsRandomHold) {
  put_f32(0x82200800, 2.0f);
  put_f32(0x823EC6B8, 1.0f / (1u << 28));  // a draw of 2^31 gives 8
  // Hold when 8 < spin x 1 + 0.5, in the air never.
  struct Case {
    float carve;
    int32_t before, air, after;
  } const cases[] = {
      {1.0f, -5, 0, -4}, {1.0f, 7, 0, 0}, {3.0f, 6, 0, 7}, {3.0f, 7, 0, -180}, {3.0f, 7, 4, 8}};
  for (const Case& c : cases) {
    draws({0x80000000});
    racer(base, kRacer).target_clamped = c.carve;
    JetRacerSound& s = racer_sound(base, kRacer);
    s.spin = c.before;
    s.air_frames = c.air;
    s.airborne = c.air != 0;
    rig(base, kRacer).hull_value = c.air != 0 ? 0.0f : 0.5f;
    run();
    EXPECT_EQ(s.spin.get(), c.after) << c.carve << " " << c.before;
  }
}

}  // namespace
}  // namespace velra::test
