// The slide's sound logic over a ready sound manager: what it plays per
// update is read back from the manager's voices.
#include <algorithm>
#include <tuple>
#include "core/engine/shader_state.h"
#include "game_test.h"
#include "minigames/volleyball/random_draws.h"
#include "ppc/unbuilt_routine.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x8395794C;
constexpr uint32_t kState = 0x83957D00;
constexpr uint32_t kSound = 0x83957E80;
constexpr uint32_t kRandom = 0x83CAACD0;
constexpr uint32_t kVoices = 0x82194F60;
constexpr uint32_t kVoice = 1000;  // girl 0's voice set: kVoice + offset / 4

class SlideSoundTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (address == 0x826A9FE8)
        game::engine::store_vec4(b, guest::r32(c.r3), {1.0f, 2.0f, 3.0f, 0.0f});
    });
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);  // K: the centre row is 4
    put_u32(0x82E53AFC, 8);
    put_f32(0x821CE4BC, 1.0f);                   // PT
    put_f32(0x823EC090, 1.0f);                   // RS
    put_f32(0x821E2778, std::ldexp(1.0f, -31));  // CS: chance = word x 2^-32 for g = 0.5
    put_f32(0x821CB128, 1.0f);                   // VF
    put_f32(0x821E277C, 5.0f);                   // VT
    put_f32(0x821E2840, 10.0f);  // quiet stretches (10, 12) and (20, 22), and above 30
    put_f32(0x82AC0204, 12.0f);
    put_f32(0x82E71B24, 20.0f);
    put_f32(0x82AC020C, 22.0f);
    put_f32(0x82AC0210, 30.0f);
    put_f32(0x82200B40, 0.5f);  // voice chance
    put_f32(0x83CAF6A0, 0.9f);  // voice split
    for (uint32_t i = 0; i < 10; ++i) put_u32(kVoices + 4 * i, kVoice + i);
    std::vector<uint32_t> events{461, 462, 463, 464, 465, 466, 468};
    for (uint32_t i = 0; i < 10; ++i) events.push_back(kVoice + i);
    probe.ready(events);
    draw(0);
    put_u8(kState + 0x44, 1);
    put_f32(kState + 0x34, 4.0f);
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }
  // The sound generator's next word.
  void draw(uint32_t word) {
    put_u32(kRandom, untempered_word(word));
    put_u32(kRandom + 2496, kRandom);
    put_u32(kRandom + 2500, 600);
  }
  void phase(int32_t p, int32_t step) {
    put_u32(kRecord, static_cast<uint32_t>(p));
    put_u32(kRecord + 4, static_cast<uint32_t>(step));
  }
  std::vector<uint32_t> update() {
    sub_826AA728(ctx, base);
    return probe.take_cues();
  }
  int32_t cooldown() const { return static_cast<int32_t>(u32(kSound + 0x20)); }

  SoundProbe probe{ctx, base};
};

TEST_F(SlideSoundTest, CourseAndRideSoundsStartOncePerRide) {
  phase(2, 0);
  EXPECT_EQ(update(), std::vector<uint32_t>{465});
  EXPECT_EQ(update(), std::vector<uint32_t>{});
  phase(3, 0);
  EXPECT_EQ(update(), std::vector<uint32_t>{466});
  EXPECT_EQ(update(), std::vector<uint32_t>{});
  EXPECT_EQ(u32(kSound + 0x04), 1u);
  EXPECT_EQ(u32(kSound + 0x08), 1u);
}

TEST_F(SlideSoundTest, OnlyTheFirstAirborneUpdatePlaysTheTakeOffSet) {
  phase(3, 0);
  sub_826AA728(ctx, base);  // the ride sound: keep its voice
  const uint32_t ride_voice = probe.voice_addresses().back();
  put_u8(kState + 0x44, 0);
  sub_826AA728(ctx, base);
  std::vector<uint32_t> cues = probe.cues();
  EXPECT_EQ(cues, (std::vector<uint32_t>{466, kVoice + 2, 462}));
  EXPECT_EQ(static_cast<int32_t>(u32(ride_voice + 100)), 5);  // the ride sound stopped at level 5
  probe.forget();
  EXPECT_EQ(update(), std::vector<uint32_t>{});
  EXPECT_EQ(u32(kSound), 1u);
  // Landing fast: the ride sound again, 463 and the fast landing voice.
  put_u8(kState + 0x44, 1);
  put_f32(kState + 0x50, 6.0f);
  EXPECT_EQ(update(), (std::vector<uint32_t>{466, 463, kVoice + 0}));
  EXPECT_EQ(u32(kSound), 0u);
}

