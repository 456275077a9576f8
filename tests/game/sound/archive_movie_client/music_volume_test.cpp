// The movie player's volume from the music volume setting.
#include <cmath>
#include <limits>

#include "game_test.h"
#include "sound/video_decoder/audio_node_records.h"

namespace velra::test {
namespace {

constexpr uint32_t kVolumePlayer = 0x40A10000;
constexpr uint32_t kVolumeInstance = 0x40A20000;  // its decoder instance

constexpr uint32_t kLevelSetter = 0x82A71400;  // the instance's audio level setter
constexpr uint32_t kClient = 0x83D9F930;
constexpr uint32_t kSettings = 0x83400000, kAudio = 0x83400100;

class MusicVolumeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Gain 20 on the logarithm, levels from -100 to 0, ten player units a level.
    put_f64(0x823EB930, 20.0);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x821CB678, -100.0f);
    put_f32(0x821CE7D4, 10.0f);
    put_u32(0x8398A414, kSettings);
    put_u32(0x8398A3F4, kAudio);
    put_u32(kClient, kVolumePlayer);
    put_u32(kVolumePlayer, 1);  // a live movie handle
    put_u32(kVolumePlayer + 60, kVolumeInstance);
    // The decoder instance is live with its audio chain on; the level it is
    // given reaches the level setter of its audio output's control record.
    namespace vd = game::video_decoder;
    put_u32(kVolumeInstance + vd::MoviePlayer::kState, 1);
    put_u32(kVolumeInstance + vd::MoviePlayer::kOptions + 4 * vd::kParamAudioEnable, 1);
    const uint32_t control = kVolumeInstance + vd::PlayerAudioFields::kAudioControl;
    put_u32(vd::node_address(kVolumeInstance, vd::kAudioOutputNode) + vd::kNodeContext, control);
    put_u32(control + vd::AudioControlRecord::kLevelSetter, kLevelSetter);
    fake(kLevelSetter, [this](PPCContext& c, uint8_t*) {
      player = guest::r32(c.r3);
      volume = static_cast<int32_t>(guest::r32(c.r4));
    });
  }
  uint32_t player = 0;
  int32_t volume = 0;
};

TEST_F(MusicVolumeTest, LevelIsClampedScaledOffsetAndClampedAgain) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float a, b;
    int32_t offset, override_flag, volume;
  };
  const Case cases[] = {
      {0.5f, 1.0f, 0, 0, -60},      // 10 x 20 log10(0.5) = -60.2, truncated
      {0.5f, 1.0f, 5000, 0, -1},    // the ceiling is -1
      {1.0f, 1.0f, 0, 0, -1},       // full volume: 0 becomes -1
      {0.0f, 1.0f, 0, 0, -960},     // silence: the lowest level, then -960
      {0.0f, 1.0f, 50, 0, -910},    // -1000 is raised to -960 before the offset
      {1e-5f, 1.0f, -5, 0, -960},   // below the floor after the offset
      {nan, 1.0f, 0, 0, -960},      // NaN saturates low
      {-0.5f, 1.0f, 7, 0, -953},    // a negative product is NaN too
      {0.5f, 1.0f, 1234, 1, 1234},  // the override passes the offset word
      {0.5f, 1.0f, -5000, 1, -5000},
  };
  for (const Case& c : cases) {
    put_f32(kSettings + 16, c.a);
    put_f32(kAudio + 8, c.b);
    put_u32(kClient + 328, static_cast<uint32_t>(c.offset));
    put_u32(kClient + 332, static_cast<uint32_t>(c.override_flag));
    player = 0;
    ctx.r3 = kClient;
    sub_826B27B0(ctx, base);
    EXPECT_EQ(player, kVolumeInstance);
    EXPECT_EQ(volume, c.volume) << c.a << " " << c.offset << " " << c.override_flag;
  }
}

}  // namespace
}  // namespace velra::test
