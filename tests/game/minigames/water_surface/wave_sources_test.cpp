// The water's wave fronts: life cycle, restart, emitter rings, the wave
// update over the three lists, the course-side factor, the random unit float
// and the slot search.
#include <bit>
#include <numbers>

#include "game_test.h"
#include "minigames/water_surface/water_records.h"
#include "minigames/water_surface/wave_records.h"
#include "minigames/watercraft_race/race_records.h"

namespace velra::test {
namespace {

using namespace velra::game::water;

constexpr uint32_t kParams = 0x82A00000;  // parameter records placed by the tests
constexpr uint32_t kRandomNext = kWaterRandom + 2496;
constexpr uint32_t kRandomLeft = kWaterRandom + 2500;
constexpr float kFadeAB = 0.6f;
constexpr float kFadeC = 0.4f;

class WaveSourcesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kImageOne, 1.0f);
    put_f32(kImageZero, 0.0f);
    put_f32(0x8228BBA8, kFadeAB);
    put_f32(0x821CD588, kFadeC);
    put_f32(0x821CE4A4, 2.0f);  // E(t) = t^2 (3 - 2t)
    put_f32(0x821CB16C, 3.0f);  // also ticks per unit of travel time
    put_f32(0x821CE398, 0.25f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x823EB93C, 0.001f);
    put_f32(0x821CD4B0, 0.5f);
    put_f32(0x823EB8BC, 7.0f);
    put_f32(0x821CE540, 192.0f);  // the crest ceiling as a float: not 200, so a cut shows
    put_f64(0x823EB828, std::numbers::pi / 2);
    put_f32(0x823EC090, 0x1p-32f);
    kTicksPerUpdate(base) = 3;
    // The water generator hands out the words the tests place from its first
    // state word on (all others are 0, a draw of 0).
    put_u32(kRandomNext, kWaterRandom);
    put_u32(kRandomLeft, 100);
  }

  WaveSource& source(uint32_t address) { return wave_source(base, address); }
  WaveParams& params(uint32_t index) { return guest::at<WaveParams>(base, kParams + 40 * index); }

  void life_cycle(uint32_t address, float fade) {
    ctx.r3 = address;
    ctx.f1 = fade;
    sub_82657EF8(ctx, base);
  }
};

// Words of the generator whose tempered values are 2^31 and 2^30: draws of
// exactly 0.5 and 0.25.
constexpr uint32_t kDrawHalf = 0x80102204;
constexpr uint32_t kDrawQuarter = 0x4C019032;

TEST_F(WaveSourcesTest, LifeCycleMovesTimerProgressPhaseAndEnvelope) {
  struct Case {
    const char* name;
    int32_t phase, duration, timer;
    float progress;
    int32_t want_phase, want_timer;
    float want_progress, want_envelope;
  };
  const Case cases[] = {
      // 3 of 16 ticks done: t = 0.1875 / 0.25 = 0.75, E = 0.5625 * 1.5.
      {"fade-in", 0, 16, 16, 0.0f, 0, 13, 0.1875f, 0.84375f},
      {"fade-in reaches f exactly", 0, 12, 12, 0.0f, 1, 9, 0.25f, 1.0f},
      {"hold below 1 - f", 1, 8, 8, 0.0f, 1, 5, 0.375f, 0.125f},
      {"hold at 1 - f", 1, 12, 6, 0.0f, 2, 3, 0.75f, 0.125f},
      // (1 - 0.875) / 0.25 = 0.5: E = 0.25 * 2.
      {"fade-out", 2, 16, 5, 0.0f, 2, 2, 0.875f, 0.5f},
      // Ticks above the timer: it stops at 0, the progress is exactly 1.
      {"fade-out ends at progress 1", 2, 9, 2, 0.0f, 3, 0, 1.0f, 0.125f},
      // Duration 0 keeps timer and progress; the phase follows the progress.
      {"no duration", 1, 0, 7, 0.8f, 2, 7, 0.8f, 0.125f},
      {"finished", 3, 16, 16, 0.5f, 3, 16, 0.5f, 0.125f},
  };
  const uint32_t at = kCourseSources;
  for (const Case& c : cases) {
    WaveSource& s = source(at);
    s.phase = c.phase;
    s.duration = c.duration;
    s.timer = c.timer;
    s.progress = c.progress;
    s.envelope = 0.125f;
    life_cycle(at, 0.25f);
    EXPECT_EQ(s.phase, c.want_phase) << c.name;
    EXPECT_EQ(s.timer, c.want_timer) << c.name;
    EXPECT_EQ(s.progress, c.want_progress) << c.name;
    EXPECT_EQ(s.envelope, c.want_envelope) << c.name;
  }
}

