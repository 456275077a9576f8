// The racers' positional cue gate and the distance it measures, and the race
// effects' random numbers (their generator, order of draws and spread rule).
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "game_test.h"
#include "minigames/watercraft_physics/race_random_state.h"
#include "minigames/watercraft_race/race_records.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

using namespace velra::game::watercraft;

class RaceCueGateTest : public GameTest {
 protected:
  static constexpr uint32_t kManager = 0x83E21000;
  static constexpr uint32_t kEvent = 0x3A5;
  static constexpr uint32_t kListenerWord = 0x839865C8;
  static constexpr uint32_t kHearing = 0x821E277C;
  static constexpr uint32_t kFar = 0x823E9434;
  static constexpr uint32_t kFakeVoices = 0x83E40000;

  void SetUp() override {
    GameTest::SetUp();
    probe.ready({kEvent});
    put_f32(kHearing, 40.0f);
    put_f32(kFar, 7.0f);
    put_u32(kListenerWord, 2);
  }

  uint32_t gate(uint32_t racer, float gain = 0.75f) {
    ctx.r3 = kEvent;
    ctx.r4 = racer;
    ctx.f1 = gain;
    sub_8264BA50(ctx, base);
    return guest::r32(ctx.r3);
  }
  float distance(int32_t i, int32_t j) {
    ctx.r3 = guest::sign_extend(i);
    ctx.r4 = guest::sign_extend(j);
    sub_8264BC80(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  void place(uint32_t k, float x, float y, float z) { rig(base, k).position = {x, y, z, 1.0f}; }
  // The gate's played voices (blank fake voices left out).
  std::vector<PlayedVoice> played() const {
    std::vector<PlayedVoice> out;
    for (const PlayedVoice& v : probe.voices())
      if (v.cue == kEvent) out.push_back(v);
    return out;
  }
  // `voices` busy voices with `instances` sounds each.
  void busy(uint32_t voices, uint32_t instances) {
    probe.fake_voices(kFakeVoices, voices, instances);
  }

  SoundProbe probe{ctx, base, kManager};
};

TEST_F(RaceCueGateTest, DistanceBetweenRacerPositions) {
  place(0, 1.0f, -2.0f, 3.0f);
  place(3, 4.0f, 2.0f, 15.0f);  // (3, 4, 12) away
  rig(base, 3).position.w = 50.0f;
  EXPECT_NEAR(distance(0, 3), 13.0f, 1e-5f);
  EXPECT_EQ(distance(3, 0), distance(0, 3));
  place(1, 1.0f, -2.0f, 3.0f);
  EXPECT_EQ(distance(0, 1), 0.0f) << "the same point is 0, not a NaN";
  // A negative index, and one past the four records, has no position.
  for (const auto& [i, j] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 9}})
    EXPECT_EQ(distance(i, j), 7.0f) << i << " " << j;
}

TEST_F(RaceCueGateTest, ListenerPlaysWithFortySoundsBusy) {
  busy(40, 1);
  place(0, 1.0f, 0.0f, 0.0f);  // close to the listener
  EXPECT_EQ(gate(0), 0xFFFFFFFFu) << "another racer waits";
  const uint32_t handle = gate(2);
  const auto voices = played();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(handle, voices[0].handle);
  EXPECT_EQ(voices[0].key, 2u);
  EXPECT_EQ(voices[0].engine_word, 2u);
  EXPECT_EQ(voices[0].volume, 0.75f);
}

TEST_F(RaceCueGateTest, RacerExactlyAtTheHearingDistanceIsNotHeard) {
  place(2, 1.0f, 1.0f, 1.0f);
  place(1, 4.0f, 5.0f, 13.0f);
  const float d = distance(2, 1);
  put_f32(kHearing, d);
  EXPECT_EQ(gate(1), 0xFFFFFFFFu);
  EXPECT_TRUE(played().empty());
  put_f32(kHearing, std::nextafter(d, 2 * d));
  EXPECT_NE(gate(1), 0xFFFFFFFFu);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].key, 1u);
  // A position that is not a number is never closer.
  place(3, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
  EXPECT_EQ(gate(3), 0xFFFFFFFFu);
}

