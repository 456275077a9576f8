// The container player's control routines over a player laid out by hand:
// stop, pause, channel levels and their bounds, the rewind, the data rate
// and the module shut-down; the speaker layout callback and its attach and
// detach. Handles, output slots and voices are the library's own records.
#include <algorithm>

#include "sound/stream_layer/container_player.h"
#include "sound/stream_layer/container_reader.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/library_startup.h"
#include "sound/streaming/library_test.h"
#include "sound/streaming/output_slots.h"
#include "sound/streaming/stream_handles.h"
#include "sound/streaming/stream_voices.h"

namespace velra::test {
namespace {

using namespace game::stream_layer;
using P = ContainerPlayer;
using game::streaming::StreamHandle;
using game::streaming::StreamOutputSlot;
using game::streaming::StreamVoice;

// Tests write player, container reader, handle, slot and voice records straight into guest memory,
// call one routine with its arguments in r3 to r5, and read the result back from the same records.
// SetUp prepares the level constants, the fake object routines and a playing three-track player; a
// test that needs another track count calls lay_out again. The fakes log the address of the object
// they were called on, so released and reset show which objects were reached and in what order.
// Error texts are planted under their address first, then looked for in the last-error string or
// in hook_texts.
constexpr uint32_t kCtlPlayer = container_player(1);
constexpr uint32_t kCtlContainer = container_reader(1);
// Handle 31, the highest that lay_out(32) writes, starts at 0x83311F00, still below the interface
// table at 0x83320000.
constexpr uint32_t kCtlHandles = 0x83310000;  // handle i at + 0x100 i
constexpr uint32_t kCtlVoices = 0x40100000;   // voice i at + 0x30000 i
constexpr uint32_t kCtlTable = 0x83320000;    // interface table of the test's objects
constexpr uint32_t kCtlRelease = 0x82A70400, kCtlReset = 0x82A70410;
// Offset from the start of a voice. It is smaller than the 0x30000 between voices, so the pause
// words of neighbouring voices cannot overlap.
constexpr uint32_t kPauseWord = 0x200AC;

class ContainerControlTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    sub_829B0430(ctx, base);  // the global lock
    // Objects hold the table's address in their first word, so a release or reset made through
    // that table ends up in the two fakes below.
    put_u32(kCtlTable + game::streaming::DataBufferInterface::kRelease, kCtlRelease);
    put_u32(kCtlTable + game::streaming::DataBufferInterface::kReset, kCtlReset);
    fake(kCtlRelease, [this](PPCContext& c, uint8_t*) { released.push_back(guest::r32(c.r3)); });
    fake(kCtlReset, [this](PPCContext& c, uint8_t*) { reset.push_back(guest::r32(c.r3)); });
    put_f32(game::streaming::kSlotLevelScale, 1.0f);
    put_f32(game::streaming::kQuietLevel, -1000.0f);  // also the gain floor: gain 0
    // A gain is 10 to the power of 0.05 x level: level 0 gives 1, level -30 about 0.032.
    put_f64(game::streaming::kLevelBase, 10.0);
    put_f64(game::streaming::kLevelScale, 0.05);
    // The speaker map is the identity here, so a speaker number in an expected route is also its
    // column in the voice matrix.
    for (uint32_t s = 0; s < 6; ++s) put_u32(game::streaming::kSpeakerMap + 4 * s, s);
    lay_out(3);
  }

