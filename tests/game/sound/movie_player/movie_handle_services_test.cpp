// The movie handle's services: a handle that is not live makes every
// checking routine post its own text and do nothing else, the access-mode
// latch keeps its first mode, the presentation time falls back to 0 / 1, and
// a frame-rate change waits until the stream's rate is known.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "movie_module_fixture.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/audio_node_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;

constexpr uint32_t kHandle = movie_handle(3);
constexpr uint32_t kInstance = 0x40600000;
constexpr uint32_t kNumerator = 0x40610000, kDenominator = 0x40610004;

class MovieHandleServicesTest : public MovieModuleTest {
 protected:
  void SetUp() override {
    MovieModuleTest::SetUp();
    put_u32(kHandle + H::kInstance, kInstance);
  }
  void live(uint32_t in_use) { put_u32(kHandle + H::kInUse, in_use); }
};

// Each routine that tests liveness, with what a live handle makes it do on
// the decoder side.
constexpr uint32_t kInstanceChecked = 0x83DEF090;
enum class LiveEffect {
  kAnswer,       // the routine answers the instance by itself
  kLevelSetter,  // the level reaches the instance's audio control
  kChecked,      // the instance becomes the last checked player
  kPosition,     // the instance's playback position is read out
};
struct CheckedRoutine {
  const char* name;
  PPCFunc* fn;
  LiveEffect live_effect;
};
const CheckedRoutine kChecked[] = {
    {"instance", sub_829BDD28, LiveEffect::kAnswer},
    {"volume", sub_829BDC50, LiveEffect::kLevelSetter},
    // The option write checks the instance, and so does the sub-stream setter.
    {"output option", sub_829BDCD0, LiveEffect::kChecked},
    {"audio stream", sub_829BDD78, LiveEffect::kChecked},
    {"time", sub_829BDBB8, LiveEffect::kPosition},
};

TEST_F(MovieHandleServicesTest, AHandleMarkedTwoIsDeadAndEveryCheckingRoutineOnlyReports) {
  live(2);
  const std::vector<uint8_t> before = bytes(kHandle, H::kSize);
  std::vector<std::string> texts;
  put_u32(kInstance + MoviePlayer::kState, 1);  // the instance itself would pass its check
  for (const CheckedRoutine& row : kChecked) {
    hook_texts.clear();
    neighbours.clear();
    put_u32(kInstanceChecked, 0);
    put_u32(kNumerator, 77);
    put_u32(kDenominator, 88);
    const uint32_t answer = run(row.fn, kHandle, kNumerator, kDenominator);
    ASSERT_EQ(hook_texts.size(), 1u) << row.name;
    texts.push_back(hook_texts[0]);
    EXPECT_TRUE(neighbours.empty()) << row.name;
    EXPECT_EQ(u32(kInstanceChecked), 0u) << row.name << ": the decoder side is not reached";
    if (row.fn == sub_829BDD28) {
      EXPECT_EQ(answer, 0u);
    }
    if (row.fn == sub_829BDBB8) {
      EXPECT_EQ(u32(kNumerator), 0u);
      EXPECT_EQ(u32(kDenominator), 1u);
    }
  }
  EXPECT_EQ(bytes(kHandle, H::kSize), before);
  // Each routine posts a text of its own.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
  EXPECT_EQ(run(sub_829BD930, kHandle), 2u);
  EXPECT_EQ(run(sub_829BD930, 0), 0u);

  // The same routines on the live handle reach the decoder side silently.
  // The instance has audio enabled and an audio control record whose level
  // setter notes its arguments; its playback position is 123 / 456.
  live(1);
  constexpr uint32_t kControl = 0x40620000, kLevelSetter = 0x82A79640;
  namespace vd = game::video_decoder;
  put_u32(kInstance + MoviePlayer::kOptions + 4 * vd::kParamAudioEnable, 1);
  put_u32(vd::node_address(kInstance, vd::kAudioOutputNode) + vd::kNodeContext, kControl);
  put_u32(kControl + vd::AudioControlRecord::kLevelSetter, kLevelSetter);
  std::vector<std::pair<uint32_t, uint32_t>> levels;
  fake(kLevelSetter, [&levels](PPCContext& c, uint8_t*) {
    levels.emplace_back(guest::r32(c.r3), guest::r32(c.r4));
  });
  put_u32(kInstance + MoviePlayer::kSampleTime, 123);
  put_u32(kInstance + MoviePlayer::kSampleRate, 456);
  for (const CheckedRoutine& row : kChecked) {
    hook_texts.clear();
    levels.clear();
    put_u32(kInstanceChecked, 0);
    put_u32(kNumerator, 77);
    put_u32(kDenominator, 88);
    const uint32_t answer = run(row.fn, kHandle, kNumerator, kDenominator);
    EXPECT_TRUE(hook_texts.empty()) << row.name;
    switch (row.live_effect) {
      case LiveEffect::kAnswer: EXPECT_EQ(answer, kInstance); break;
      case LiveEffect::kLevelSetter:
        EXPECT_EQ(levels, (std::vector<std::pair<uint32_t, uint32_t>>{{kInstance, kNumerator}}));
        EXPECT_EQ(u32(kInstanceChecked), kInstance);
        break;
      case LiveEffect::kChecked: EXPECT_EQ(u32(kInstanceChecked), kInstance) << row.name; break;
      case LiveEffect::kPosition:
        EXPECT_EQ(u32(kNumerator), 123u);
        EXPECT_EQ(u32(kDenominator), 456u);
        break;
    }
    if (row.live_effect != LiveEffect::kLevelSetter) {
      EXPECT_TRUE(levels.empty()) << row.name;
    }
  }
}