TEST_F(WaveSourcesTest, RestartBuildsTheFrontFromItsParameters) {
  put_u32(kWaterRandom, kDrawHalf);
  WaveParams& p = params(0);
  p.speed = 2.0f;  // 5 units at 2 * 0.5 per time unit: 5 time units, 15 ticks
  p.crest_length = 3.0f;
  p.lowest = 1.0f;
  p.highest = 9.0f;
  p.wavelength = 0.75f;
  p.start[0] = 1.0f;
  p.start[1] = 2.0f;
  p.end[0] = 4.0f;
  p.end[1] = 6.0f;
  WaveSource& s = source(kBowSources);
  s.slot = 6;
  s.phase = 3;
  s.params = kParams;
  s.envelope = 0.7f;
  s.progress = 0.9f;
  ctx.r3 = kBowSources;
  ctx.f1 = 1.5;
  sub_82657C38(ctx, base);

  EXPECT_EQ(s.phase, 0);
  EXPECT_EQ(s.start[0], 1.0f);
  EXPECT_EQ(s.start[1], 2.0f);
  EXPECT_EQ(s.position[0], 1.0f);
  EXPECT_EQ(s.position[1], 2.0f);
  EXPECT_EQ(s.end[0], 4.0f);
  EXPECT_EQ(s.end[1], 6.0f);
  // r = 0.5: (0.125 * 8 + 1) * 1.5.
  EXPECT_EQ(s.strength, 3.0f);
  EXPECT_EQ(s.half_wavelength, 0.375f);
  EXPECT_FLOAT_EQ(s.direction[0], 0.6f);
  EXPECT_FLOAT_EQ(s.direction[1], 0.8f);
  EXPECT_EQ(s.duration, 15);
  EXPECT_EQ(s.timer, 15);
  EXPECT_EQ(s.crest_count, 8);  // 3 / 0.375
  EXPECT_EQ(s.crest_length, 3.0f);
  // The direction turned by a quarter turn: (z sin a + x cos a, z cos a - x sin a).
  EXPECT_NEAR(s.crest[0], 0.8f * 3.0f, 1e-5f);
  EXPECT_NEAR(s.crest[1], -0.6f * 3.0f, 1e-5f);
  EXPECT_FLOAT_EQ(s.travel[0], 0.6f * 0.375f);
  EXPECT_FLOAT_EQ(s.travel[1], 0.8f * 0.375f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::bit_cast<uint32_t>(s.presence[i].get()), 0x3E4CCCCDu);
  EXPECT_EQ(s.envelope, 0.7f);
  EXPECT_EQ(s.progress, 0.9f);
  EXPECT_EQ(s.slot, 6);
}

TEST_F(WaveSourcesTest, RestartCutsMoreThan200CrestsAndFallsBackToDefaults) {
  struct Case {
    const char* name;
    float wavelength, crest_length, speed;
    int32_t want_count;
    float want_length;
    int32_t want_duration;
  };
  const Case cases[] = {
      // Half wavelength 0.375: 201 of them are cut to 200 and the length to the
      // ceiling float times 0.375; exactly 200 keep their length.
      {"201 half wavelengths", 0.75f, 201 * 0.375f, 0.0f, 200, 192 * 0.375f, 21},
      {"200 half wavelengths", 0.75f, 75.0f, 0.0f, 200, 75.0f, 21},
      // A wavelength not above the smallest counts as one: half wavelength 0.5.
      {"tiny wavelength", 0.0005f, 10.25f, 0.0f, 20, 10.25f, 21},
      {"the smallest wavelength", 0.001f, 10.25f, 0.0f, 20, 10.25f, 21},
  };
  for (const Case& c : cases) {
    WaveParams& p = params(1);
    p = WaveParams{};
    p.wavelength = c.wavelength;
    p.crest_length = c.crest_length;
    p.speed = c.speed;  // no speed: the default travel time, 7 * 3 ticks
    p.end[0] = 3.0f;
    WaveSource& s = source(kCourseSources);
    s.params = kParams + 40;
    ctx.r3 = kCourseSources;
    ctx.f1 = 1.0;
    sub_82657C38(ctx, base);
    EXPECT_EQ(s.crest_count, c.want_count) << c.name;
    EXPECT_EQ(s.crest_length, c.want_length) << c.name;
    EXPECT_EQ(s.duration, c.want_duration) << c.name;
  }
}