TEST_F(RaceCueGateTest, OtherRacersWaitFromThirtyFiveSoundsOrTwentyFiveVoices) {
  struct Case {
    uint32_t voices, instances;
    bool plays;
  } const cases[] = {{7, 5, false}, {17, 2, true}, {25, 0, false}, {24, 1, true}};
  for (const Case& c : cases) {
    probe.forget();
    busy(c.voices, c.instances);
    const bool played_one = gate(0) != 0xFFFFFFFFu;
    EXPECT_EQ(played_one, c.plays) << c.voices << " x " << c.instances;
    EXPECT_EQ(played().size(), c.plays ? 1u : 0u) << c.voices << " x " << c.instances;
  }
}

class EffectRandomTest : public GameTest {
 protected:
  static constexpr uint32_t kGenerator = 0x83CA9900;
  static constexpr uint32_t kWordsLeft = kGenerator + 2500;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EC090, 0x1p-32f);
    put_f32(0x82063DE0, 1.0f);
  }
  void seed(uint32_t value) {
    ctx.r3 = kGenerator;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }
  // The next draws give the tempered words `values`.
  void draws(const std::vector<uint32_t>& values) {
    for (uint32_t n = 0; n < values.size(); ++n) put_u32(kGenerator + 4 * n, untempered(values[n]));
    put_u32(kGenerator + 2496, kGenerator);
    put_u32(kWordsLeft, 100);
  }
  float spread(float centre, float w) {
    ctx.f1 = centre;
    ctx.f2 = w;
    sub_82650DA0(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(EffectRandomTest, ReseededSequenceRepeatsAndFollowsTheTwister) {
  for (int pass = 0; pass < 2; ++pass) {
    seed(12345);
    std::mt19937 expected(12345);
    for (int n = 0; n < 700; ++n) {
      // The words run out when the count reaches 0, so the 624th draw is
      // the first word of the next generation.
      if (n == 623) expected.discard(1);
      const uint32_t y = expected();
      if (n % 2 == 0) {
        sub_8264C0F8(ctx, base);
        ASSERT_EQ(guest::r32(ctx.r3), y & 0x7FFFFFFFu) << n;
      } else {
        sub_8264C1A0(ctx, base);
        ASSERT_EQ(static_cast<float>(ctx.f1), static_cast<float>(y) * 0x1p-32f) << n;
      }
    }
  }
}

TEST_F(EffectRandomTest, SpreadDrawsTheFloatThenTheSign) {
  // Float 0.5 then an odd integer: t = 1 - 0.5^3 = 0.875 taken away.
  // (The other order would give 0.25 and an even sign: 3 + 2 x 0.578125.)
  struct Case {
    uint32_t first, second;
    float w, result;
  } const cases[] = {
      {0x80000000u, 0x40000001u, 2.0f, 3.0f - 1.75f},
      {0x80000000u, 0x40000002u, 2.0f, 3.0f + 1.75f},
      {0x00000000u, 0x00000000u, 2.0f, 3.0f},  // u = 0: t = 0
      {0xC0000000u, 0x00000003u, 0.0f, 3.0f},  // w = 0: the centre exactly
  };
  for (const Case& c : cases) {
    draws({c.first, c.second});
    EXPECT_EQ(spread(3.0f, c.w), c.result) << std::hex << c.first << " " << c.second;
    EXPECT_EQ(u32(kWordsLeft), 98u) << "two words each time";
  }
  // t is formed with one fused step: (u - 1)^2 (u - 1) + 1.
  const uint32_t word = 0x12345679u;
  draws({word, 2});
  const float d = static_cast<float>(word) * 0x1p-32f - 1.0f;
  EXPECT_EQ(spread(0.0f, 1.0f), guest::fma(d * d, d, 1.0f));
}

}  // namespace
}  // namespace velra::test