TEST_F(SlideSoundTest, RandomVoicesWaitForTheCooldownAndTheQuietStretches) {
  phase(3, 0);
  put_u32(kSound + 0x08, 1);     // ride sound already running
  put_f32(kState + 0x34, 6.0f);  // moved half the centre row sideways: g = 0.5
  draw(0xC0000000u);             // chance 0.75: above 0.5, below the split
  put_f32(kState + 0x30, 5.0f);
  EXPECT_EQ(update(), std::vector<uint32_t>{kVoice + 4});
  EXPECT_EQ(cooldown(), 29);
  // The cool-down counts down, one a call.
  EXPECT_EQ(update(), std::vector<uint32_t>{});
  EXPECT_EQ(cooldown(), 28);
  // In a quiet stretch nothing is tried and a zero cool-down stays 0.
  put_u32(kSound + 0x20, 0);
  put_f32(kSound + 0x1C, 0.0f);
  put_f32(kState + 0x30, 11.0f);
  draw(0xC0000000u);
  EXPECT_EQ(update(), std::vector<uint32_t>{});
  EXPECT_EQ(cooldown(), 0);
  // Random voices are tried only while sliding: ride sub-states 0, 2, 3 and
  // 6, not 1 or 4, and not outside the ride phase.
  put_f32(kState + 0x30, 5.0f);
  for (const auto& [p, step, speaks] : std::vector<std::tuple<int32_t, int32_t, bool>>{
           {3, 2, true}, {3, 3, true}, {3, 6, true}, {3, 1, false}, {3, 4, false}, {4, 0, false}}) {
    put_u32(kSound + 0x20, 0);
    put_f32(kSound + 0x1C, 0.0f);  // moved half the centre row since the last update
    draw(0xC0000000u);
    phase(p, step);
    const std::vector<uint32_t> cues = update();
    EXPECT_EQ(std::count(cues.begin(), cues.end(), kVoice + 4), speaks ? 1 : 0) << p << " " << step;
    EXPECT_EQ(cooldown(), speaks ? 29 : 0) << p << " " << step;
  }
}

TEST_F(SlideSoundTest, ABusyVoiceStillSetsTheCooldown) {
  // One voice of key 0 with a category-3 sound keeps the voices busy.
  constexpr uint32_t kBusyVoice = 0x50800000, kEntry = 0x50900000;
  probe.fake_voices(kBusyVoice, 1, 1);
  put_u32(kBusyVoice + 0x200 + 176, kEntry);
  put_u32(kEntry + 12, 3);
  phase(3, 0);
  put_u32(kSound + 0x08, 1);
  put_f32(kState + 0x34, 6.0f);
  draw(0xF0000000u);  // above the split too
  put_f32(kState + 0x30, 5.0f);
  sub_826AA728(ctx, base);
  EXPECT_EQ(probe.voice_addresses(), std::vector<uint32_t>{kBusyVoice});
  EXPECT_EQ(cooldown(), 29);
}

TEST_F(SlideSoundTest, AnEventMissingFromTheTableStopsNothing) {
  // Neither 465 nor 466 is known; a group whose event word is 0 is left alone.
  probe.put_events({kVoice});
  constexpr uint32_t kGroup = 0x50800000;
  probe.fake_voices(kGroup, 1, 1);
  put_u32(kGroup + 100, 0xFFFFFFFF);
  phase(7, 0);
  sub_826AA728(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(u32(kGroup + 100)), -1);
  EXPECT_EQ(u32(kGroup + 0x200 + 168), 0u);
}

}  // namespace
}  // namespace velra::test
