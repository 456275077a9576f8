// The background-music controller: set-up, slots, look-ups and its state
// machine driven frame by frame against the offline music player.
#include "core/engine/music_controller.h"
#include "game_test.h"
#include "platform/music/music.h"
#include "platform/notify/notify.h"

namespace velra::test {
namespace {

using namespace game::engine;
namespace player = platform::music;

constexpr uint32_t C = kMusicController;
// Fixture records sit above the guest heap (which grows from 0x40000000), so
// the platform objects the controller creates never land on them.
constexpr uint32_t kScales = 0x50030000;
constexpr uint32_t kSystem = 0x50030100;
// Song table of 18 entries, nine words (36 bytes) each.
constexpr uint32_t kSongs = 0x50031000;
constexpr uint32_t kList = 0x50032000;
constexpr uint32_t kName = 0x50033000;
// 1/32 is exact in binary, so the multiples of it that the fade goes through can be compared with
// EXPECT_EQ.
constexpr float kStep = 0.03125f;

// Drives the controller through guest calls: arguments go into the context registers, results come
// back in r3, and the outcome is read from the controller record and from the player's state and
// message log.
class MusicTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    player::Player().reset();
    put_f32(kMusicL0, 0.0f);
    put_f32(kMusicL1, 1.0f);
    put_f32(kMusicL2, 0.5f);
    put_f32(kMusicLevelFactor, 0.8f);
    put_f32(kMusicFadeStep, kStep);
    put_wide(kDefaultPlaylistName, u"Default");
    put_u32(kMusicScaleRecordWord, kScales);
    put_u32(kAudioSystemWord, kSystem);
    for (uint32_t o : {16u, 48u, 64u}) put_f32(kScales + o, 1.0f);
    put_f32(kSystem + 8, 1.0f);
    // Each word gets its own value, so a byte found in a playlist tells which entry and which word
    // it came from.
    for (uint32_t k = 0; k < 18 * 9; ++k) put_u32(kSongs + 4 * k, 0x1000 + k);
    ctx.r3 = C;
    // The set-up call comes last because it copies the default name into the slots, so the name
    // and the constants have to be in guest memory by then.
    sub_827445C0(ctx, base);
  }
  void put_wide(uint32_t at, std::u16string_view s) {
    for (size_t i = 0; i < s.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), s[i]);
    put_u16(at + 2 * static_cast<uint32_t>(s.size()), 0);
  }
  // Reads up to the zero unit and relies on it being there; put_wide writes one after the text.
  std::u16string wide(uint32_t at) {
    std::u16string s;
    for (uint16_t u; (u = u16(at + 2 * static_cast<uint32_t>(s.size()))) != 0;) s.push_back(u);
    return s;
  }
  MusicController& mc() { return music(base, C); }
  // Posts a music notification to the controller's listener. The listener is
  // re-made here for every area, so the test does not depend on how the
  // notification library files these ids under areas.
  void post(uint32_t id, uint32_t parameter) {
    // All bits set asks for every area. The new listener comes back in r3 and must be in the
    // controller before Post, or the notification would not reach the one that frame() reads.
    ctx.r3 = ~0ull;
    sub_82782848(ctx, base);
    mc().listener = static_cast<uint32_t>(ctx.r3);
    platform::notify::Post(id, parameter);
  }
  uint32_t setup_slot(uint32_t slot, std::initializer_list<uint32_t> songs) {
    mc().song_table = kSongs;
    mc().song_count = 18;
    uint32_t k = 0;
    for (uint32_t s : songs) put_u32(kList + 4 * k++, s);
    // The list ends at the 0xFFFFFFFF word, so an empty list is just that word and still makes a
    // playlist, one without songs.
    put_u32(kList + 4 * k, 0xFFFFFFFF);
    put_wide(kName, u"Beach");
    ctx.r3 = C;
    ctx.r4 = slot;
    ctx.r5 = kList;
    ctx.r6 = kName;
    sub_827448F0(ctx, base);
    // 0 means the slot was set up; kMusicNotDone means it was refused.
    return static_cast<uint32_t>(ctx.r3);
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // r3 also carries the return value, so it has to be loaded again for each call.
      ctx.r3 = C;
      sub_827449F0(ctx, base);
    }
  }
  uint32_t step() {
    ctx.r3 = C;
    sub_82744F38(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // Counts over the player's whole message log, so the result adds up across a test and is not per
  // frame.
  size_t sent(uint32_t message) {
    const auto m = player::Player().snapshot().messages;
    return static_cast<size_t>(std::count(m.begin(), m.end(), message));
  }
  // A ready, enabled controller with slot 0 playing a created playlist.
  void enable_slot0() {
    ASSERT_EQ(setup_slot(0, {1, 2}), 0u);
    mc().slots[0].created = 1;
    // With no start counted yet, the next step takes the asynchronous path, which leaves one
    // request outstanding; a count of 1 takes the synchronous one.
    mc().slots[0].starts = 0;
    mc().current_slot = 0;
    mc().enabled = 1;
  }
};

TEST_F(MusicTest, InitialisationLeavesAReadyDisabledController) {
  EXPECT_EQ(mc().state, 1);
  EXPECT_EQ(mc().fade_level, 1.0f);
  EXPECT_EQ(mc().fade_steps, -1);
  EXPECT_EQ(mc().deferred_step, -1);
  EXPECT_EQ(mc().enabled, 0u);
  EXPECT_EQ(mc().base_level, 0.0f);
  EXPECT_NE(mc().listener, 0u);
  for (uint32_t i = 0; i < 6; ++i) {
    // The slots begin at offset 4 and are 912 bytes apart; the name of the playlist record in each
    // sits 572 bytes in.
    EXPECT_EQ(wide(C + 912 * i + 4 + 572), u"Default");
    EXPECT_EQ(mc().slots[i].starts, 0);
  }
  const auto state = player::Player().snapshot();
  EXPECT_EQ(state.data_callback, 0x827444B0u);
}

TEST_F(MusicTest, SlotSetUpCreatesThePlaylistInListOrder) {
  ASSERT_EQ(setup_slot(2, {5, 0}), 0u);
  const uint32_t handle = mc().slots[2].handle;
  auto playlist = platform::kernel::LookupAs<player::Playlist>(handle);
  ASSERT_TRUE(playlist);
  // Two songs of 36 bytes each, in the order of the list and not of the table.
  ASSERT_EQ(playlist->songs.size(), 72u);
  // Entry 5 starts at word 5 x 9 = 45, which holds 0x102D. Guest words are big-endian, so its low
  // byte 0x2D is byte 3.
  EXPECT_EQ(playlist->songs[3], uint8_t(0x1000 + 45));  // entry 5, first word
  EXPECT_EQ(playlist->songs[36 + 3], uint8_t(0x1000));
  EXPECT_EQ(playlist->name, u"Beach");
  EXPECT_EQ(wide(C + 912 * 2 + 828), u"Beach");
  // Setting the slot up again releases the old playlist first.
  ASSERT_EQ(setup_slot(2, {}), 0u);
  // The old handle no longer resolves, which shows that the first playlist was released and not
  // just replaced in the slot.
  EXPECT_FALSE(platform::kernel::LookupAs<player::Playlist>(handle));
  auto empty = platform::kernel::LookupAs<player::Playlist>(mc().slots[2].handle);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->songs.empty());
}

