// The scene playlist's step: the start of the first scene, a scene running
// to its end frame with its voice line and the overlay, the caption wait and
// closing, the pause before a replay, and states past the table.
#include "scene_playlist_fixture.h"

namespace velra::test {
namespace {

namespace fe = game::front_end;
namespace vac = game::vacation;

constexpr uint32_t kEventValues = 0x82AAE5F0;  // 40-byte rows: u16 scene, a word per girl
constexpr uint32_t kVoices = 0x82C0AE1C;
constexpr uint32_t kScene = 50, kOtherScene = 51;
constexpr int32_t kValue = 2;
constexpr uint32_t kVoiceSound = 0x00AB0001;
constexpr uint32_t kEndedEarly = 0x833B4C74;
constexpr uint32_t kFiberTask = 0x834A3258 + 28 * 3;

class ScenePlaylistStepTest : public ScenePlaylistTest {
 protected:
  void SetUp() override {
    ScenePlaylistTest::SetUp();
    // Scene 50 has voice value 2 for girl 3 and none for girl 4.
    put_u16(kEventValues, kScene);
    for (uint32_t g = 0; g < 9; ++g) put_u32(kEventValues + 4 + 4 * g, 0xFFFFFFFF);
    put_u32(kEventValues + 4 + 4 * 3, kValue);
    put_u16(kEventValues + 40, 292);
    put_u32(kVoices + 360 * kValue + 4 * 3, kVoiceSound);
    put_script(kScene, 120);
    put_script(kOtherScene, 120);
  }
  // A playlist of `n` scenes (scene 50 first, with girl `girl`), ending at
  // frame 100 of their 120, about to enter state 1.
  void scenes(uint32_t n, uint32_t girl = 3) {
    empty_playlist(kChoice, vac::kPlaylistScene);
    add(kChoice, kScene, 0, 100, girl, -1, 9, -1);
    for (uint32_t k = 1; k < n; ++k) add(kChoice, kOtherScene, 0, 100, 9, -1, 9, -1);
  }
  void forget_volume() {
    put_u32(0x83986668, 0);
    put_f32(0x8398667C, 9.0f);
  }
};

TEST_F(ScenePlaylistStepTest, AVoiceLineStartsOnlyAtScriptFrameFifteenExactly) {
  struct Case {
    float frame;
    uint32_t girl;
    bool started, voiced;
  };
  const Case cases[] = {
      {14.0f, 3, false, false}, {15.0f, 3, true, true},  {15.9f, 3, true, true},
      {16.0f, 3, false, false}, {15.0f, 9, true, false},  // no first girl: no voice
      {15.0f, 4, true, false},                            // no voice value for her
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame << " girl " << c.girl);
    scenes(2, c.girl);
    forget_volume();
    set_frame(c.frame);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(playlist().current, 0);
    EXPECT_EQ(playlist().voice_started, c.started ? 1 : 0);
    EXPECT_EQ(volume_frames(), c.voiced ? 15u : 0u);
    if (c.voiced) {
      EXPECT_EQ(volume_level(), volume_for(kVoiceLevel));
    }
  }
  // Once the voice no longer plays the volume returns to full, every step.
  scenes(2);
  set_frame(15.0f);
  step();
  for (int i = 0; i < 2; ++i) {
    forget_volume();
    set_frame(static_cast<float>(16 + i));
    step();
    EXPECT_EQ(volume_frames(), 15u);
    EXPECT_EQ(volume_level(), volume_for(kFull));
  }
  // The playlist that owns the music plays no voice lines.
  scenes(2);
  playlist().music_mode = 1;
  forget_volume();
  set_frame(15.0f);
  step();
  EXPECT_EQ(playlist().voice_started, 0);
  EXPECT_EQ(volume_frames(), 0u);
}

TEST_F(ScenePlaylistStepTest, SceneEndsByItsEndFrameAndTheLastFifteenFramesBeforeIt) {
  struct Case {
    const char* name;
    uint32_t scenes, closing;
    float frame;
    uint32_t state, result, ended_early;
  };
  const Case cases[] = {
      {"last, 16 left", 1, 1, 84.0f, vac::kPlaylistScene, 0, 0},
      {"last, 15 left, closing", 1, 1, 85.0f, vac::kPlaylistClosing, 0, 0},
      {"last, 15 left, replaying", 1, 0, 85.0f, vac::kPlaylistCaption, 1, 0},
      {"other, one frame before", 2, 1, 99.0f, vac::kPlaylistScene, 0, 0},
      {"other, at its end frame", 2, 1, 100.0f, vac::kPlaylistBetween, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scenes(c.scenes, 9);
    playlist().closing_mode = c.closing;
    put_u32(kEndedEarly, 0);
    set_frame(c.frame);
    EXPECT_EQ(step(), c.result);
    EXPECT_EQ(playlist().state, c.state);
    EXPECT_EQ(u32(kEndedEarly), c.ended_early);
  }
  // A scene whose end frame is its script length does not end early.
  scenes(2, 9);
  playlist().entries[0].end = 120;
  put_u32(kEndedEarly, 0);
  set_frame(120.0f);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(playlist().state, vac::kPlaylistBetween);
  EXPECT_EQ(u32(kEndedEarly), 0u);
  // The step between scenes lasts one step; the next scene then becomes current.
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(playlist().state, vac::kPlaylistScene);
  set_frame(0.0f);
  step();
  EXPECT_EQ(playlist().current, 1);
}

TEST_F(ScenePlaylistStepTest, OverlayRisesWithoutACaptionAndFallsNearTheEndWithinItsLevels) {
  scenes(2, 9);
  set_frame(0.0f);
  step();
  EXPECT_EQ(playlist().level, kEmpty + kUp);
  show_caption(true);
  step();
  EXPECT_EQ(playlist().level, kEmpty + kUp) << "held while the caption shows";
  show_caption(false);
  for (int i = 0; i < 4; ++i) step();
  EXPECT_EQ(playlist().level, kFull) << "clamped to the full level";

  // The last scene within 30 frames of its end fades out, down to empty.
  show_caption(true);
  scenes(1, 9);
  playlist().level = kFull;
  set_frame(69.0f);  // 31 left
  step();
  EXPECT_EQ(playlist().level, kFull);
  set_frame(70.0f);
  step();
  EXPECT_EQ(playlist().level, kFull - kDown);
  playlist().level = kEmpty + kDown / 2;
  step();
  EXPECT_EQ(playlist().level, kEmpty);

  // Closing fades out while its caption shows.
  empty_playlist(kChoice, vac::kPlaylistClosing);
  playlist().level = kEmpty + 3 * kDown;
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(playlist().level, kEmpty + kDown);
  EXPECT_EQ(playlist().state, vac::kPlaylistClosing);
}

TEST_F(ScenePlaylistStepTest, ClosingEndsOnceTheCaptionIsOverWithTheMusicOfItsMode) {
  // The playlist that owns the music fades it out.
  empty_playlist(kChoice, vac::kPlaylistClosing);
  playlist().music_mode = 1;
  put_u32(kMusic + 8484, 1);
  show_caption(true);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(caption_starts_in(kClosing), 1u);
  EXPECT_EQ(u32(kMusic + 8484), 1u);
  show_caption(false);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(playlist().state, vac::kPlaylistFinished);
  EXPECT_EQ(u32(kMusic + 8484), 0u);
  EXPECT_EQ(step(), 2u);

  // Per entry, after a scene with music of its own the vacation's music
  // comes back, and a voice line's volume returns to full.
  scenes(1, 9);
  playlist().entries[0].scene = 163;
  playlist().current = 0;
  playlist().state = vac::kPlaylistClosing;
  playlist().voice_started = 1;
  put_u32(kMusic + 8484, 0);
  forget_volume();
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(playlist().state, vac::kPlaylistFinished);
  EXPECT_EQ(u32(kMusic + 8484), 1u);
  EXPECT_EQ(volume_frames(), 15u);
  EXPECT_EQ(volume_level(), volume_for(kFull));
}

TEST_F(ScenePlaylistStepTest, CaptionWaitLeadsToThePauseThatReplaysFromTheFirstScene) {
  scenes(1, 9);
  playlist().closing_mode = 0;
  playlist().pause_length = 2;
  put_u32(kFiberTask, 1);  // fiber 3 in use
  set_frame(85.0f);
  EXPECT_EQ(step(), 1u);
  ASSERT_EQ(playlist().state, vac::kPlaylistCaption);
  show_caption(true);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(playlist().state, vac::kPlaylistCaption);
  show_caption(false);
  put_u32(kEndedEarly, 0);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(u32(kEndedEarly), 1u) << "the script had 35 frames left";
  ASSERT_EQ(playlist().state, vac::kPlaylistPause);
  // Two frames of pause with the script fiber held and the game paused.
  for (uint32_t n = 1; n <= 2; ++n) {
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(u32(0x83DC8CB4), n);
    EXPECT_EQ(u32(kFiberTask), 3u);
    EXPECT_EQ(u8(0x833B74B1), 1);
    EXPECT_EQ(u32(kAudio + 16), 1u);
  }
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(playlist().state, vac::kPlaylistScene);
  EXPECT_EQ(playlist().current, -1);
  EXPECT_EQ(u32(kFiberTask), 1u);
  EXPECT_EQ(u8(0x833B74B1), 0);
  EXPECT_EQ(u32(kAudio + 16), 0u);
  set_frame(0.0f);
  step();
  EXPECT_EQ(playlist().current, 0) << "the first scene again";

  // A pause of 0 frames ends in the step that enters it.
  empty_playlist(kChoice, vac::kPlaylistPause);
  playlist().pause_length = 0;
  playlist().current = 3;
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(playlist().state, vac::kPlaylistScene);
  EXPECT_EQ(playlist().current, -1);
}

TEST_F(ScenePlaylistStepTest, StartWaitsForTheStreamingManagerThenRunsTheFirstScene) {
  scenes(3, 2);
  playlist().state = vac::kPlaylistStart;
  playlist().music_mode = 1;
  put_u8(0x839472D8, 1);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(playlist().state, vac::kPlaylistStart);
  EXPECT_EQ(playlist().first_voice, 1);
  put_u8(0x839472D8, 0);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(playlist().state, vac::kPlaylistScene);
  EXPECT_EQ(playlist().current, -1);
  const auto& live = fe::script_thread(base, fe::kLiveScriptThread);
  EXPECT_EQ(live.start_script, kScene);
  EXPECT_EQ(live.params.characters[0].code_override, 22) << "with the first scene's cast";
  // The other two scenes wait in the thread table.
  ASSERT_EQ(u16(fe::kScriptQueueCount), 2);
  EXPECT_EQ(u16(fe::kScriptQueue), kOtherScene);
  EXPECT_EQ(u16(fe::kScriptQueue + 64), kOtherScene);
  EXPECT_EQ(u32(kMusic + 8484), 1u);
  // The first scene starts with the caption of style 17.
  set_frame(0.0f);
  step();
  EXPECT_EQ(caption_starts_in(kOpening), 1u);
  EXPECT_EQ(playlist().current, 0);
}

TEST_F(ScenePlaylistStepTest, AStatePastTheTableReportsTheEndWithoutARoutine) {
  for (uint32_t state : {7u, 9u, 0xFFFFFFFFu}) {
    empty_playlist(kChoice, state);
    playlist().level = 0.5f;
    EXPECT_EQ(step(), 2u);
    EXPECT_EQ(playlist().entered, 1) << "no routine saw the entry";
    EXPECT_EQ(playlist().level, 0.5f);
    EXPECT_EQ(playlist().state, state);
  }
}

}  // namespace
}  // namespace velra::test
