// The second volume channel's ramp: its frame count, its accepted range and
// the per-frame offset.
#include "game_test.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

namespace sm = game::sound_manager;

class ScreenAudioControlsTest : public GameTest {
 protected:
  static constexpr uint32_t kDefaults = 0x50C00000;
  void SetUp() override {
    GameTest::SetUp();
    put_f32(sm::kVolumeMaximum, 2.0f);
    put_f32(sm::kVolumeMinimum, 0.25f);
    put_u32(sm::kVolumeDefaultsWord, kDefaults);
    put_f32(kDefaults + 16, 0.5f);
  }
};

TEST_F(ScreenAudioControlsTest, RampCountsFramesAndKeepsTheRange) {
  const struct {
    float target;
    uint32_t frames_word, count;
    float offset;
  } cases[] = {
      {2.0f, 0, 1, 1.5f},           {2.0f, 0xFFFFFFFF, 1, 1.5f},
      {0.25f, 59, 60, -0.25f / 60}, {2.5f, 3, 7, 9.0f},  // above the range: unchanged
      {0.125f, 3, 7, 9.0f},                              // below the range: unchanged
  };
  for (const auto& c : cases) {
    put_u32(sm::kVolumeChanged1, 7);
    put_f32(sm::kVolumeLevel1, 9.0f);
    ctx.f1 = c.target;
    ctx.r4 = c.frames_word;
    ctx.r3 = 5;
    sub_82660410(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    EXPECT_EQ(u32(sm::kVolumeChanged1), c.count) << c.target;
    EXPECT_FLOAT_EQ(guest::load_f32(base, sm::kVolumeLevel1), c.offset) << c.target;
  }
}

}  // namespace
}  // namespace velra::test
