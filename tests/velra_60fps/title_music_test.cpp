// The title music and sound-stop patches: the title reset's stop is left out
// just after a movie and the title voice, a fade-out on the title's way lets
// the host's title song end with it, and the screen manager stops the title
// music when the title screen comes up.
#include "core/engine/music_controller.h"
#include "native60_common.h"
#include "native60_test.h"
#include "orun/audio/audio_system.h"
#include "orun/cvar.h"
#include "load_queue_world.h"
#include "task_frames.h"
#include "ui/front_end/front_end_flow.h"
#include "ui/screen_manager/screen_manager_fixture.h"
#include "sound/sound_manager/sound_records.h"
#include "sound_probe.h"
#include "title_stamps.h"

namespace velra::test {
namespace {

constexpr uint32_t kTitleResetStopCall = 0x824C0FFC;
constexpr uint32_t kTitleVoiceCall = 0x824C0E10;
constexpr uint32_t kEvent = 0x31;

class TitleMusicTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    orun::audio::InstallTitlePlaylist(&playlist);
    probe.ready({kEvent});
  }
  void TearDown() override {
    // The host keeps a pointer to a member of this fixture, so it is withdrawn before the fixture
    // and its playlist are destroyed.
    orun::audio::InstallTitlePlaylist(nullptr);
    Native60Test::TearDown();
  }
  // The one voice's script-end word: the stop of level 0 sets it.
  uint32_t voice_stopped() const { return u32(probe.voices().at(0).address + 44); }
  // Calls the game's stop for level 0 as if from the given return address. The address matters
  // because the patch tells the title reset's stop from other stops by it.
  void stop_all(uint32_t lr) {
    ctx.r3 = 0;
    ctx.lr = lr;
    sub_82669180(ctx, base);
  }
  orun::audio::TitlePlaylist playlist;
  SoundProbe probe{ctx, base};
};

