// The engine tick's hook: the engine frame counter, the frame-rate sample and
// report, and the Music Volume bridge to the host's title music.
#include "native60_common.h"
#include "native60_test.h"
#include "orun/audio/audio_system.h"

namespace velra::test {
namespace {

constexpr uint32_t kDisplayWait = 0x83984F40;
constexpr uint32_t kMusicVolume = 0x8397D290;
constexpr uint32_t kMusicMirror = 0x8397D294;
constexpr uint32_t kMusicPercent = 0x8398A5D8;

class EngineFrameTest : public Native60Test {
 protected:
  void TearDown() override {
    orun::audio::InstallTitlePlaylist(nullptr);
    Native60Test::TearDown();
  }
  void tick() { sub_8258C910(ctx, base); }
  void set_volume(float v, float mirror, uint8_t percent) {
    put_f32(kMusicVolume, v);
    put_f32(kMusicMirror, mirror);
    put_u8(kMusicPercent, percent);
  }
  orun::audio::TitlePlaylist playlist;
};

TEST_F(EngineFrameTest, EveryCallDirectOrIndirectCountsOneFrameAndRunsTheTick) {
  tick();
  tick();
  EXPECT_EQ(native60::EngineFrame(), 2u);
  guest::call_indirect(ctx, base, 0x8258C910);
  EXPECT_EQ(native60::EngineFrame(), 3u);
  // The game's own tick still runs: a display wait it ends is cleared.
  put_u32(kDisplayWait, 0);
  tick();
  EXPECT_EQ(u32(kDisplayWait), 0u);
}

TEST_F(EngineFrameTest, RateSampleCountsTheFirstFrameWithBothFlagsOff) {
  // 31 frames over exactly half a second: 31 / 0.5 frames per second.
  set_clock_ms(1000.0);
  for (int i = 0; i < 30; ++i) {
    tick();
    advance_clock_ms(500.0 / 30);
  }
  set_clock_ms(1500.0);
  EXPECT_EQ(GetEngineFrameRate(), 0.0);
  tick();
  EXPECT_NEAR(GetEngineFrameRate(), 62.0, 1e-9);
  EXPECT_TRUE(core_lines("frame rate").empty()) << "no report with velra_engine_60fps off";
}

TEST_F(EngineFrameTest, ReportEvery300FramesOrAfterFiveSeconds) {
  set_flag("velra_engine_60fps", "true");
  set_clock_ms(0);
  // 300 frames in 4.9 s: one report of 300 frames on the 300th.
  for (int i = 0; i < 299; ++i) {
    tick();
    advance_clock_ms(4900.0 / 299);
  }
  EXPECT_TRUE(core_lines("VELRA engine frame rate").empty());
  tick();
  auto lines = core_lines("VELRA engine frame rate");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("(300 frames / 4.90 s)"), std::string::npos) << lines[0];
  EXPECT_EQ(core_lines("VELRA memory watch faults: 0.0 per frame, 0.00 ms per frame").size(), 1u);

  // A stall: two frames 6 s apart give a report of those frames.
  tick();
  advance_clock_ms(6000);
  tick();
  lines = core_lines("VELRA engine frame rate");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("(2 frames / 6.00 s)"), std::string::npos) << lines[1];
}

TEST_F(EngineFrameTest, BridgeValidity) {
  set_flag("velra_music_volume_bridge", "true");
  orun::audio::InstallTitlePlaylist(&playlist);
  playlist.Play("title");
  playlist.SetVolume(0.9f);
  struct Case {
    float v, mirror;
    uint8_t percent;
    bool valid;
  };
  const Case cases[] = {
      {0.5f, 0.5f, 50, true},
      {0.5f, 0.50002f, 50, false},  // the mirror differs by more than 0.00001
      {0.5f, 0.5f, 49, false},      // the percentage does not match
      {1.5f, 1.5f, 150, false},
      // 100 v is exactly 0.01 from the percentage 0: the widest gap still valid.
      {0.0001f, 0.0001f, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    native60::seam::ResetForTest();
    playlist.SetVolume(0.9f);
    // A first value, then a different one: a valid second reading makes the
    // bridge ready at once.
    set_volume(0.25f, 0.25f, 25);
    tick();
    set_volume(c.v, c.mirror, c.percent);
    tick();
    EXPECT_FLOAT_EQ(playlist.volume(), c.valid ? c.v : 0.9f);
  }
}

TEST_F(EngineFrameTest, BridgeTrustsAnUnchangedValueAfterThirtyPolls) {
  set_flag("velra_music_volume_bridge", "true");
  orun::audio::InstallTitlePlaylist(&playlist);
  playlist.Play("title");
  set_volume(0.67f, 0.67f, 67);
  for (int i = 0; i < 29; ++i) tick();
  EXPECT_FLOAT_EQ(playlist.volume(), 1.0f) << "the host's own volume stands until then";
  tick();
  EXPECT_FLOAT_EQ(playlist.volume(), 0.67f);
  EXPECT_EQ(core_lines("VELRA Music Volume direct bridge initialized: address 8397D290, mirror "
                       "8397D294, integer 8398A5D8; title 67")
                .size(),
            1u);
  // Ready: each change of at least 0.01 is passed on.
  set_volume(0.4f, 0.4f, 40);
  tick();
  EXPECT_FLOAT_EQ(playlist.volume(), 0.4f);
  EXPECT_EQ(core_lines("VELRA Music Volume bridge: title 40 -> requested 0.400, effective_gain "
                       "0.100")
                .size(),
            1u);
}

TEST_F(EngineFrameTest, BridgeZeroVolumeNeverCountsAndNothingPlayingIsIgnored) {
  set_flag("velra_music_volume_bridge", "true");
  orun::audio::InstallTitlePlaylist(&playlist);
  playlist.Play("title");
  set_volume(0.0f, 0.0f, 0);
  for (int i = 0; i < 40; ++i) tick();
  EXPECT_FLOAT_EQ(playlist.volume(), 1.0f);

  playlist.Stop();
  set_volume(0.3f, 0.3f, 30);  // a change, but nothing plays
  tick();
  EXPECT_FLOAT_EQ(playlist.volume(), 1.0f);
}

}  // namespace
}  // namespace velra::test