TEST_F(WaveSourcesTest, RestartWithStartAtEndStandsStill) {
  WaveParams& p = params(0);
  p.speed = 4.0f;
  p.crest_length = 2.0f;
  p.start[0] = p.end[0] = 5.0f;
  p.start[1] = p.end[1] = -3.0f;
  WaveSource& s = source(kCourseSources);
  s.params = kParams;
  ctx.r3 = kCourseSources;
  ctx.f1 = 1.0;
  sub_82657C38(ctx, base);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(s.direction[i], 0.0f);
    EXPECT_EQ(s.crest[i], 0.0f);
    EXPECT_EQ(s.travel[i], 0.0f);
  }
  EXPECT_EQ(s.duration, 0);  // a distance of 0
  s.progress = 0.5f;
  s.phase = 1;
  s.slot = 0;
  sub_826554A0(ctx, base);
  EXPECT_EQ(s.position[0], 5.0f);
  EXPECT_EQ(s.position[1], -3.0f);
}

TEST_F(WaveSourcesTest, RestartWithoutParametersLeavesTheSource) {
  WaveSource& s = source(kCourseSources);
  s.phase = 3;
  ctx.r3 = kCourseSources;
  ctx.f1 = 1.0;
  sub_82657C38(ctx, base);
  EXPECT_EQ(s.phase, 3);
  EXPECT_EQ(u32(kRandomLeft), 100u);  // nothing drawn
}

TEST_F(WaveSourcesTest, CourseSideFactorBySideOfTheLine) {
  // Line from (1, 2) to (4, 6): c = 4 (x - 1) - 3 (z - 2).
  put_f32(0x82B4856C, 1.0f);
  put_f32(0x82B48570, 2.0f);
  put_f32(0x82B48574, 4.0f);
  put_f32(0x82B48578, 6.0f);
  put_f32(0x82B48564, 2.0f);  // c < 0
  put_f32(0x82B48568, 5.0f);  // c >= 0
  struct Case {
    float x, z, want;
  };
  const Case cases[] = {{1.0f, 3.0f, 2.0f}, {3.0f, 1.0f, 5.0f}, {4.0f, 6.0f, 5.0f}};
  for (const Case& c : cases) {
    ctx.r3 = (uint64_t{std::bit_cast<uint32_t>(c.x)} << 32) | std::bit_cast<uint32_t>(c.z);
    sub_82659B70(ctx, base);
    EXPECT_EQ(ctx.f1, c.want) << c.x << ", " << c.z;
  }
}

TEST_F(WaveSourcesTest, RandomUnitFloatTakesTheNextWord) {
  put_u32(kWaterRandom + 4, kDrawQuarter);
  put_u32(kRandomNext, kWaterRandom + 4);
  sub_82658E40(ctx, base);
  EXPECT_EQ(ctx.f1, 0.25);
  EXPECT_EQ(u32(kRandomNext), kWaterRandom + 8);
  EXPECT_EQ(u32(kRandomLeft), 99u);
}

// Emitter of a ring of three course sources from slot 4, each with its own
// parameters; the course line (all zero) puts every point on the side of
// factor 5.
class WaveEmitterTest : public WaveSourcesTest {
 protected:
  void SetUp() override {
    WaveSourcesTest::SetUp();
    put_f32(0x82B48564, 2.0f);
    put_f32(0x82B48568, 5.0f);
    for (uint32_t i = 0; i < 3; ++i) {
      WaveParams& p = params(i);
      p.lowest = p.highest = 1.0f;  // strength = the side factor
      p.start[0] = static_cast<float>(i);
      p.end[0] = 10.0f;
      WaveSource& s = source(ring_source(i));
      s.params = kParams + 40 * i;
      s.phase = 3;
    }
    emitter().ring = ring_source(0);
    emitter().size = 3;
    emitter().index = -1;
  }
  static uint32_t ring_source(uint32_t i) { return kCourseSources + 124 * (4 + i); }
  WaveEmitter& emitter() { return guest::at<WaveEmitter>(base, kEmitters); }
  void step() {
    ctx.r3 = kEmitters;
    ctx.r4 = 120;
    sub_82658018(ctx, base);
  }
  // Which ring sources the step restarted (phase 3 -> 0).
  std::vector<int> restarted() {
    std::vector<int> found;
    for (uint32_t i = 0; i < 3; ++i) {
      if (source(ring_source(i)).phase == 0) found.push_back(static_cast<int>(i));
    }
    return found;
  }
};