TEST_F(MusicTest, SlotSixIsRefusedAndTouchesNothing) {
  put_wide(C + 912 * 5 + 828, u"Keep");
  // Slots run from 0 to 5. The refusal has to come before the player is sent a 0x7002E message.
  EXPECT_EQ(setup_slot(6, {1}), kMusicNotDone);
  EXPECT_EQ(sent(0x7002E), 0u);
}

TEST_F(MusicTest, StepWhileDisabledDoesNothing) {
  EXPECT_EQ(step(), kMusicNotDone);
  EXPECT_EQ(mc().state, 1);
}

// Follows one slot through its states: 1 ready, 3 start requested, 9 started, 5 playing, 8 fading,
// 6 stopping and back to 1. State 9 lasts ten more frames and the eleventh moves on.
TEST_F(MusicTest, StartPlayFadeAndStopFrameByFrame) {
  enable_slot0();
  // The song is in place before the start because the controller copies its text and first word on
  // reaching state 5.
  player::Player().update([](player::PlayerState& s) {
    s.current_song.texts[0] = u"Song";
    s.current_song.word0 = 7;
  });
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(mc().state, 3);
  EXPECT_EQ(mc().a_outstanding, 1u);
  frame();
  EXPECT_EQ(mc().state, 9);
  EXPECT_EQ(mc().slots[0].starts, 1);
  frame(10);
  EXPECT_EQ(mc().state, 9);
  frame();
  EXPECT_EQ(mc().state, 5);
  EXPECT_EQ(wide(C + 6064), u"Song");
  EXPECT_EQ(mc().song_word0, 7u);

  ctx.r3 = C;
  sub_82745140(ctx, base);
  EXPECT_EQ(ctx.r3, kMusicNotDone);
  EXPECT_EQ(mc().state, 8);
  EXPECT_EQ(mc().fade_level, 1.0f);
  frame();
  // The level is the number of steps left times the step. The stop request itself leaves it at 1;
  // the first frame sets 28 / 32 = 0.875, and 27 frames later one step, 0.03125, is left.
  EXPECT_EQ(mc().fade_level, kStep * 28);
  frame(27);
  EXPECT_EQ(mc().fade_level, kStep);
  EXPECT_EQ(sent(0x70004), 0u);
  frame();  // the 29th: level L0, stop sent, and the idle player ends it
  EXPECT_EQ(mc().fade_level, 0.0f);
  EXPECT_EQ(sent(0x70004), 1u);
  EXPECT_EQ(mc().state, 6);
  frame();
  EXPECT_EQ(mc().state, 1);
}

