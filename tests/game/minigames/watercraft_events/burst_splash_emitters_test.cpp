// The burst and splash emitters: strip 1's side spray, the spray burst (its
// start, length and emitters turned about X and then Y), the hull splash
// (armed for three frames, 60 heavy sprays per frame) and the rider splash,
// which sounds once and emits three frames per stay in state 11.
#include <numbers>

#include "emitter_fixture.h"
#include "sound_probe.h"
#include "trig_constants.h"
#include "water_places.h"

namespace velra::test {
namespace {

constexpr uint32_t kChains = 0x83E70000;           // side 0's chain at x = 5, side 1's at x = -5
constexpr uint32_t kHullSplash = 0x839865E4 + 4;   // racer 1
constexpr uint32_t kRiderSplash = 0x839865F4 + 4;  // racer 1

class BurstSplashEmittersTest : public EmitterFixture {
 protected:
  void SetUp() override {
    EmitterFixture::SetUp();
    const float pi = std::numbers::pi_v<float>;
    const std::pair<uint32_t, float> constants[] = {
        {0x823E9434, 0.0f}, {0x820BD90C, 0.5f},  {0x823EB93C, 1e-3f}, {0x821CE4BC, 0.5f},
        {0x821CE7D4, 1.0f}, {0x821CE020, 0.5f},  {0x821CB09C, 0.25f}, {0x821CB16C, 0.5f},
        {0x821CE610, 8.0f}, {0x8228A5C0, 0.5f},  {0x821CD640, 16.0f}, {0x823EC44C, 2 * pi},
        {0x821CD648, 2.0f}, {0x821CE4A4, 0.75f}, {0x821CE4D0, 3.0f},
    };
    for (const auto& [a, v] : constants) put_f32(a, v);
    put_f32(kFrameStep.address, 0.25f);
    put_u32(record, 1);
    put_f32(racer_address(1) + 772, 1.0f);
    vec(kChains, {5, 0, 0, 1});
    vec(kChains + 16, {5, 0, 2, 1});
    vec(kChains + 32, {-5, 0, 0, 1});
    vec(kChains + 48, {-5, 0, 2, 1});
  }
  // The strip at `strip` runs along the two test chains.
  void chains_of(uint32_t strip) {
    put_u32(strip + 4, kChains);
    put_u32(strip + 8, kChains + 32);
    put_u32(strip + 12, 2);
  }
  // The sides of the emitters of `type`, in start order.
  std::vector<uint32_t> sides_of(uint32_t type) const {
    std::vector<uint32_t> sides;
    for (const Emitter& e : emitters)
      if (e.type == type) sides.push_back(e.at[0] > 0 ? 0 : 1);
    return sides;
  }

  uint32_t strip1() const { return record + 672; }
  void run(void (*routine)(PPCContext&, uint8_t*)) {
    emitters.clear();
    seen.clear();
    ctx.r3 = record;
    routine(ctx, base);
  }

  const uint32_t record = racer_effects_address(1);
};

TEST_F(BurstSplashEmittersTest, RiderSplashSoundsOnceAndEmitsThreeFramesPerStayInState11) {
  SoundProbe probe(ctx, base);
  probe.ready({399});
  const uint32_t a = 0x833B74F8 + 1024, b = 0x833B7508 + 1024;
  // The rider's point A at the water, point B above it: a downward crossing.
  const auto place = [&](float ay, float by) {
    put_f32(a, 3.0f);
    put_f32(a + 4, ay);
    put_f32(a + 8, 5.0f);
    put_f32(b + 4, by);
  };
  // The water stands at 1.5 under A's (x, z) only, on surface 0 in buffer 1
  // (the water's buffer index is 0); far below everywhere else.
  place_water_point(base, 0, 1, 3.0f, 5.0f, 1.5f, -100.0f);
  struct Frame {
    int32_t state;
    float ay, by;
    size_t sounds, splashes;
    int32_t word_after;
  };
  const Frame frames[] = {
      {11, 2.0f, 3.0f, 0, 0, -1},  // both above: armed, nothing
      {11, 1.5f, 3.0f, 1, 1, 2},   // A at the water, B above: sound and first frame
      {11, 1.0f, 3.0f, 1, 1, 1},   // crossing again changes nothing
      {11, 2.0f, 3.0f, 1, 1, 0},  {11, 1.0f, 3.0f, 1, 0, 0},  // spent for the rest of the stay
      {4, 1.0f, 3.0f, 1, 0, -1},                              // leaving state 11 re-arms at once
      {11, 1.0f, 1.5f, 1, 0, -1},                             // B at the water is not above it
      {11, 1.0f, 3.0f, 2, 1, 2},                              // a new stay sounds again
  };
  put_u32(kRiderSplash, 0xFFFFFFFF);
  size_t frame_index = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(frame_index++);
    put_u32(racer_address(1) + 72, static_cast<uint32_t>(f.state));
    place(f.ay, f.by);
    run(sub_826506C0);
    EXPECT_EQ(probe.cues().size(), f.sounds);
    EXPECT_EQ(emitted(72), f.splashes);
    EXPECT_EQ(emitters.size(), f.splashes);
    EXPECT_EQ(static_cast<int32_t>(u32(kRiderSplash)), f.word_after);
    if (f.splashes == 1 && emitters.size() == 1) {
      expect_vec(emitters[0].at, {3, 1.5f, 5, 0});
      expect_vec(emitters[0].velocity, {0, 3, 0, 0});
      EXPECT_EQ(emitters[0].scale, 1.0);
    }
  }
  const auto voices = probe.voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].cue, 399u);
  EXPECT_EQ(f32(voices[0].address + 64), 3.0f);  // at the splash point
  EXPECT_EQ(f32(voices[0].address + 68), 1.5f);
  EXPECT_EQ(f32(voices[0].address + 72), 5.0f);
}