  // A player of `tracks` tracks, each with a playing handle, its slot and a
  // live voice; its container reader in use.
  void lay_out(uint32_t tracks) {
    // Only the player record is cleared. Other fields of the handles, slots, voices and container
    // keep what an earlier run left, so a test that lays out twice must reset those it checks.
    guest::fill_guest(base, kCtlPlayer, 0, P::kSize);
    put_u8(kCtlPlayer + P::kInUse, 1);
    put_u8(kCtlPlayer + P::kState, kPlayerPlaying);
    put_u8(kCtlPlayer + P::kTracks, static_cast<uint8_t>(tracks));
    put_u32(kCtlPlayer + P::kContainer, kCtlContainer);
    put_u8(kCtlContainer + ContainerReader::kInUse, 1);
    put_u8(kCtlContainer + ContainerReader::kState, kContainerRunning);
    for (uint32_t i = 0; i < tracks; ++i) {
      put_u32(kCtlPlayer + P::kHandles + 4 * i, handle(i));
      put_u8(handle(i) + StreamHandle::kInUse, 1);
      put_u8(handle(i) + StreamHandle::kState, game::streaming::kHandlePlaying);
      // This completes the chain from player to handle to slot to voice that a level or a pause
      // has to follow; a missing link would cut off everything behind it.
      put_u32(handle(i) + StreamHandle::kOutputSlot, slot(i));
      put_u32(slot(i) + StreamOutputSlot::kVoice, voice(i));
      put_u32(voice(i) + StreamVoice::kLive, 1);
    }
  }
  static uint32_t handle(uint32_t i) { return kCtlHandles + 0x100 * i; }
  static uint32_t slot(uint32_t i) { return game::streaming::output_slot(i); }
  static uint32_t voice(uint32_t i) { return kCtlVoices + 0x30000 * i; }
  // Makes the address usable as an object by giving it the test's interface table, and returns it
  // so that it can be stored in a field directly.
  uint32_t object(uint32_t address) {
    put_u32(address, kCtlTable);
    return address;
  }
  // Arguments not given are passed as 0, so no register value from the previous call leaks into
  // this one. The routine's answer stays in ctx.r3.
  void run(PPCFunc* routine, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) {
    ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5;
    routine(ctx, base);
  }
  std::string last_error() const { return string_at(game::streaming::kLastError); }

  std::vector<uint32_t> released, reset;
};

TEST_F(ContainerControlTest, TheDataRateSumsEighteenBytesPerThirtyTwoSamplesPerChannel) {
  struct Case {
    uint8_t state;
    int32_t rate;
  };
  const uint32_t info = kCtlContainer + ContainerReader::kHeaderInfo;
  put_u8(info + ContainerHeaderInfo::kTracks, 2);
  put_u8(info + ContainerHeaderInfo::kTrackChannels, 2);
  put_u32(info + ContainerHeaderInfo::kTrackRate, 48000);
  // Track entries in the header information are 16 bytes apart, so + 16 addresses the second
  // track: one channel at 44,100 Hz.
  put_u8(info + ContainerHeaderInfo::kTrackChannels + 16, 1);
  put_u32(info + ContainerHeaderInfo::kTrackRate + 16, 44100);
  // 54,000 + 24,806 (793,800 / 32 truncated); only started players have one.
  for (const Case& c : {Case{kPlayerPreparing, 78806}, Case{kPlayerEnded, 78806},
                        Case{kPlayerCreated, 0}, Case{kPlayerFailed, 0}}) {
    // The header stays the same for all cases, so the player state alone decides between the sum
    // and 0.
    put_u8(kCtlPlayer + P::kState, c.state);
    run(sub_82A04718, kCtlPlayer);
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), c.rate) << int{c.state};
  }
  text(kTextDataRateNull, "rate: no player");
  // A null player answers -1, which a caller can tell from the 0 of a player that has not started.
  run(sub_82A04718, 0);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), -1);
  EXPECT_EQ(last_error(), "rate: no player");
}

