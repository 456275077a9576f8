// The game sound resume after a pause: the paused word, both cue categories
// and the device level on the four effect-path voices.
#include <vector>

#include "core/engine_audio/audio_records.h"
#include "game_test.h"

namespace velra::test {
namespace {

using namespace velra::game::audio;

constexpr uint32_t kDevice = 0x83E10000;
constexpr uint32_t kEngine = 0x83E11000, kEngineClass = 0x83E11100;
constexpr uint32_t kVoiceClass = 0x83E11200;
constexpr uint32_t kFind = 0x82A79500, kPause = 0x82A79510, kVoiceLevels = 0x82A79520;

// Builds the audio device, the cue engine and five voices in guest memory. Their class tables lead
// to fakes, so the indirect calls of the routine under test are recorded in call order.
class SoundResumeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    kAudioDevicePointer(base) = kDevice;
    kCueEngine(base) = kEngine;
    put_u32(kEngine, kEngineClass);
    put_u32(kEngineClass + 40, kFind);
    put_u32(kEngineClass + 52, kPause);
    put_u32(kVoiceClass + 40, kVoiceLevels);
    // One name address gives 7 and any other gives 9, so a recorded handle shows which category
    // was looked up.
    fake(kFind, std::function<void(PPCContext&, uint8_t*)>(
                    [](PPCContext& c, uint8_t*) { c.r3 = c.r4 == 0x823E95A0 ? 7 : 9; }));
    fake(kPause, std::function<void(PPCContext&, uint8_t*)>(
                     [this](PPCContext& c, uint8_t*) { categories.emplace_back(c.r4, c.r5); }));
    // A voice call hands an output map: one top entry, six channel levels.
    fake(kVoiceLevels,
         std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           const uint32_t top = guest::load_u32(b, static_cast<uint32_t>(c.r4) + 4);
           // Two links lead from the top entry to the first channel's node. Only that channel's
           // level is recorded; the other five are not checked.
           const uint32_t inner = guest::load_u32(b, guest::load_u32(b, top + 4) + 4);
           voices.emplace_back(static_cast<uint32_t>(c.r3), guest::load_f32(b, inner + 4));
         }));
    // +324 gets a working voice too, so a wrong call to it would be recorded and raise the count.
    // Voices lie 64 bytes apart, e.g. 316 * 16 = 0x13C0 gives 0x83E133C0.
    for (uint32_t offset : {316u, 320u, 324u, 328u, 332u}) {
      const uint32_t voice = 0x83E12000 + offset * 16;
      put_u32(voice, kVoiceClass);
      put_u32(kDevice + offset, voice);
    }
  }
  std::vector<std::pair<uint64_t, uint64_t>> categories;
  std::vector<std::pair<uint32_t, float>> voices;
};

TEST_F(SoundResumeTest, AfterAPauseTheMarkClearsBothCategoriesResumeAndTheLevelReturns) {
  put_u32(kDevice + 16, 1);
  sub_8273B1E0(ctx, base);  // the pause the resume undoes
  // Drops the category calls recorded so far, leaving only those of the resume. The voices list is
  // not cleared, so a voice call during the pause would fail the count of four below.
  categories.clear();
  put_f32(kDevice + 452, 0.625f);
  sub_824FFF78(ctx, base);
  EXPECT_EQ(u32(kDevice + 16), 0u);
  EXPECT_EQ(categories, (std::vector<std::pair<uint64_t, uint64_t>>{{7, 0}, {9, 0}}));
  ASSERT_EQ(voices.size(), 4u) << "+324 is not an effect-path voice";
  const uint32_t order[4] = {316, 320, 328, 332};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(voices[i].first, u32(kDevice + order[i]));
    EXPECT_EQ(voices[i].second, 0.625f);
  }
}

TEST_F(SoundResumeTest, WithNothingPausedItIsHarmlessAndReappliesTheLevel) {
  put_u32(kDevice + 16, 0);
  put_f32(kDevice + 452, 1.0f);
  sub_824FFF78(ctx, base);
  sub_824FFF78(ctx, base);
  EXPECT_EQ(u32(kDevice + 16), 0u);
  // Two runs with two categories each: the second run repeats every call although nothing is
  // paused.
  EXPECT_EQ(categories.size(), 4u);
  for (const auto& [handle, flag] : categories) EXPECT_EQ(flag, 0u) << handle;
  EXPECT_EQ(voices.size(), 8u);
}

}  // namespace
}  // namespace velra::test
