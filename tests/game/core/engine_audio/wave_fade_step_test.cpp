// One step of a wave channel's fade, called directly with a pause record by
// value: the ramp towards the target, the last step's switch by the next fade
// state, the reply word, and the category pause of a completed fade-out.
#include <bit>
#include <vector>

#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/wave_records.h"
#include "game_test.h"

namespace velra::test {
namespace {

using namespace velra::game::audio;

constexpr uint32_t kChannel = 0x83400008;  // record + 8, as the fade pass passes it
constexpr uint32_t kReply = 0x83410000;
constexpr uint32_t kEngine = 0x83420000, kEngineClass = 0x83420100;
constexpr uint32_t kLookUp = 0x82A79620, kPause = 0x82A79630;
constexpr uint32_t kCategory = 0x5150;

struct Message {
  uint32_t code = 0, next_state = 0, steps = 0;
  float target = 0.0f;
};

class WaveFadeStepTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kCueEngine.address, kEngine);
    put_u32(kEngine, kEngineClass);
    put_u32(kEngineClass + 40, kLookUp);
    put_u32(kEngineClass + 52, kPause);
    fake(kLookUp, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           calls.push_back({10, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4), 0});
           c.r3 = kCategory;
         }));
    fake(kPause, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           calls.push_back({13, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                            static_cast<uint32_t>(c.r5)});
         }));
  }
  WaveChannel& ch() { return guest::at<WaveChannel>(base, kChannel); }
  void fading(uint32_t next, float level, float target, uint32_t steps) {
    ch().play_state = kPlayPlaying;
    ch().fade_state = next;
    ch().level = level;
    ch().target = target;
    ch().fade_length = steps;
  }
  // The pause record travels in r4..r6 the way the fade pass loads it.
  void step(const Message& m) {
    put_u32(kReply, 1);
    ctx.r3 = kChannel;
    ctx.r4 = static_cast<uint64_t>(m.code) << 32 | 0xABCD;
    ctx.r5 = static_cast<uint64_t>(m.next_state) << 32 | m.steps;
    ctx.r6 = static_cast<uint64_t>(std::bit_cast<uint32_t>(m.target)) << 32;
    ctx.r7 = kReply;
    sub_82755658(ctx, base);
  }
  struct Call {
    uint32_t slot, r3, r4, r5;
  };
  std::vector<Call> calls;
};

TEST_F(WaveFadeStepTest, NothingMovesOutsideARunningFade) {
  const struct {
    uint32_t play_state, steps;
  } cases[] = {{kPlayPaused, 3}, {kPlayStopRequested, 3}, {kPlayPlaying, 0}};
  for (const auto& c : cases) {
    fading(kFadeIn, 0.25f, 1.0f, c.steps);
    ch().play_state = c.play_state;
    step({kPlayerResuming, kFadeOut, 7, 0.5f});
    EXPECT_EQ(ch().play_state, c.play_state);
    EXPECT_EQ(ch().fade_state, kFadeIn);
    EXPECT_EQ(ch().level, 0.25f);
    EXPECT_EQ(ch().target, 1.0f);
    EXPECT_EQ(ch().fade_length, c.steps);
    EXPECT_EQ(u32(kReply), 1u) << "the reply stays as preset";
  }
}

TEST_F(WaveFadeStepTest, TwoStepsGoHalfWayThenLandOnTheTarget) {
  fading(kFadeSteady, 0.2f, 1.0f, 2);
  step({});
  EXPECT_EQ(ch().level, 0.2f - (0.2f - 1.0f) / 2.0f);
  EXPECT_EQ(ch().fade_length, 1u);
  step({});
  EXPECT_EQ(ch().level, 1.0f);
  EXPECT_EQ(ch().fade_length, 0u);
  EXPECT_EQ(ch().fade_state, kFadeSteady) << "any other next state changes nothing more";
  EXPECT_EQ(ch().play_state, kPlayPlaying);
  step({});
  EXPECT_EQ(ch().level, 1.0f);
  EXPECT_EQ(ch().fade_length, 0u);
}