TEST_F(ContainerControlTest, ALevelIsKeptPerChannelAndPassedWithTheOffset) {
  put_u32(kCtlPlayer + P::kLevelOffset, 10);
  run(sub_82A05400, kCtlPlayer, 2, guest::sign_extend(-100));
  // The player keeps the level as given; the offset is added only on the way to the handle and
  // slot, -100 + 10 = -90. Channel 2's word is at 492 + 4 x 2 = 500.
  EXPECT_EQ(static_cast<int32_t>(u32(kCtlPlayer + 500)), -100);
  EXPECT_EQ(static_cast<int16_t>(u16(handle(2) + StreamHandle::kLevel)), -90);
  EXPECT_EQ(static_cast<int32_t>(u32(slot(2) + StreamOutputSlot::kLevel)), -90);
  EXPECT_EQ(u16(handle(1) + StreamHandle::kLevel), 0u);

  // Channels past the tracks, past the per-channel words or negative change
  // nothing: neither the word behind the levels nor any handle.
  text(kTextLevelChannel, "level: channel");
  // A marker value right behind the 32 level words, 492 + 4 x 32 = 620, where an unchecked write
  // for channel 32 would land.
  put_u32(kCtlPlayer + 620, 0x600D);
  // 3 is the first channel past the tracks, 31 still has a level word but no track, 32 is past the
  // words, and 0xFFFFFFFF is -1 as a signed number.
  for (uint32_t channel : {3u, 31u, 32u, 0xFFFFFFFFu}) {
    // Emptied each time, otherwise the text of the previous channel would satisfy the check.
    put_string(game::streaming::kLastError, "");
    run(sub_82A05400, kCtlPlayer, channel, 7);
    EXPECT_EQ(last_error(), "level: channel") << channel;
  }
  EXPECT_EQ(u32(kCtlPlayer + P::kLevels + 4 * 3), 0u);
  EXPECT_EQ(u32(kCtlPlayer + 620), 0x600Du);
  // With 32 tracks channel 31 is the last one.
  lay_out(32);
  // lay_out cleared the whole record, so the marker has to be written again. The level offset is 0
  // again too, which is why 7 reaches the handle unchanged below.
  put_u32(kCtlPlayer + 620, 0x600D);
  run(sub_82A05400, kCtlPlayer, 31, 7);
  EXPECT_EQ(u32(kCtlPlayer + P::kLevels + 4 * 31), 7u);
  EXPECT_EQ(u16(handle(31) + StreamHandle::kLevel), 7u);
  run(sub_82A05400, kCtlPlayer, 32, 9);
  EXPECT_EQ(u32(kCtlPlayer + 620), 0x600Du);
  text(kTextLevelNull, "level: no player");
  run(sub_82A05400, 0, 0, 1);
  EXPECT_EQ(last_error(), "level: no player");
}

TEST_F(ContainerControlTest, PauseReachesTheVoicesOnlyOnceThePlayerHasStarted) {
  put_u8(kCtlPlayer + P::kState, kPlayerPreparing);
  run(sub_82A05368, kCtlPlayer, 1);
  // The request is remembered in the hold word although no voice is touched yet.
  EXPECT_EQ(u32(kCtlPlayer + P::kHold), 1u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(voice(i) + kPauseWord), 0u);
  put_u8(kCtlPlayer + P::kState, kPlayerPlaying);
  put_u32(kCtlPlayer + P::kHandles + 4, 0);  // a track without a handle is skipped
  run(sub_82A05368, kCtlPlayer, 1);
  EXPECT_EQ(u32(voice(0) + kPauseWord), 1u);
  EXPECT_EQ(u32(voice(1) + kPauseWord), 0u);
  EXPECT_EQ(u32(voice(2) + kPauseWord), 1u);
  run(sub_82A05368, kCtlPlayer, 0);
  EXPECT_EQ(u32(kCtlPlayer + P::kHold), 0u);
  EXPECT_EQ(u32(voice(2) + kPauseWord), 0u);
  text(kTextPauseNull, "pause: no player");
  run(sub_82A05368, 0, 1);
  EXPECT_EQ(last_error(), "pause: no player");
}