TEST_F(WaveEmitterTest, RingAdvancesOnceTheCurrentSourceCoveredItsShare) {
  struct Case {
    const char* name;
    int32_t size, index;
    float progress;  // of the current source
    int32_t want_index;
    std::vector<int> want_restarted;
  };
  const Case cases[] = {
      {"first start", 3, -1, 0.0f, 0, {0}},  {"below 1/3", 3, 1, 0.33f, 1, {}},
      {"at 1/3", 3, 1, 1.0f / 3.0f, 2, {2}}, {"wraps", 3, 2, 0.5f, 0, {0}},
      {"ring size 0", 0, 0, 1.0f, 0, {}},    {"ring size 0, first start", 0, -1, 1.0f, 0, {}},
  };
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < 3; ++i) source(ring_source(i)).phase = 3;
    emitter().size = c.size;
    emitter().index = c.index;
    if (c.index >= 0) source(ring_source(static_cast<uint32_t>(c.index))).progress = c.progress;
    step();
    EXPECT_EQ(emitter().index, c.want_index) << c.name;
    EXPECT_EQ(restarted(), c.want_restarted) << c.name;
  }
  // A restart takes the side factor at the source's own start point.
  EXPECT_EQ(source(ring_source(0)).strength, 5.0f);
}

TEST_F(WaveEmitterTest, PausedEmitterDoesNothing) {
  kWaterPause(base) = 1;
  step();
  EXPECT_EQ(emitter().index, -1);
  EXPECT_TRUE(restarted().empty());
}

TEST_F(WaveSourcesTest, SlotSearchTakesFirstExpiredElseLeastTimeLeft) {
  struct Case {
    const char* name;
    std::vector<int32_t> timers;
    int32_t count;
    uint32_t want;
  };
  const Case cases[] = {
      {"first expired", {5, 0, -2, 3}, 4, 1},    {"expired after the least", {1, 4, -1}, 3, 2},
      {"least time left", {5, 2, 7, 3}, 4, 1},   {"earliest on ties", {6, 2, 7, 2}, 4, 1},
      {"count limits the run", {6, 5, 1}, 2, 1}, {"count 0", {0, 0}, 0, 0},
      {"negative count", {4, 0}, -1, 0},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.timers.size(); ++i) {
      source(kBowSources + 124 * static_cast<uint32_t>(i)).timer = c.timers[i];
    }
    ctx.r3 = kBowSources;
    ctx.r4 = static_cast<uint32_t>(c.count);
    sub_82659EC0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), kBowSources + 124 * c.want) << c.name;
  }
}

// The wave update: a source in use in each list, all in fade-in with 3 of 10
// ticks done, progress 0.3.
class WaveUpdateTest : public WaveSourcesTest {
 protected:
  static constexpr uint32_t kA = kCourseSources + 124 * 5;
  static constexpr uint32_t kB = kBowSources + 124 * 7;
  static constexpr uint32_t kC = kWakeSources + 2480 * 2 + 124 * 3;
  static constexpr uint32_t kUnused = kCourseSources + 124 * 6;

  void SetUp() override {
    WaveSourcesTest::SetUp();
    for (uint32_t a : {kA, kB, kC, kUnused}) {
      WaveSource& s = source(a);
      s.slot = a == kUnused ? -1 : 1;
      s.phase = 0;
      s.duration = 10;
      s.timer = 10;
      s.start[0] = 2.0f;
      s.end[0] = 12.0f;
      s.start[1] = 1.0f;
      s.end[1] = -9.0f;
      s.crest[0] = 4.0f;
      s.crest[1] = 8.0f;
      s.direction[0] = 100.0f;  // weighed by the zero constant
    }
    put_u32(kUpdateWord, 77);
  }
};

TEST_F(WaveUpdateTest, UpdatesEveryListInUseWithItsFade) {
  sub_826554A0(ctx, base);
  EXPECT_EQ(u32(kUpdateWord), 0u);
  // Lists A and B fade with 0.6 (t = 0.5, E = 0.5), list C with 0.4 (t = 0.75).
  EXPECT_EQ(source(kA).envelope, 0.5f);
  EXPECT_EQ(source(kB).envelope, 0.5f);
  EXPECT_EQ(source(kC).envelope, 0.84375f);
  for (uint32_t a : {kA, kB, kC}) {
    EXPECT_EQ(source(a).timer, 7);
    EXPECT_EQ(source(a).position[0], 5.0f);
    EXPECT_EQ(source(a).position[1], -2.0f);
    EXPECT_EQ(source(a).drawn[0], 6.0f);  // + crest * 0.25
    EXPECT_EQ(source(a).drawn[1], 0.0f);
  }
  EXPECT_EQ(source(kUnused).timer, 10);
  EXPECT_EQ(source(kUnused).envelope, 0.0f);
}