TEST_F(BurstSplashEmittersTest, HullSplashEmitsWhileArmedAndTwoFramesAfter) {
  vec(record + 16, {2, 9, 4, 1});
  // The water at the craft's (x, z) stands at -0.5; 7 everywhere else.
  place_water_point(base, 0, 1, 2.0f, 4.0f, -0.5f, 7.0f);
  auto& racer = guest::at<JetRacer>(base, racer_address(1));
  put_u32(rig_address(1) + 720, 1);
  chains_of(record + 992);  // strip 3, the heavy spray's
  struct Frame {
    int32_t previous_jump, jump;
    bool emits;
    uint32_t word_after;
  };
  const Frame frames[] = {
      {1, 0, true, 2},  // the flag has just dropped: armed to 3, one frame spent
      {0, 0, true, 1},  {0, 0, true, 0},
      {0, 0, false, 0}, {1, 1, false, 0},  // the flag still up: not armed
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.word_after);
    racer.previous_jump_flag = f.previous_jump;
    racer.jump_flag = f.jump;
    run(sub_82650148);
    EXPECT_EQ(u32(kHullSplash), f.word_after);
    if (!f.emits) {
      EXPECT_TRUE(emitters.empty());
      continue;
    }
    ASSERT_EQ(emitters.size(), 121u);
    EXPECT_EQ(emitters[0].type, 71u);
    expect_vec(emitters[0].at, {2, -0.5f, 4, 1});
    expect_vec(emitters[0].velocity, {0, 0.5f, 0, 0});
    // 60 heavy sprays of two particles each, side 0 then side 1.
    const auto heavy = sides_of(73);
    ASSERT_EQ(heavy.size(), 120u);
    for (size_t n = 0; n < heavy.size(); ++n) EXPECT_EQ(heavy[n], (n / 2) % 2) << n;
  }
  // The landing word clear: no arming.
  put_u32(rig_address(1) + 720, 0);
  racer.previous_jump_flag = 1;
  racer.jump_flag = 0;
  run(sub_82650148);
  EXPECT_EQ(u32(kHullSplash), 0u);
  EXPECT_TRUE(emitters.empty());
}

TEST_F(BurstSplashEmittersTest, StripOneSprayGoesToTheStripSprayPerSide) {
  struct Case {
    const char* name;
    uint8_t a_above;
    float lean, alignment, display;
    bool sprays;
  };
  const Case cases[] = {
      {"sprays", 0, -0.25f, 0.5f, 1.0f, true},
      {"probe A above", 1, 0.0f, 0.5f, 1.0f, false},
      {"probe A flag 2 counts as not above", 2, 0.0f, 0.5f, 1.0f, true},
      {"bank at the bound", 0, 0.5f, 0.5f, 1.0f, false},
      {"not aligned", 0, 0.0f, 0.25f, 1.0f, false},
      {"not moving", 0, 0.0f, 0.5f, 0.0f, false},
  };
  chains_of(strip1());
  put_f32(record + 412, 4.0f);  // trunc(0.25 x 4 x 0.75 + 0.5): one particle
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u8(strip1() + 80, c.a_above);
    put_u8(strip1() + 81, 1);
    put_f32(record + 380, c.lean);
    put_f32(record + 292, c.alignment);
    put_f32(record + 296, c.display);
    run(sub_8264F240);
    EXPECT_EQ(sides_of(68), c.sprays ? std::vector<uint32_t>{0} : std::vector<uint32_t>{});
  }
  // Below both gates: nothing.
  put_u8(strip1() + 80, 0);
  put_f32(record + 380, 0.0f);
  put_f32(racer_address(1) + 772, 0.25f);
  run(sub_8264F240);
  EXPECT_TRUE(emitters.empty());
}

