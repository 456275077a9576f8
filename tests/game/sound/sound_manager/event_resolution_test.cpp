// Sound event resolution: the search bound of the random-event table, the
// play chance, the rounds of a weighted variant list and the bounded redraw
// of the weighted pick.
#include <vector>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"
#include "sound/sound_manager/random_events.h"

namespace velra::test {
namespace {

namespace sm = velra::game::sound_manager;

constexpr uint32_t kList = 0x83E60000;
constexpr uint32_t kNone = 0xFFFFFFFF;

class EventResolutionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(sm::kUnitScale, 0x1p-32f);
    put_f32(sm::kPercentScale, 100.0f);
    ctx.r3 = sm::kSoundRandom + 2504;
    RtlInitializeCriticalSection(ctx, base);
    ctx.r3 = sm::kSoundRandom;
    ctx.r4 = 4357;
    sub_824707C0(ctx, base);
  }
  uint32_t resolve(uint32_t event, uint32_t seed = kNone) {
    ctx.r3 = event;
    ctx.r4 = 0;
    ctx.r5 = seed;
    sub_826632E8(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t shared_words_left() const { return u32(sm::kSoundRandom + 2500); }
  uint32_t played(uint32_t i) const { return u32(kList + 12 * i + 8); }
};

TEST_F(EventResolutionTest, OnlyTheFirst911RecordsAreSearched) {
  put_random_event(base, 910, 0x1234, 100, kList, {{77, 1}});
  put_random_event(base, 911, 0x5678, 100, kList + 0x100, {{88, 1}});
  for (uint32_t seed : {kNone, 9u}) {
    put_u32(kList + 8, 0);
    EXPECT_EQ(resolve(0x1234, seed), 77u) << seed;
    EXPECT_EQ(resolve(0x5678, seed), 0x5678u) << seed << ": record 911 is past the table";
    EXPECT_EQ(resolve(0x9999, seed), 0x9999u) << seed;
  }
}

TEST_F(EventResolutionTest, ChanceHundredDrawsNothingAndChanceZeroNeverPlays) {
  struct Case {
    uint32_t chance;
    float percent_scale;  // a draw with this scale gives d
    uint32_t expected;
  };
  const Case cases[] = {
      {100, 1.0e6f, 77},  // any draw would give d >= 100: there is none
      {99, 1.0e6f, kNone}, {0, 100.0f, kNone}, {0, 0.0f, kNone},  // d = 0 is not below 0
      {1, 0.0f, 77},                                              // d = 0 is below 1
  };
  for (const Case& c : cases) {
    put_random_event(base, 0, 0x40, c.chance, kList, {{77, 1}});
    put_f32(sm::kPercentScale, c.percent_scale);
    EXPECT_EQ(resolve(0x40, 3), c.expected) << c.chance << " " << c.percent_scale;
    EXPECT_EQ(played(0), c.expected == kNone ? 0u : 1u) << c.chance;
  }
}

TEST_F(EventResolutionTest, ThreeEqualWeightsPlayEachCueOnceARound) {
  put_random_event(base, 0, 0x40, 100, kList, {{11, 1}, {22, 1}, {33, 1}});
  std::vector<uint32_t> cues;
  for (int i = 0; i < 2; ++i) cues.push_back(resolve(0x40));
  ASSERT_NE(cues[0], cues[1]);
  for (uint32_t cue : cues) EXPECT_TRUE(cue == 11 || cue == 22 || cue == 33) << cue;
  EXPECT_EQ(played(0) + played(1) + played(2), 2u);

  // The third needs no draw: the shared generator gives only the seed.
  const uint32_t left = shared_words_left();
  const uint32_t third = resolve(0x40);
  EXPECT_EQ(shared_words_left(), left - 1);
  EXPECT_EQ(third + cues[0] + cues[1], 66u);
  EXPECT_EQ(played(0) + played(1) + played(2), 3u);

  // The fourth starts a new round: one flag set again.
  const uint32_t fourth = resolve(0x40);
  EXPECT_TRUE(fourth == 11 || fourth == 22 || fourth == 33) << fourth;
  EXPECT_EQ(played(0) + played(1) + played(2), 1u);
  EXPECT_EQ(played((fourth / 11) - 1), 1u);
}

TEST_F(EventResolutionTest, TheSameSeedAndFlagsGiveTheSameCue) {
  put_random_event(base, 0, 0x40, 100, kList, {{11, 5}, {22, 1}, {33, 9}, {44, 2}});
  std::vector<uint32_t> first, second;
  for (auto* out : {&first, &second}) {
    for (uint32_t i = 0; i < 4; ++i) put_u32(kList + 12 * i + 8, 0);
    for (uint32_t seed : {1u, 2u, 3u, 1000u}) {
      out->push_back(resolve(0x40, seed));
      for (uint32_t i = 0; i < 4; ++i) put_u32(kList + 12 * i + 8, 0);
    }
  }
  EXPECT_EQ(first, second);
}

TEST_F(EventResolutionTest, ARedrawThatCanNeverLandEndsOnTheFirstUnplayedVariant) {
  // Only the played cue has weight: every draw lands on it.
  put_random_event(base, 0, 0x40, 100, kList, {{11, 1, 1}, {22, 0}, {33, 0}});
  EXPECT_EQ(resolve(0x40), 22u);
  EXPECT_EQ(played(1), 1u);
  EXPECT_EQ(played(2), 0u);
  EXPECT_EQ(resolve(0x40), 33u) << "one unplayed variant is left: no draw";
}

TEST_F(EventResolutionTest, TheWeightedPickRefusesADrawPastTheTotalAndAListWithoutUnplayed) {
  put_random_event(base, 0, 0x40, 100, kList, {{11, 1}, {22, 2}});
  auto pick = [&](uint32_t r) {
    ctx.r3 = sm::kSoundRandom;
    ctx.r4 = kList;
    ctx.r5 = r;
    ctx.r6 = 3;
    sub_826636C0(ctx, base);
    return guest::r32(ctx.r3);
  };
  EXPECT_EQ(pick(3), kNone);
  EXPECT_EQ(played(0) + played(1), 0u);
  EXPECT_EQ(pick(1), 22u);  // the running sums are 1 and 3
  EXPECT_EQ(pick(0), 11u);
  // Flags that are neither 0 nor 1 are never drawn: the pick ends with -1.
  put_u32(kList + 8, 2);
  put_u32(kList + 20, 2);
  EXPECT_EQ(pick(0), kNone);
  put_u32(kList, kNone);
  EXPECT_EQ(pick(0), kNone);
}

}  // namespace
}  // namespace velra::test