TEST_F(MusicTest, ABusyPlayerIsStoppedFirstAndTheStartFollows) {
  enable_slot0();
  player::Player().update([](player::PlayerState& s) { s.state = player::kPlayerPlaying; });
  // The step reports not done because it can only ask the player to stop; the start itself is made
  // later from frame(), without another call to step().
  EXPECT_EQ(step(), kMusicNotDone);
  EXPECT_EQ(mc().state, 2);
  frame();
  EXPECT_EQ(mc().state, 7);
  frame(10);
  EXPECT_EQ(mc().state, 7);
  frame();  // more than 10 frames: ready, and the step starts the slot
  EXPECT_EQ(mc().state, 3);
  frame();
  EXPECT_EQ(mc().state, 9);
}

TEST_F(MusicTest, AStepInABusyStateRetriesOnTheSixteenthFrame) {
  enable_slot0();
  // State 6 is forced by hand, so the step can neither start nor stop anything and has to put
  // itself off.
  mc().state = 6;
  player::Player().update([](player::PlayerState& s) { s.state = player::kPlayerPlaying; });
  EXPECT_EQ(step(), kMusicNotDone);
  EXPECT_EQ(mc().deferred_step, 15);
  // The countdown goes from 15 to 0 in fifteen frames without a retry. Only the frame that finds 0
  // runs the step, so the retry falls on the sixteenth.
  frame(15);
  EXPECT_EQ(mc().deferred_step, 0);
  EXPECT_EQ(mc().state, 6);
  frame();  // countdown out: the step runs again (still busy: 15 once more)
  EXPECT_EQ(mc().deferred_step, 15);
}

TEST_F(MusicTest, ASecondStartOfASlotIsSynchronousAndSkipsCountedStarts) {
  enable_slot0();
  // One start is already counted, so the step sends the start at once, leaves no request
  // outstanding, and sends one 0x70006 message for that count.
  mc().slots[0].starts = 1;
  EXPECT_EQ(step(), kMusicNotDone);
  EXPECT_EQ(mc().state, 3);
  EXPECT_EQ(mc().a_outstanding, 0u);
  EXPECT_EQ(sent(0x70002), 1u);
  EXPECT_EQ(sent(0x70006), 1u);
}

TEST_F(MusicTest, NotificationsRestartOrAreSwallowedByTheLatch) {
  enable_slot0();
  post(0x0A000003, 0);
  // Notifications are read inside frame(), so a latch set after the post still catches this one.
  // It swallows a single notification and clears itself; the second post then takes the controller
  // from 1 to 9 within one frame.
  put_u32(kNotificationLatch, 1);
  frame();
  EXPECT_EQ(u32(kNotificationLatch), 0u);
  EXPECT_EQ(mc().state, 1);
  post(0x0A000003, 0);
  frame();  // idle player while enabled: ready, step, and the start completes
  EXPECT_EQ(mc().state, 9);
}