TEST_F(BurstSplashEmittersTest, BurstStartsOnBothFlagsOfOneSideAndRunsItsFrames) {
  put_f32(record + 392, 0.5f);
  struct Case {
    const char* name;
    uint8_t b0, was0, b1, was1;
    float step;
    std::vector<size_t> per_frame;  // emitters in each call until the burst ends
  };
  const Case cases[] = {
      // trunc(1 / 0.25 + 0.5) = 4 frames of trunc(0.25 * 8 + 0.5) = 2 emitters.
      {"side 0 wet now and before", 1, 1, 0, 0, 0.25f, {2, 2, 2, 2, 0}},
      {"side 1 wet now and before", 0, 0, 1, 1, 0.25f, {2, 2, 2, 2, 0}},
      {"one flag on each side", 1, 0, 0, 1, 0.25f, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(record + 408, 0);
    put_f32(kFrameStep.address, c.step);
    for (size_t f = 0; f < c.per_frame.size(); ++f) {
      SCOPED_TRACE(f);
      // The flags hold only for the first call; the burst runs on without them.
      const bool first = f == 0;
      put_u8(strip1() + 144, first ? c.b0 : 0);
      put_u8(strip1() + 146, first ? c.was0 : 0);
      put_u8(strip1() + 145, first ? c.b1 : 0);
      put_u8(strip1() + 147, first ? c.was1 : 0);
      run(sub_8264F240);
      EXPECT_EQ(emitted(75), c.per_frame[f]);
    }
  }
  // A frame step no larger than EPS: the burst lasts exactly one frame (1000
  // emitters per unit of step make it one emitter), not 1 / step frames.
  put_f32(0x821CE610, 1000.0f);
  put_f32(kFrameStep.address, 1e-3f);
  put_u32(record + 408, 0);
  for (size_t want : {1u, 0u}) {
    put_u8(strip1() + 144, want);
    put_u8(strip1() + 146, want);
    run(sub_8264F240);
    EXPECT_EQ(emitted(75), want);
    EXPECT_EQ(u32(record + 408), 0u);
  }
}

TEST_F(BurstSplashEmittersTest, BurstEmittersTurnAboutXThenYRoundTheCraft) {
  place_scalar_sine_cosine(base);           // the yaw range 0x821E0854 is its 2 pi
  vec(rig_address(1) + 192, {2, 6, 4, 0});  // forward axis, row 2
  vec(rig_address(1) + 208, {10, 20, 30, 1});
  put_u32(record + 408, 1);
  put_f32(kFrameStep.address, 0.0625f);  // trunc(0.5 + 0.5) = 1 emitter
  struct Case {
    const char* name;
    float u2, u3;
    Vec4 d;
  };
  // u1 = 0.125: (0, 0, 2) before the turns.
  const Case cases[] = {
      {"no turn", 0.0f, 0.5f, {0, 0, 2, 1}},
      {"a quarter turn about X", 0.25f, 0.5f, {0, -2, 0, 1}},
      {"a quarter turn about Y", 0.0f, 0.75f, {2, 0, 0, 1}},
      // X first: (0, -2, 0) is left alone by Y (Y first would give (2, 0, 0)).
      {"X then Y", 0.25f, 0.75f, {0, -2, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(record + 408, 1);
    effect_words({0x20000000u, static_cast<uint32_t>(c.u2 * 0x1p32f),
                  static_cast<uint32_t>(c.u3 * 0x1p32f)});
    run(sub_8264F240);
    ASSERT_EQ(emitters.size(), 1u);
    EXPECT_EQ(emitters[0].type, 75u);
    expect_vec(emitters[0].at, {10 + c.d[0], 20 + c.d[1], 30 + c.d[2], 2});
    // D * 2 plus half the forward axis with its y dropped.
    expect_vec(emitters[0].velocity, {2 * c.d[0] + 1, 2 * c.d[1], 2 * c.d[2] + 2, 2});
    EXPECT_EQ(emitters[0].scale, 1.0);
    EXPECT_EQ(u32(record + 408), 0u);
  }
}

}  // namespace
}  // namespace velra::test