TEST_F(TitleMusicTest, TheTitleResetSparesTheVoiceJustAfterAMovie) {
  struct Case {
    int64_t voice_age, movie_age;
    uint32_t lr;
    bool skipped;
  };
  // A stop is skipped when three things hold: the title voice is less than 3,000 ms old, the last
  // movie event is less than 10,000 ms old, and the return address is exactly the title reset's.
  // The cases sit on both sides of each limit: 2,999 with 9,999 is skipped, while a voice age of
  // 3,000, a movie age of 10,000 or an address 4 bytes further on lets the stop through.
  const Case cases[] = {
      {2'500, 8'000, kTitleResetStopCall, true},   {3'500, 8'000, kTitleResetStopCall, false},
      {2'999, 9'999, kTitleResetStopCall, true},   {3'000, 9'999, kTitleResetStopCall, false},
      {2'500, 10'000, kTitleResetStopCall, false}, {2'500, 8'000, kTitleResetStopCall + 4, false},
  };
  constexpr const char* kSkipLine = "by the title reset: skipped, title voice playing";
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("voice {} movie {} lr {:08X}", c.voice_age, c.movie_age, c.lr));
    native60::seam::ResetForTest();
    // Each case needs a fresh voice, because a stop that goes through leaves the script-end word
    // at 1.
    probe.forget();
    probe.play(kEvent);
    set_clock_ms(100'000);
    // Both stamps are written backwards from the clock: a voice age of 2,500 gives 100,000 - 2,500
    // = 97,500.
    native60::title_voice_ms.store(100'000 - c.voice_age);
    native60::last_movie_event_ms.store(100'000 - c.movie_age);
    // Skip lines are compared as a difference, so lines logged by earlier cases do not count.
    const size_t lines = core_lines(kSkipLine).size();
    stop_all(c.lr);
    EXPECT_EQ(voice_stopped(), c.skipped ? 0u : 1u);
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(core_lines(kSkipLine).size() - lines, c.skipped ? 1u : 0u);
  }
}

// The same rule as above, with the stamps set by the hooks and not by the test. The movie starts
// at 200,000 and the voice at 205,500. The stop at 208,000 finds ages of 8,000 and 2,500 and is
// skipped; the one at 209,000 finds a voice age of 3,500 and goes through.
TEST_F(TitleMusicTest, MovieStartTitleVoiceAndResetMeetThroughTheirHooks) {
  constexpr uint32_t kName = 0x83E10000;
  put_string(kName, "movie\\opening.wmv");
  set_clock_ms(200'000);
  ctx.r3 = 0x83E20000;  // a handle that is not live: the player only reports
  ctx.r4 = kName;
  sub_829BF270(ctx, base);
  advance_clock_ms(5'500);  // 8 s before the reset
  ctx.r3 = probe.manager();
  ctx.r4 = kEvent;
  ctx.f1 = 1.0;
  // The play hook knows the title voice by this return address; without its stamp the first stop
  // below would not be skipped.
  ctx.lr = kTitleVoiceCall;
  sub_82666DA0(ctx, base);
  ASSERT_EQ(probe.voices().size(), 1u);
  advance_clock_ms(2'500);
  stop_all(kTitleResetStopCall);
  EXPECT_EQ(voice_stopped(), 0u);
  advance_clock_ms(1'000);
  stop_all(kTitleResetStopCall);
  EXPECT_EQ(voice_stopped(), 1u);
}

TEST_F(TitleMusicTest, StopsNearAMovieAreLoggedFiftyTimes) {
  set_clock_ms(30'000);
  native60::last_movie_event_ms.store(25'000);
  // Ten calls more than the log's limit of 50, all at a movie age of 5,000 ms, which is near
  // enough to be logged.
  for (int i = 0; i < 60; ++i) {
    ctx.r3 = 5;
    ctx.lr = 0x824C11A0;
    sub_82669180(ctx, base);
  }
  EXPECT_EQ(core_lines("VELRA sound stop (82669180): level=5 lr=824C11A0").size(), 50u);
  native60::last_movie_event_ms.store(20'000);  // 10 s back: silent
  sub_82669180(ctx, base);
  EXPECT_EQ(core_lines("VELRA sound stop (82669180)").size(), 50u);
}

TEST_F(TitleMusicTest, AFadeOutOnTheTitlesWayLetsTheTitleSongEndWithIt) {
  constexpr uint32_t kController = 0x83E30000;
  struct Case {
    uint32_t lr;
    bool title;
  };
  // The addresses mark the edges of what counts as the title's way: 82590000 is in and 8258FFFC is
  // out, 825A2FFC is in and 825A3000 is out. The last two are accepted although they lie outside
  // that range.
  const Case cases[] = {
      {0x825A2FFC, true},  {0x825A3000, false}, {0x82590000, true},
      {0x8258FFFC, false}, {0x824C11A4, true},  {0x826CE8A4, true},
  };
  playlist.Play("title");
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{:08X}", c.lr));
    // Flag and state are set anew for each case, since a title case leaves the flag true and the
    // fade-out leaves the state at 8.
    set_flag("xmp_keep_song_honor_next_stop", "false");
    game::engine::music(base, kController).state = 5;
    ctx.r3 = kController;
    ctx.lr = c.lr;
    sub_82745140(ctx, base);
    EXPECT_EQ(game::engine::music(base, kController).state, 8) << "the game's fade-out runs";
    EXPECT_EQ(ctx.r3, 0x80004005u);
    EXPECT_EQ(orun::cvar::FindFlag("xmp_keep_song_honor_next_stop")->value,
              c.title ? "true" : "false");
    EXPECT_EQ(core_lines(fmt::format("VELRA music fade-out: caller={:08X}{}", c.lr,
                                     c.title ? " (title)" : ""))
                  .size(),
              1u);
  }
  // Nothing playing: the flag stays.
  playlist.Stop();
  set_flag("xmp_keep_song_honor_next_stop", "false");
  ctx.r3 = kController;
  // This address lies inside the title range, so the stopped playlist is what keeps the flag
  // false.
  ctx.lr = 0x825A0000;
  sub_82745140(ctx, base);
  EXPECT_EQ(orun::cvar::FindFlag("xmp_keep_song_honor_next_stop")->value, "false");
}

TEST_F(TitleMusicTest, TheTitleSequenceStopsTheTitleMusicAndItsVoiceIsStamped) {
  // The title sequence of a return to the title, its 2D resources already
  // loaded; both title voices are the fixture's event.
  constexpr uint32_t kRandom = 0x83CAACD0, kWords = 0x83E31000, kVoices = 0x82C29198;
  put_u32(kWords, 0);
  put_u32(kWords + 4, 0xFFFFFFFF);
  put_u32(kRandom + 2496, kWords);
  put_u32(kRandom + 2500, 10);
  put_f32(0x823EC7A0, 1.0f / 1073741824.0f);
  put_u32(0x82E7199C, 0);
  // With the same event in both slots the expected cue does not depend on which of the two voices
  // is picked.
  put_u32(kVoices, kEvent);
  put_u32(kVoices + 4, kEvent);
  put_u8(game::front_end::kTitleReturnMode, 2);
  game::front_end::title_background(base).running = 1;
  constexpr uint32_t kIds = 0x83E32000, kArea4 = 0x83E40000;
  put_u16(0x82C09498 + 12 * 13 + 2, 1);
  put_u32(0x82C09498 + 12 * 13 + 8, kIds);
  put_u32(kIds, 0x0C0D);
  put_u32(0x82BFC8A0 + 8 * 4, kArea4);
  put_u32(0x82C09888 + 8 * 13 + 4, kArea4);
  set_up_free_load_queue(base);
  // The resource named in the list at kIds is already in its area, so the sequence finds it
  // loaded.
  put_loaded_resource(base, 0x0C0D, kArea4, 0x1000);
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
      [&] { complete_queued_loads(ctx, base); });
  playlist.Play("title");
  // The title voice must be stamped with exactly this time, which is checked at the end.
  set_clock_ms(70'000);
  ctx.r3 = game::front_end::kFrontEndFlow;
  ctx.lr = 0x824C0A44;
  sub_824C0B78(ctx, base);
  EXPECT_FALSE(playlist.playing());
  EXPECT_EQ(core_lines("VELRA title screen entered: title music stopped").size(), 1u);
  EXPECT_EQ(core_lines("VELRA title screen entered: lr=824C0A44").size(), 1u);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{kEvent})) << "the sequence played its voice";
  EXPECT_EQ(native60::title_voice_ms.load(), 70'000);
}

// Runs the title music patch over the screen manager's own update. The playlist is installed by
// the test that needs it and withdrawn in the teardown; withdrawing it is harmless where nothing
// was installed.
class TitleScreenTest : public Native60Fixture<ScreenManagerFixture> {
 protected:
  void TearDown() override {
    orun::audio::InstallTitlePlaylist(nullptr);
    Native60Fixture<ScreenManagerFixture>::TearDown();
  }
  orun::audio::TitlePlaylist playlist;
};

TEST_F(TitleScreenTest, TheTitleScreensUpdateStopsTheTitleMusic) {
  constexpr uint32_t kTitleUpdate = 0x825A0420;
  orun::audio::InstallTitlePlaylist(&playlist);
  playlist.Play("title");
  int title_updates = 0;
  // The fake replaces the title screen's update and counts its calls, which shows that the hook
  // still passes the call on after stopping the music.
  fake(kTitleUpdate, [&](PPCContext&, uint8_t*) { ++title_updates; });
  start(0);
  update();
  // Screen 0 has another update routine, so the song plays on.
  EXPECT_TRUE(playlist.playing());
  EXPECT_EQ(core_lines("VELRA screen: 0 update=82500004").size(), 1u);
  update();
  EXPECT_EQ(core_lines("VELRA screen:").size(), 1u) << "only changes are noted";

  // Screen rows are 36 bytes long with the update routine at +4. Row 1 gets the title's update, so
  // the switch below is both a screen change and the arrival of the title screen.
  put_u32(kTable + 36 * 1 + 4, kTitleUpdate);
  m().current = 1;
  update();
  EXPECT_EQ(title_updates, 1) << "the game's update runs";
  EXPECT_FALSE(playlist.playing());
  EXPECT_EQ(core_lines("VELRA title screen: title music stopped").size(), 1u);
  EXPECT_EQ(core_lines("VELRA screen: 1 update=825A0420").size(), 1u);

  // No current screen: the update counts as 0 (and the manager stands still).
  m().current = static_cast<int8_t>(0x80);
  // The current screen is a signed byte: 0x80 reads as -128, and the log must show it that way
  // with an update of 0.
  update();
  EXPECT_EQ(core_lines("VELRA screen: -128 update=00000000").size(), 1u);
}

// At the 30-Hz pace the manager's frames-in-state counter moves every other
// update; at the full pace every update.
TEST_F(TitleScreenTest, AtHalfTickTheFrameCounterMovesEveryOtherUpdate) {
  for (const bool half : {false, true}) {
    SCOPED_TRACE(half);
    // The second pass must not inherit the alternation or the flags of the first.
    native60::seam::ResetForTest();
    if (half) set_flag("velra_native60_tick_scale", "0.5");
    start(0);
    update();
    // The count starts after one update, so the four that follow give 4 at the full pace and 2 at
    // half, wherever the alternation begins.
    const uint32_t first = u32(0x834BD014);
    for (int i = 0; i < 4; ++i) update();
    EXPECT_EQ(u32(0x834BD014) - first, half ? 2u : 4u);
  }
}

}  // namespace
}  // namespace velra::test