TEST_F(WaveFadeStepTest, FadeInTakesAWaitingResumeAsTheFollowUpFade) {
  fading(kFadeIn, 0.5f, 0.75f, 1);
  step({kPlayerResuming, kFadeOut, 1, 0.125f});
  EXPECT_EQ(ch().level, 0.75f) << "the level snaps to the old target";
  EXPECT_EQ(ch().target, 0.125f);
  EXPECT_EQ(ch().fade_state, kFadeOut);
  EXPECT_EQ(ch().fade_length, 0u) << "a one-step follow-up has no ramp step";
  EXPECT_EQ(ch().play_state, kPlayPlaying);
  EXPECT_EQ(u32(kReply), kPlayerNormal);
  EXPECT_TRUE(calls.empty());
}

TEST_F(WaveFadeStepTest, FollowUpOfNoStepsWrapsAndRampsOverTheWholeCount) {
  fading(kFadeIn, 0.0f, 1.0f, 1);
  step({kPlayerResuming, kFadeSteady, 0, 0.0f});
  EXPECT_EQ(ch().fade_length, 0xFFFFFFFFu);
  // The next step divides by n = 4294967295 taken unsigned.
  step({});
  EXPECT_EQ(ch().level, 1.0f - (1.0f - 0.0f) / 4294967295.0f);
  EXPECT_EQ(ch().fade_length, 0xFFFFFFFEu);
}

TEST_F(WaveFadeStepTest, FadeInWithoutAResumeSettlesSteady) {
  for (const uint32_t code : {0u, uint32_t{kPlayerPausing}, 7u}) {
    fading(kFadeIn, 0.5f, 0.75f, 1);
    step({code, kFadeOut, 9, 0.125f});
    EXPECT_EQ(ch().level, 0.75f);
    EXPECT_EQ(ch().target, 0.75f);
    EXPECT_EQ(ch().fade_state, kFadeSteady);
    EXPECT_EQ(ch().fade_length, 0u);
    EXPECT_EQ(u32(kReply), 1u);
  }
}

TEST_F(WaveFadeStepTest, FadeOutWithAWaitingPauseParksAndPausesTheCategory) {
  fading(kFadeOut, 0.5f, 0.0f, 1);
  step({kPlayerPausing, kFadeIn, 9, 0.125f});
  EXPECT_EQ(ch().level, 0.0f);
  EXPECT_EQ(ch().play_state, kPlayPaused);
  EXPECT_EQ(ch().fade_state, kFadeParked);
  EXPECT_EQ(ch().fade_length, 0u);
  EXPECT_EQ(ch().target, 0.0f) << "a pause brings no new target";
  EXPECT_EQ(u32(kReply), kPlayerPaused);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].slot, 10u);
  EXPECT_EQ(calls[0].r3, kEngine);
  EXPECT_EQ(calls[0].r4, kWaveCategoryName);
  EXPECT_EQ(calls[1].slot, 13u);
  EXPECT_EQ(calls[1].r3, kEngine);
  EXPECT_EQ(calls[1].r4, kCategory);
  EXPECT_EQ(calls[1].r5, 1u);
}

TEST_F(WaveFadeStepTest, FadeOutWithoutAPauseStopsOnlyWhenAsked) {
  for (const uint32_t flag : {0u, 1u, 2u}) {
    fading(kFadeOut, 0.5f, 0.0f, 1);
    ch().release_after_fade = flag;
    step({kPlayerResuming, kFadeIn, 9, 0.125f});
    EXPECT_EQ(ch().play_state, flag == 1 ? kPlayStopRequested : kPlayPlaying) << flag;
    EXPECT_EQ(ch().fade_state, kFadeOut);
    EXPECT_EQ(ch().fade_length, 0u);
    EXPECT_EQ(u32(kReply), 1u);
  }
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace velra::test