TEST_F(ContainerControlTest, StopReturnsEverythingToIdleAndClosesOnlyAnOwnedSource) {
  for (uint32_t mode : {kSourceLent, kSourceOwned}) {
    SCOPED_TRACE(mode);
    released.clear();
    // The stop in the previous round left the player and handles idle, so each mode needs a
    // freshly playing player.
    lay_out(3);
    const uint32_t source = object(0x83330000);
    put_u32(kCtlPlayer + P::kSource, source);
    put_u32(kCtlPlayer + P::kSourceMode, mode);
    put_u32(kCtlPlayer + P::kWaiting, 1);
    run(sub_82A05330, kCtlPlayer);
    EXPECT_EQ(u32(kCtlPlayer + P::kSource), 0u);
    EXPECT_EQ(u8(kCtlPlayer + P::kState), kPlayerCreated);
    EXPECT_EQ(u32(kCtlPlayer + P::kWaiting), 0u);
    EXPECT_EQ(u8(kCtlContainer + ContainerReader::kState), kContainerStopped);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(u8(handle(i) + StreamHandle::kState), game::streaming::kHandleIdle);
    }
    // A lent source is dropped from the player without a release; an owned one is released exactly
    // once.
    EXPECT_EQ(released,
              mode == kSourceOwned ? std::vector<uint32_t>{source} : std::vector<uint32_t>{});
  }
  text(kTextStopNull, "stop: no player");
  run(sub_82A04A10, 0);
  EXPECT_EQ(last_error(), "stop: no player");
}

TEST_F(ContainerControlTest, RewindSetsTheReaderUpForTheHeaderSectorsAndParsesAgain) {
  put_u32(kFirstRangeStart, 0);
  put_u32(kFirstRangeCount, 80);
  // The rewind needs a real reader record to fill in, so one is created here and its address taken
  // from r3.
  run(sub_829B33D8, 0, 0);
  const uint32_t reader = guest::r32(ctx.r3);
  ASSERT_NE(reader, 0u);
  put_u32(kCtlPlayer + P::kReader, reader);
  const uint32_t source = object(0x83330000);
  put_u32(kCtlPlayer + P::kSource, source);
  // The middle track has no object, which checks that the rewind skips a zero entry and still
  // reaches the one after it.
  const uint32_t tracks[3] = {object(0x83330100), 0, object(0x83330200)};
  for (uint32_t i = 0; i < 3; ++i) put_u32(kCtlPlayer + P::kTrackObjects + 4 * i, tracks[i]);
  // An odd size, so that halving it shows the truncation.
  put_u32(kCtlPlayer + P::kReadSize, 12289);
  put_u32(kCtlPlayer + P::kFileName, 0x83340000);
  put_u32(kCtlPlayer + P::kFileMode, 1);
  put_u32(kCtlPlayer + P::kFileStart, 40);
  put_u32(kCtlPlayer + P::kFileSectors, 900);
  // Given a non-zero value so that the return to 0 can be seen.
  put_u32(kCtlContainer + ContainerReader::kConsumed, 5000);
  run(sub_82A04930, kCtlPlayer);
  // The source is reset before the track objects, and those follow in track order.
  EXPECT_EQ(reset, (std::vector<uint32_t>{source, tracks[0], tracks[2]}));
  const StreamReader& r = reader_at(base, reader);
  EXPECT_EQ(r.name, 0x83340000u);
  EXPECT_EQ(r.open_mode, 1u);
  EXPECT_EQ(r.open_pending, 1u);
  EXPECT_EQ(r.start_sector, 40);
  EXPECT_EQ(r.size_sectors, 900);
  EXPECT_EQ(r.threshold, 6144);  // half of 12,289, truncated
  EXPECT_EQ(r.read_size, 0x7FFFFFFF);
  // The file's start sector 40 stays in its own field, while the position goes back to 0.
  EXPECT_EQ(r.position, 0);
  EXPECT_EQ(r.marker_sector, 3);
  EXPECT_EQ(u8(kCtlContainer + ContainerReader::kPaused), 1u);
  EXPECT_EQ(u8(kCtlContainer + ContainerReader::kState), kContainerHeader);
  EXPECT_EQ(u32(kCtlContainer + ContainerReader::kConsumed), 0u);
}