TEST_F(MovieHandleServicesTest, TheAccessModeLatchKeepsItsFirstMode) {
  run(sub_829BC300, kHandle, 1);
  run(sub_829BC300, kHandle, 1);
  EXPECT_EQ(u32(kHandle + H::kAccessMode), 1u);
  EXPECT_TRUE(hook_texts.empty());
  run(sub_829BC300, kHandle, 2);
  EXPECT_EQ(u32(kHandle + H::kAccessMode), 1u);
  EXPECT_EQ(hook_texts.size(), 1u);
}

TEST_F(MovieHandleServicesTest, ThePresentationTimeIsTheInstancesUnlessNegativeOrFailed) {
  live(1);
  struct Case {
    int32_t numerator, denominator;
    uint32_t result;
    int32_t want_numerator, want_denominator, want_error;
  };
  const Case cases[] = {
      {90, 30, 0, 90, 30, 0},
      {-5, 30, 0, 0, 1, 0},              // a negative time reads as 0 / 1
      {45, 30, 0xFF000121, 0, 1, -309},  // failure: the fallback 0 / 1 stays
  };
  for (const Case& c : cases) {
    put_u32(module_word(MovieModuleBlock::kLastError), 0);
    hook_texts.clear();
    // The instance's playback position; the check passes unless the case
    // fails, where the instance is in state 0 (gone).
    put_u32(kInstance + MoviePlayer::kSampleTime, static_cast<uint32_t>(c.numerator));
    put_u32(kInstance + MoviePlayer::kSampleRate, static_cast<uint32_t>(c.denominator));
    put_u32(kInstance + MoviePlayer::kState, c.result == 0 ? 1u : 0u);
    run(sub_829BDBB8, kHandle, kNumerator, kDenominator);
    EXPECT_EQ(static_cast<int32_t>(u32(kNumerator)), c.want_numerator) << c.numerator;
    EXPECT_EQ(static_cast<int32_t>(u32(kDenominator)), c.want_denominator) << c.numerator;
    EXPECT_EQ(static_cast<int32_t>(u32(module_word(MovieModuleBlock::kLastError))), c.want_error);
    EXPECT_EQ(hook_texts.size(), c.want_error != 0 ? 1u : 0u);
  }
}

TEST_F(MovieHandleServicesTest, AFrameRateChangeWaitsForTheRateAndThenAppliesItsPattern) {
  using VDI = MoviePlayer;
  put_u32(kInstance + VDI::kState, 1);  // the instance passes its check
  put_u32(kDisplayRefreshRate, 59940);
  put_u32(kFrameRateTable + 4 * 4, 29970);
  put_u32(kHandle + H::kRateChange, 1);
  run(sub_829BD9F8, kHandle);  // no sequence header yet: the rate is not known
  EXPECT_EQ(u32(kHandle + H::kRateChange), 1u);
  EXPECT_EQ(u32(kInstance + VDI::kPaceRefreshes), 0u);

  put_u32(kInstance + VDI::kFrameRateIndex, 4);  // 29.97 on 59.94 Hz: 1 in 2
  run(sub_829BD9F8, kHandle);
  EXPECT_EQ(u32(kInstance + VDI::kPaceFrames), 1u);
  EXPECT_EQ(u32(kInstance + VDI::kPaceRefreshes), 2u);
  EXPECT_EQ(u32(kInstance + VDI::kPacePhase), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kHandle + H::kRateChange), 0u);
}

TEST_F(MovieHandleServicesTest, OptionsFiveAndSixGoToTheInstanceOrTheDefaultWithoutAHandle) {
  // The instance check passes the handle's instance only.
  put_u32(kInstance + MoviePlayer::kState, 1);
  run(sub_829BD8A0, kHandle, 7);
  run(sub_829BD890, 0, 8);
  using VDI = MoviePlayer;
  EXPECT_EQ(u32(kInstance + VDI::kOptions + 4 * 5), 7u);
  EXPECT_EQ(u32(kInstance + VDI::kRetained + 4 * 5), 7u);
  EXPECT_EQ(u32(kOptionDefaults + 4 * 5), 0u);
  EXPECT_EQ(u32(kOptionDefaults + 4 * 6), 8u);
  EXPECT_EQ(u32(kInstance + VDI::kOptions + 4 * 6), 0u);
  run(sub_829BE280, kHandle, kNumerator);
  EXPECT_EQ(u32(kNumerator), kHandle + 1300);
}

}  // namespace
}  // namespace velra::test
