// Category pause, voice levels and the output layout switch.
#include <map>

#include "core/engine_audio/audio_records.h"
#include "game_test.h"

namespace velra::test {
namespace {

using namespace velra::game::audio;

// Checks the routines that push levels to the device's voices and the one that pauses categories,
// by faking the guest methods they call. SetUp writes the level constants, stores fake voices in
// the device's words and routes their level method to a recorder, which unpacks each level block
// into calls. A test then runs a routine and compares calls with the expected voices, order and
// levels. The list grows through a whole test, so it has to be cleared before a later run is
// counted from index 0.
constexpr uint32_t kVoiceClass = 0x83400000;
constexpr float kA = 1.0f, kZ = 0.0f, kG = 0.5f;

// One voice call: the voice and its levels per top entry (output index).
struct LevelCall {
  uint32_t voice;
  std::map<uint8_t, std::vector<float>> outputs;
};

class AudioLevelsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kLevelFull, kA);
    put_f32(kLevelRest, kZ);
    put_f32(kLevelHalf, kG);
    put_u32(kVoiceClass + 40, 0x82A79400);
    // Takes the voice from r3 and the block from r4. Block and inner list share one shape: a count
    // byte, then at +4 the address of 8-byte entries. A top entry holds its list's address at +4,
    // an inner entry its level.
    fake(0x82A79400, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           LevelCall call{static_cast<uint32_t>(c.r3), {}};
           const uint32_t block = static_cast<uint32_t>(c.r4);
           for (uint32_t t = 0; t < guest::load_u8(b, block); ++t) {
             const uint32_t top = guest::load_u32(b, block + 4) + 8 * t;
             const uint32_t list = guest::load_u32(b, top + 4);
             auto& levels = call.outputs[guest::load_u8(b, top)];
             for (uint32_t k = 0; k < guest::load_u8(b, list); ++k) {
               const uint32_t inner = guest::load_u32(b, list + 4) + 8 * k;
               // Levels are appended in list order, so this check is what lets a position in the
               // vector stand for the entry's index byte.
               EXPECT_EQ(guest::load_u8(b, inner), k);
               levels.push_back(guest::load_f32(b, inner + 4));
             }
           }
           calls.push_back(call);
         }));
    // Each voice gets its own address from its offset: 316 * 16 = 0x13C0 gives 0x834113C0, so a
    // recorded call can be traced to one device word.
    for (uint32_t offset : {304u, 316u, 320u, 328u, 332u}) {
      const uint32_t voice = 0x83410000 + offset * 16;
      put_u32(voice, kVoiceClass);
      put_u32(kAudioDevice + offset, voice);
    }
    put_u32(kAudioDevice + 124, kMusicController);
  }
  std::vector<LevelCall> calls;
};

TEST_F(AudioLevelsTest, EffectPathVoicesGetTheDeviceLevel) {
  put_f32(kAudioDevice + 452, 0.75f);
  ctx.r3 = kAudioDevice;
  sub_8273B178(ctx, base);
  ASSERT_EQ(calls.size(), 4u);
  // The voice at +304 is set up as well but must get no call here, hence four calls for five
  // voices.
  const uint32_t order[4] = {316, 320, 328, 332};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[i].voice, u32(kAudioDevice + order[i]));
    EXPECT_EQ(calls[i].outputs[0], std::vector<float>(6, 0.75f));
  }
}

TEST_F(AudioLevelsTest, OutputLayouts) {
  ctx.r3 = kAudioDevice;
  ctx.r4 = 2;
  sub_8273B338(ctx, base);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(u32(kAudioDevice + 104), 0u);

  ctx.r3 = kAudioDevice;
  ctx.r4 = 1;
  sub_8273B338(ctx, base);
  ASSERT_EQ(calls.size(), 1u) << "no music voice yet";
  EXPECT_EQ(calls[0].outputs[0], std::vector<float>(6, kZ));
  EXPECT_EQ(calls[0].outputs[1], std::vector<float>(6, kA));
  EXPECT_EQ(u32(kAudioDevice + 104), 1u);

  const uint32_t music = 0x83420000;
  put_u32(music, kVoiceClass);
  put_u32(kMusicController + 8464, music);
  calls.clear();
  ctx.r3 = kAudioDevice;
  ctx.r4 = 0;
  sub_8273B338(ctx, base);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].outputs[0], std::vector<float>(6, kA));
  EXPECT_EQ(calls[0].outputs[1], std::vector<float>(6, kZ));
  EXPECT_EQ(calls[1].voice, music);
  // The music voice gets a pattern instead of one level: top entry 0 is full at index 0 and half
  // at 4, top entry 1 full at 1 and half at 5.
  EXPECT_EQ(calls[1].outputs[0], (std::vector<float>{kA, kZ, kZ, kZ, kG, kZ}));
  EXPECT_EQ(calls[1].outputs[1], (std::vector<float>{kZ, kA, kZ, kZ, kZ, kG}));
  EXPECT_EQ(u32(kAudioDevice + 104), 0u);
}

TEST_F(AudioLevelsTest, BothCategoriesArePausedByName) {
  constexpr uint32_t kEngine = 0x83430000, kEngineClass = 0x83430100;
  kCueEngine(base) = kEngine;
  put_u32(kEngine, kEngineClass);
  put_u32(kEngineClass + 40, 0x82A79410);
  put_u32(kEngineClass + 52, 0x82A79420);
  std::vector<std::pair<uint64_t, uint64_t>> paused;
  // Answers 7 for one name address and 9 for any other, so the numbers in paused tell the two
  // categories apart.
  fake(0x82A79410, std::function<void(PPCContext&, uint8_t*)>(
                       [](PPCContext& c, uint8_t*) { c.r3 = c.r4 == 0x823E95A0 ? 7 : 9; }));
  fake(0x82A79420, std::function<void(PPCContext&, uint8_t*)>(
                       [&paused](PPCContext& c, uint8_t*) { paused.emplace_back(c.r4, c.r5); }));
  put_u32(kAudioDevice + 16, 0);
  sub_8273B1E0(ctx, base);
  sub_8273B1E0(ctx, base);
  EXPECT_EQ(paused, (std::vector<std::pair<uint64_t, uint64_t>>{{7, 1}, {9, 1}, {7, 1}, {9, 1}}));
  EXPECT_EQ(u32(kAudioDevice + 16), 0u) << "the paused word is the callers'";
}

}  // namespace
}  // namespace velra::test