TEST_F(ContainerControlTest, TheLastShutDownDestroysThePlayersAndTheirCallbacks) {
  // Two starts need two shut-downs: the first only lowers the count and must leave the players
  // alone, the second tears everything down.
  sub_82A059A8(ctx, base);
  sub_82A059A8(ctx, base);
  lay_out(1);
  // A player with nothing but its in-use byte set: the destruction has to cope with a record that
  // has no handles, container or reader.
  put_u8(container_player(3), 1);
  sub_82A05480(ctx, base);
  EXPECT_EQ(u32(kPlayerModuleCount), 1u);
  EXPECT_EQ(u8(kCtlPlayer), 1u);
  sub_82A05480(ctx, base);
  EXPECT_EQ(u32(kPlayerModuleCount), 0u);
  EXPECT_EQ(bytes(kPlayerTable, P::kSize * kPlayerCount), std::vector<uint8_t>(P::kSize * 4, 0));
  EXPECT_EQ(u8(handle(0) + StreamHandle::kInUse), 0u);  // closed by the destruction
  // The container reader module and the streaming library were brought up by the player module's
  // start, so their counts must fall to 0 with it.
  EXPECT_EQ(u32(kContainerReaderStarts), 0u);
  EXPECT_EQ(u32(game::streaming::kStartupCount), 0u);
  const auto entry = [&](uint32_t group, uint32_t index) {
    return guest::at<game::streaming::CallbackEntry>(base,
                                                     game::streaming::callback_entry(group, index));
  };
  // These are the two entries the module start registers: the server callback in group 2 and the
  // idle routine in group 5, behind the library's own entry.
  EXPECT_EQ(entry(2, 0).routine, 0u);
  EXPECT_EQ(entry(5, 1).routine, 0u);
}

// ---- Speaker layout ----------------------------------------------------------

// The level of each source channel on each speaker of voice i that differs
// from the cleared level: {channel, speaker, level} in matrix order.
struct RoutedLevel {
  uint32_t channel, speaker;
  float gain;
  bool operator==(const RoutedLevel&) const = default;
};