TEST_F(MusicTest, EnumerationKeepsTheWindow) {
  player::Player().update([](player::PlayerState& s) {
    for (char16_t c = u'A'; c <= u'E'; ++c)
      s.system_playlists.push_back(player::make_playlist_record(std::u16string(1, c)));
  });
  ctx.r3 = C;
  // r4 is the first playlist to keep and r5 how many: of A to E, the window 2, 3 skips A and B and
  // keeps C, D and E.
  ctx.r4 = 2;
  ctx.r5 = 3;
  sub_82745350(ctx, base);
  EXPECT_EQ(ctx.r3, kMusicNotDone);
  EXPECT_EQ(mc().enum_running, 1u);
  // The enumeration advances with the frames; eight are enough here for the five playlists and the
  // end.
  frame(8);
  EXPECT_EQ(mc().enum_running, 0u);
  EXPECT_EQ(mc().enum_handle, 0u);
  EXPECT_EQ(u32(kEnumerationCount), 3u);
  // Kept records are packed from the start of the array, 820 bytes apart, with the name 572 bytes
  // into each.
  EXPECT_EQ(wide(kEnumerationArray + 572), u"C");
  EXPECT_EQ(wide(kEnumerationArray + 820 + 572), u"D");
  EXPECT_EQ(wide(kEnumerationArray + 1640 + 572), u"E");
}

TEST_F(MusicTest, AnEnumerationEndingBeforeTheWindowCountsNone) {
  player::Player().update([](player::PlayerState& s) {
    s.system_playlists.push_back(player::make_playlist_record(u"A"));
  });
  // A count that cannot come from this run, so the 0 below shows that the end of the enumeration
  // wrote it.
  put_u32(kEnumerationCount, 77);
  ctx.r3 = C;
  ctx.r4 = 3;
  ctx.r5 = 2;
  sub_82745350(ctx, base);
  frame(4);
  EXPECT_EQ(mc().enum_running, 0u);
  EXPECT_EQ(u32(kEnumerationCount), 0u);
}

TEST_F(MusicTest, PlaylistByNameMatchesTheWholeName) {
  player::Player().update([](player::PlayerState& s) {
    s.system_playlists.push_back(player::make_playlist_record(u"Sunset"));
    s.system_playlists.push_back(player::make_playlist_record(u"Beach"));
  });
  constexpr uint32_t kDest = 0x50034000;
  // The comparison is case-sensitive: "beach" finds nothing although "Beach" is there. The match
  // is second in the list, so the search also has to go past the first name.
  put_wide(kName, u"beach");
  ctx.r4 = kName;
  ctx.r5 = kDest;
  sub_827454B0(ctx, base);
  EXPECT_EQ(ctx.r3, kMusicNotDone);
  put_wide(kName, u"Beach");
  ctx.r4 = kName;
  ctx.r5 = kDest;
  sub_827454B0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(wide(kDest + 572), u"Beach");
}

TEST_F(MusicTest, OptionWaitsForAnIdlePlayer) {
  player::Player().update([](player::PlayerState& s) { s.state = player::kPlayerPlaying; });
  ctx.r3 = C;
  ctx.r4 = 5;
  sub_82745430(ctx, base);
  // The option is kept in the controller and nothing is sent while the player is busy.
  EXPECT_EQ(mc().option_waiting, 1u);
  EXPECT_EQ(mc().option, 5u);
  EXPECT_EQ(sent(0x70008), 0u);
  // The player turns idle before the notification is posted, so the frame that handles it can send
  // the waiting option. The stored 5 reaches the player as 1.
  player::Player().update([](player::PlayerState& s) { s.state = player::kPlayerIdle; });
  post(0x0A000001, 0);
  frame();
  EXPECT_EQ(mc().option_waiting, 0u);
  EXPECT_EQ(player::Player().snapshot().option, 1u);
}

}  // namespace
}  // namespace velra::test