// Every producer record is stepped (its countdown loses the 3 ticks), and
// the fronts two of them restart already move in the same update: bow
// producer 0 (a course source) restarts kB and wake producer 2 (racer 2, its
// second arm) restarts kC, each with a travel time of 7 (no speed), 21 ticks.
// Had the producers run after their list, both timers would still be 21.
class WaveUpdateProducersTest : public WaveUpdateTest {
 protected:
  static constexpr uint32_t kLine = 0x82A01000;

  void SetUp() override {
    WaveUpdateTest::SetUp();
    put_u32(0x82B48D40 + 8, kLine);  // course 0's line, strength factor 1
    put_f32(kLine + 16, 1.0f);
    put_f32(0x821CD6D4, 1.0f);  // wake strength base
    put_f32(0x821E2778, 1.0f);  // the second wake arm runs below gate 1
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t bow = kBowProducers + 32 * k;
      put_u32(bow, static_cast<uint32_t>(-1));
      put_u32(bow + 24, 10);
      const uint32_t wake = kWakeProducers + 28 * k;
      put_u32(wake + 4, k);
      put_u32(wake + 20, 10);
      put_u32(game::watercraft::kRacerPresent + 4 * k, 1);
    }
    const uint32_t bow = kBowProducers;
    put_u32(bow + 12, kB);
    put_u32(bow + 16, kParams);
    put_u32(bow + 20, 1);
    put_u32(bow + 24, 0);
    source(kB).slot = 0;
    source(kB).params = kParams;
    const uint32_t wake = kWakeProducers + 28 * 2;
    put_u32(wake + 8, kC);
    put_u32(wake + 12, kParams + 40);
    put_u32(wake + 16, 1);
    put_u32(wake + 20, 0);
    source(kC).params = kParams + 40;
  }
  int32_t bow_countdown(uint32_t k) {
    return static_cast<int32_t>(u32(kBowProducers + 32 * k + 24));
  }
  int32_t wake_countdown(uint32_t k) {
    return static_cast<int32_t>(u32(kWakeProducers + 28 * k + 20));
  }
};

TEST_F(WaveUpdateProducersTest, ProducersRunBeforeTheirListMoves) {
  sub_826554A0(ctx, base);
  EXPECT_EQ(source(kA).timer, 7);
  for (uint32_t a : {kB, kC}) {
    EXPECT_EQ(source(a).duration, 21);
    EXPECT_EQ(source(a).timer, 18);
  }
  EXPECT_EQ(f32(kBowProducers + 28), 0.5f);  // the course source's half x 1
  for (uint32_t k = 1; k < 4; ++k) {
    EXPECT_EQ(bow_countdown(k), 7);
    EXPECT_EQ(f32(kBowProducers + 32 * k + 28), 0.5f);
  }
  for (uint32_t k : {0u, 1u, 3u}) EXPECT_EQ(wake_countdown(k), 7);
}

// Each producer tests the pause byte itself: paused, neither they nor the
// sources change.
TEST_F(WaveUpdateProducersTest, PausedNoSourceMovesAndNoProducerSteps) {
  kWaterPause(base) = 1;
  sub_826554A0(ctx, base);
  for (uint32_t a : {kA, kB, kC}) {
    EXPECT_EQ(source(a).timer, 10);
    EXPECT_EQ(source(a).envelope, 0.0f);
  }
  EXPECT_EQ(bow_countdown(0), 0);
  EXPECT_EQ(wake_countdown(2), 0);
  for (uint32_t k = 1; k < 4; ++k) EXPECT_EQ(bow_countdown(k), 10);
  for (uint32_t k : {0u, 1u, 3u}) EXPECT_EQ(wake_countdown(k), 10);
  EXPECT_EQ(f32(kBowProducers + 28), 0.0f);
}

TEST_F(WaveUpdateTest, EmitterCountIsHeldToTheEmitterArray) {
  // A count of 30 would take the words after the 25 emitters as a 26th; that
  // "emitter" (index -1) must not start its "ring".
  kEmitterCount(base) = 30;
  const uint32_t beyond = kEmitters + 12 * 25;
  put_u32(beyond, kA);
  put_u32(beyond + 4, 1);
  put_u32(beyond + 8, static_cast<uint32_t>(-1));
  source(kA).params = kParams;
  source(kA).phase = 3;
  sub_826554A0(ctx, base);
  EXPECT_EQ(u32(beyond + 8), static_cast<uint32_t>(-1));
  EXPECT_EQ(source(kA).phase, 3);
}

}  // namespace
}  // namespace velra::test