TEST_F(ContainerControlTest, TheLayoutFollowsTrackCountAndMonoOrStereo) {
  const float quiet = game::streaming::level_gain(base, -1000.0);
  const float full = game::streaming::level_gain(base, 0.0);
  const float minus30 = game::streaming::level_gain(base, -30.0);
  // The routes are found by comparing with the quiet gain, so the test means nothing unless the
  // full and -30 gains differ from it.
  ASSERT_EQ(quiet, 0.0f);
  ASSERT_EQ(full, 1.0f);
  ASSERT_NE(minus30, quiet);
  const auto routed = [&](uint32_t i) {
    std::vector<RoutedLevel> found;
    // The matrix has six speakers per source channel: entry 9 is channel 1 on speaker 3.
    for (uint32_t e = 0; e < 12; ++e) {
      const float gain = f32(StreamVoice::matrix_level(voice(i), e));
      if (gain != quiet) found.push_back({e / 6, e % 6, gain});
    }
    return found;
  };
  using Routes = std::vector<std::vector<RoutedLevel>>;
  struct Case {
    const char* name;
    uint8_t channels;
    int8_t tracks;
    uint32_t player_tracks;
    Routes routes;  // per handle; empty: refused
  };
  // Apart from one mono track, which goes to speaker 4, tracks fill the speakers in order. Three
  // mono tracks are special: the third is shared by speakers 2 and 3 at -30. Refused are headers
  // with more tracks than the player has, and those needing more than six speakers, such as 7 x 1
  // or 4 x 2.
  const Case cases[] = {
      {"one mono track", 1, 1, 1, {{{0, 4, full}}}},
      {"one stereo track", 2, 1, 1, {{{0, 0, full}, {1, 1, full}}}},
      {"two mono tracks", 1, 2, 2, {{{0, 0, full}}, {{0, 1, full}}}},
      {"two stereo tracks", 2, 2, 2, {{{0, 0, full}, {1, 1, full}}, {{0, 2, full}, {1, 3, full}}}},
      {"three mono tracks",
       1,
       3,
       3,
       {{{0, 0, full}}, {{0, 1, full}}, {{0, 2, minus30}, {0, 3, minus30}}}},
      {"three stereo tracks",
       2,
       3,
       3,
       {{{0, 0, full}, {1, 1, full}}, {{0, 2, full}, {1, 3, full}}, {{0, 4, full}, {1, 5, full}}}},
      {"six mono tracks",
       1,
       6,
       6,
       {{{0, 0, full}},
        {{0, 1, full}},
        {{0, 2, full}},
        {{0, 3, full}},
        {{0, 4, full}},
        {{0, 5, full}}}},
      {"two stereo tracks, one stream", 2, 2, 1, {}},
      {"six mono tracks, five streams", 1, 6, 5, {}},
      {"seven mono tracks", 1, 7, 7, {}},
      {"four stereo tracks", 2, 4, 4, {}},
  };
  text(kTextLayoutRefused, "layout refused");
  const uint32_t info = 0x83350000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hook_texts.clear();
    lay_out(c.player_tracks);
    // lay_out does not touch the matrices, so routes from the previous case are wiped on all seven
    // voices, the most that a case uses.
    for (uint32_t i = 0; i < 7; ++i) {
      for (uint32_t e = 0; e < 12; ++e) put_f32(StreamVoice::matrix_level(voice(i), e), quiet);
    }
    put_u8(info + ContainerHeaderInfo::kTracks, static_cast<uint8_t>(c.tracks));
    put_u8(info + ContainerHeaderInfo::kTrackChannels, c.channels);
    run(sub_82A05FF8, kCtlPlayer, info);
    for (uint32_t i = 0; i < c.player_tracks; ++i) {
      // After a refusal every voice must still be quiet, so no partial routing is left. The empty
      // check comes first because at(i) would throw on an empty list.
      EXPECT_EQ(routed(i), c.routes.empty() ? std::vector<RoutedLevel>{} : c.routes.at(i)) << i;
    }
    EXPECT_EQ(std::count(hook_texts.begin(), hook_texts.end(), "layout refused"),
              c.routes.empty() ? 1 : 0);
  }
}

TEST_F(ContainerControlTest, AttachAndDetachSetTheCallbackAndDetachClearsTheRouting) {
  run(sub_82A061B0, kCtlPlayer);
  // The callback and its user value are set as a pair, so the container reader can hand the layout
  // routine the player it belongs to.
  EXPECT_EQ(u32(kCtlContainer + ContainerReader::kLayoutCallback), kLayoutRoutine);
  EXPECT_EQ(u32(kCtlContainer + ContainerReader::kLayoutUser), kCtlPlayer);
  // Set to 1 beforehand so that the clearing by the detach is visible.
  for (uint32_t i = 0; i < 3; ++i) put_u32(slot(i) + StreamOutputSlot::kSpeakerMode, 1);
  run(sub_82A05F60, kCtlPlayer);
  EXPECT_EQ(u32(kCtlContainer + ContainerReader::kLayoutCallback), 0u);
  EXPECT_EQ(u32(kCtlContainer + ContainerReader::kLayoutUser), 0u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(slot(i) + StreamOutputSlot::kSpeakerMode), 0u);
  text(kTextLayoutAttachNull, "attach: no player");
  text(kTextLayoutDetachNull, "detach: no player");
  run(sub_82A061B0, 0);
  run(sub_82A05F60, 0);
  // Both null calls are made before the counts, so each text must appear exactly once among all
  // those reported.
  EXPECT_EQ(std::count(hook_texts.begin(), hook_texts.end(), "attach: no player"), 1);
  EXPECT_EQ(std::count(hook_texts.begin(), hook_texts.end(), "detach: no player"), 1);
}

}  // namespace
}  // namespace velra::test
