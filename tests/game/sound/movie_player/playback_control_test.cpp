// Playback control of a movie handle: the status table (a dead handle's -12,
// the player's states, a player word cleared by a stop running at the same
// time), the status across follow-on files through the guest function table,
// the clock modes, the pause switch sequence, the player stop and its
// follow-on words, the source descriptor and the failures' last errors.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "decoder_instance_fixture.h"
#include "sound/movie_player/timed_data.h"
#include "sound/movie_player/track_records.h"
#include "sound/video_decoder/stream_slots.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;
using VDI = MoviePlayer;

constexpr uint32_t kHandle = movie_handle(4);
constexpr uint32_t kStatus = 0x829BD948;
constexpr int32_t kEarlierError = 77;

class PlaybackControlTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    sub_829C1530(ctx, base);  // the module lock of the stop
    sub_829D0A68(ctx, base);  // the decoder library's lock of the player's words
    put_u32(module_word(MovieModuleBlock::kLastError), static_cast<uint32_t>(kEarlierError));
  }
  // A live handle of parameter kind 1 in handle state `state` whose player is
  // in state `player_state`.
  uint32_t live(uint32_t state, int32_t player_state = 4) {
    const uint32_t instance = live_instance(0, player_state);
    put_u32(kHandle + H::kInUse, 1);
    put_u32(kHandle + H::kState, state);
    put_u32(kHandle + H::kParams, 1);
    put_u32(kHandle + H::kInstance, instance);
    return instance;
  }
  int32_t last_error() const {
    return static_cast<int32_t>(u32(module_word(MovieModuleBlock::kLastError)));
  }
  int32_t word(uint32_t offset) const { return static_cast<int32_t>(u32(kHandle + offset)); }
  void set(uint32_t offset, int32_t v) { put_u32(kHandle + offset, static_cast<uint32_t>(v)); }
  uint32_t status() { return run(sub_829BD948, kHandle); }
  // The codes recorded with no player (the module's error record).
  size_t recorded(uint32_t code) const {
    return static_cast<size_t>(std::count(errors.begin(), errors.end(), std::make_pair(0u, code)));
  }
};

TEST_F(PlaybackControlTest, StatusFollowsTheHandleStateAndThePlayer) {
  struct Case {
    const char* name;
    uint32_t in_use, state;
    int32_t player_state;
    bool player;
    uint32_t status;
  };
  const Case cases[] = {
      {"created, never started", 1, 0, 4, true, 0},
      {"starting", 1, 1, 4, true, 1},
      {"presenting", 1, 2, 4, true, 2},
      {"presenting, all data read", 1, 2, 6, true, 2},
      {"ready", 1, 2, 3, true, 1},
      {"player state 5", 1, 2, 5, true, 1},
      {"player failed", 1, 2, -1, true, 4},
      {"player failed -6", 1, 2, -6, true, 4},
      // A stop clears +60 after the state: a status that read state 2 then
      // finds no player and answers stopped.
      {"player word cleared", 1, 2, 4, false, 0},
      {"finished", 1, 3, 4, true, 3},
      {"file not opened", 1, 4, 4, true, 4},
      {"any other state", 1, 9, 4, true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    live(c.state, c.player_state);
    put_u32(kHandle + H::kInUse, c.in_use);
    if (!c.player) put_u32(kHandle + H::kInstance, 0);
    hook_texts.clear();
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(last_error(), kEarlierError) << "only a dead handle sets the last error";
    EXPECT_TRUE(hook_texts.empty());
  }
  // A dead handle (in-use word not 1) answers 0 like a created one, but sets
  // -12 and reports.
  live(2, 4);
  put_u32(kHandle + H::kInUse, 2);
  EXPECT_EQ(status(), 0u);
  EXPECT_EQ(last_error(), -12);
  EXPECT_EQ(hook_texts.size(), 1u);
}

TEST_F(PlaybackControlTest, StatusAcrossFollowOnFilesGoesThroughTheFunctionTable) {
  // The port's hook sits in the guest function table: a stand-in there is
  // what the follow-on status sees.
  uint32_t answer = 0;
  fake(kStatus, [&answer](PPCContext& c, uint8_t*) { c.r3 = answer; });
  struct Case {
    int32_t requested, recorded, phase;
    uint32_t status, result;
  };
  const Case cases[] = {
      {1, 1, 3, 1, 2}, {1, 1, 3, 3, 2}, {1, 1, 3, 0, 0}, {1, 1, 3, 4, 4},
      {1, 1, 3, 2, 2}, {1, 1, 2, 1, 2}, {1, 1, 2, 3, 2}, {1, 1, 1, 1, 1},
      {1, 1, 4, 3, 3}, {0, 1, 3, 1, 1}, {1, 0, 3, 3, 3}, {2, 1, 3, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.requested << c.recorded << c.phase << " " << c.status);
    set(H::kLoopRequested, c.requested);
    set(H::kSourceRecorded, c.recorded);
    set(H::kLoopPhase, c.phase);
    answer = c.status;
    EXPECT_EQ(run(sub_829BDDE0, kHandle), c.result);
  }
}

TEST_F(PlaybackControlTest, StatusAcrossFollowOnFilesReachesTheStatusRoutine) {
  live(1);
  set(H::kLoopRequested, 1);
  set(H::kSourceRecorded, 1);
  set(H::kLoopPhase, 2);
  EXPECT_EQ(run(sub_829BDDE0, kHandle), 2u) << "starting (1) between two files reads as playing";
  set(H::kLoopPhase, 0);
  EXPECT_EQ(run(sub_829BDDE0, kHandle), 1u);
  put_u32(kHandle + H::kInUse, 0);
  EXPECT_EQ(run(sub_829BDDE0, kHandle), 0u);
  EXPECT_EQ(last_error(), -12);
}

TEST_F(PlaybackControlTest, ClockModesSetValue15AndThePacingPair) {
  const uint32_t instance = live(2);
  put_u32(kDisplayRefreshRate, 60000);
  const auto pair_for = [&](uint32_t rate) {
    const uint32_t m = 0x40300000, d = 0x40300004;
    run(sub_829C60F0, rate, m, d);
    return std::make_pair(u32(m), u32(d));
  };
  const auto provisional = pair_for(30000);
  const auto pace = [&] {
    return std::make_pair(u32(instance + VDI::kPaceFrames), u32(instance + VDI::kPaceRefreshes));
  };
  struct Case {
    uint32_t mode, kind, value15;
    int32_t paced, pending;
  };
  const Case cases[] = {
      {0, 1, 0, 0, 0}, {1, 1, 1, 0, 0}, {2, 1, 2, 0, 0},
      {2, 3, 1, 0, 0}, {4, 1, 4, 0, 0}, {5, 1, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    put_u32(kHandle + H::kParams, c.kind);
    put_u32(instance + VDI::kOptions + 4 * 15, 9);
    put_u32(instance + VDI::kPaceFrames, 7);
    put_u32(instance + VDI::kPaceRefreshes, 7);
    set(H::kClockPaced, 1);
    set(H::kRateChange, 1);
    run(sub_829BDA78, kHandle, c.mode);
    EXPECT_EQ(option(instance, 15), c.value15);
    EXPECT_EQ(pace(), std::make_pair(0u, 0u));
    EXPECT_EQ(word(H::kClockPaced), 0);
    EXPECT_EQ(word(H::kRateChange), 0);
  }

  // Mode 6 without a pair of the game's: value 15 = 0 and the pair for 30000,
  // marked provisional until the stream's rate is known.
  put_u32(instance + VDI::kOptions + 4 * 15, 9);
  run(sub_829BDA78, kHandle, 6);
  EXPECT_EQ(option(instance, 15), 0u);
  EXPECT_EQ(pace(), provisional);
  EXPECT_EQ(word(H::kClockPaced), 1);
  EXPECT_EQ(word(H::kRateChange), 1);
  // With the game's own pair (+1368, +1372) that pair, not provisional.
  set(H::kClockFirst, 2);
  set(H::kClockSecond, 5);
  run(sub_829BDA78, kHandle, 6);
  EXPECT_EQ(pace(), std::make_pair(2u, 5u));
  EXPECT_EQ(word(H::kRateChange), 0);

  // Mode 3 is no mode: reported, the pair cleared, value 15 left alone.
  put_u32(instance + VDI::kOptions + 4 * 15, 9);
  hook_texts.clear();
  run(sub_829BDA78, kHandle, 3);
  EXPECT_EQ(hook_texts.size(), 1u);
  EXPECT_EQ(option(instance, 15), 9u);
  EXPECT_EQ(pace(), std::make_pair(0u, 0u));
  EXPECT_EQ(word(H::kClockPaced), 0);
  EXPECT_EQ(word(H::kRateChange), 0);

  // A dead handle is only reported.
  put_u32(kHandle + H::kInUse, 0);
  hook_texts.clear();
  run(sub_829BDA78, kHandle, 1);
  EXPECT_EQ(hook_texts.size(), 1u);
  EXPECT_EQ(option(instance, 15), 9u);
}

TEST_F(PlaybackControlTest, PauseOnTwiceThenOffTwice) {
  const uint32_t instance = live(2);
  // Each switch that reaches the player keeps the state asked for in its
  // pause word and makes a service request: `switches` lists the pause
  // words of the calls that got there.
  std::vector<uint32_t> switches;
  const auto pause = [&](uint32_t on) {
    put_u32(instance + VDI::kPending, 0);
    run(sub_829BEC98, kHandle, on);
    if (u32(instance + VDI::kPending) == 1) switches.push_back(u32(instance + VDI::kPause));
  };
  pause(1);
  pause(1);  // already paused: the track readiness test (1 here) lets it through
  EXPECT_EQ(u8(kHandle + H::kPauseState), 1u);
  EXPECT_EQ(u32(instance + VDI::kPauseCount), 1u) << "the second one pauses again, not twice";
  pause(0);
  EXPECT_EQ(u8(kHandle + H::kPauseState), 0u);
  pause(0);  // running already: nothing
  EXPECT_EQ(switches, (std::vector<uint32_t>{1, 1, 0}));
  EXPECT_EQ(u32(instance + VDI::kPauseCount), 0u);

  // A track that is ready stops a second pause before the player.
  switches.clear();
  pause(1);
  put_u32(kHandle + H::kStreamTableBuilt, 1);
  put_u32(kHandle + H::kTrackSlot0 + AudioOutputSlot::kOpen, 1);
  put_u32(kHandle + H::kTrackSlot0 + AudioOutputSlot::kStream, 2);
  put_u32(kHandle + H::kStreamTable + H::kStreamTableEntry * 2, 1);
  pause(1);
  EXPECT_EQ(switches, (std::vector<uint32_t>{1}));
  EXPECT_EQ(last_error(), kEarlierError);
}

TEST_F(PlaybackControlTest, ARefusedPauseIsMinus310WithTheStateAskedFor) {
  // A player in state 0 (gone) fails the pause switch's check: it refuses
  // with 0xFF000142.
  live(2, 0);
  run(sub_829BEC98, kHandle, 1);
  EXPECT_EQ(recorded(0xFF000142), 1u);
  EXPECT_EQ(last_error(), -310);
  ASSERT_EQ(hook_texts.size(), 1u);
  const std::string paused = hook_texts[0];
  EXPECT_EQ(u8(kHandle + H::kPauseState), 1u) << "the byte follows the request all the same";
  run(sub_829BEC98, kHandle, 0);
  EXPECT_EQ(recorded(0xFF000142), 2u);
  ASSERT_EQ(hook_texts.size(), 2u);
  EXPECT_NE(hook_texts[1], paused) << "each state asked for has its own text";
  // A dead handle is reported and keeps its byte.
  put_u32(kHandle + H::kInUse, 0);
  run(sub_829BEC98, kHandle, 1);
  EXPECT_EQ(u8(kHandle + H::kPauseState), 0u);
  EXPECT_EQ(hook_texts.size(), 3u);
}

TEST_F(PlaybackControlTest, PlayerStopResetsTheHandleAndItsFollowOnWords) {
  for (const int32_t restarting : {0, 1}) {
    SCOPED_TRACE(restarting);
    // A ready player (state 1) stops at once: its re-initialisation has
    // nothing to rebuild.
    const uint32_t instance = live(2, 1);
    set(H::kLoopRequested, 1);
    set(H::kSourceRecorded, 1);
    set(H::kRestarting, restarting);
    set(H::kLoopSource, 1);
    set(H::kLoopPhase, 3);
    set(H::kEndMark, 500);
    set(H::kLoopCount, 4);
    set(H::kTimedDataCursor + MovieTimedDataCursor::kLastItem, 0x1234);
    set(H::kStopRequest, 1);
    run(sub_829BEAE0, kHandle);
    EXPECT_EQ(word(H::kState), 0);
    EXPECT_EQ(u32(kHandle + H::kInstance), instance) << "the player stays with the handle";
    EXPECT_EQ(word(H::kTimedDataCursor + MovieTimedDataCursor::kLastItem), 0);
    EXPECT_EQ(word(H::kStopRequest), 0);
    EXPECT_EQ(word(H::kLoopRequested), 1);
    if (restarting) {
      // A restart in progress only moves to phase 2.
      EXPECT_EQ(word(H::kLoopPhase), 2);
      EXPECT_EQ(word(H::kLoopSource), 1);
      EXPECT_EQ(word(H::kSourceRecorded), 1);
      EXPECT_EQ(word(H::kLoopCount), 4);
      EXPECT_EQ(word(H::kEndMark), 500);
    } else {
      EXPECT_EQ(word(H::kLoopPhase), 0);
      EXPECT_EQ(word(H::kLoopSource), 0);
      EXPECT_EQ(word(H::kSourceRecorded), 0);
      EXPECT_EQ(word(H::kLoopCount), 0);
      EXPECT_EQ(word(H::kEndMark), -1);
    }
    EXPECT_EQ(last_error(), kEarlierError);
  }

  // A player that does not stop: -308, and the handle keeps its player.
  const uint32_t instance = live(2, 0);  // fails the player check
  run(sub_829BEAE0, kHandle);
  EXPECT_EQ(last_error(), -308);
  EXPECT_EQ(u32(kHandle + H::kInstance), instance);
  EXPECT_EQ(word(H::kState), 0);

  // Without a player nothing happens.
  live(2);
  put_u32(kHandle + H::kInstance, 0);
  set(H::kEndMark, 500);
  run(sub_829BEAE0, kHandle);
  EXPECT_EQ(word(H::kState), 2);
  EXPECT_EQ(word(H::kEndMark), 500);
}

TEST_F(PlaybackControlTest, TheSourceDescriptorFollowsTheCurrentSource) {
  const uint32_t instance = live(2);
  // The player has no decoder nodes, so the source goes to its slot 0, an
  // attachable slot that takes the six descriptor words into its body.
  const uint32_t slot = channel_address(instance, 0);
  put_u32(slot + StreamSlot::kType, game::video_decoder::kAttachedStreamSlot);
  const auto descriptor = [&] {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 6; ++i) words.push_back(u32(slot + StreamSlot::kBody + 4 * i));
    return words;
  };
  for (uint32_t i = 0; i < 12; ++i) put_u32(kHandle + H::kFileReader + 4 * i, 0x100 + 4 * i);
  put_u32(kHandle + H::kBufferObject, 0x40310000);
  put_u32(kHandle + H::kBufferArea, 0x40320000);
  put_u32(kHandle + H::kBufferLength, 4096);
  struct Case {
    const char* name;
    uint32_t source;
    std::vector<uint32_t> words;
  };
  const Case cases[] = {
      {"memory region", 0x40310000, {1, 0x40310000, 0x40320000, 4096, 0, 0}},
      {"file reader", 0x100, {0, 0x100, 0x104, 0x108, 0x10C, 0}},
      // Any other source: the kind and words the reader start stored.
      {"reader object", 0x40330000, {0x110, 0x40330000, 0x114, 0x118, 0x11C, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(kHandle + H::kPlayReader, c.source);
    for (uint32_t i = 0; i < 6; ++i) put_u32(slot + StreamSlot::kBody + 4 * i, 0xEEEEEEEE);
    run(sub_829BF588, kHandle);
    EXPECT_EQ(descriptor(), c.words);
  }
  EXPECT_EQ(last_error(), kEarlierError);
  EXPECT_TRUE(errors.empty());
  // A slot that is not attachable refuses the source (0xFF000409).
  put_u32(slot + StreamSlot::kType, 0);
  run(sub_829BF588, kHandle);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {instance, game::video_decoder::kErrSlotNotAttachable}}));
  EXPECT_EQ(last_error(), -312);
}

TEST_F(PlaybackControlTest, FlushAndReleaseFailuresSetTheirLastErrors) {
  // A ready player (state 1): the flush asks it to present and makes a
  // service request.
  const uint32_t instance = live(2, 1);
  EXPECT_EQ(run(sub_829BEA78, kHandle), 0u);
  EXPECT_EQ(last_error(), kEarlierError);
  EXPECT_EQ(u32(instance + VDI::kRequested), 4u);
  EXPECT_EQ(u32(instance + VDI::kPending), 1u);
  // A player in state 0 (gone) refuses the flush with 0xFF000132.
  put_u32(instance + VDI::kState, 0);
  EXPECT_EQ(static_cast<int32_t>(run(sub_829BEA78, kHandle)), -307);
  EXPECT_EQ(recorded(0xFF000132), 1u);
  EXPECT_EQ(last_error(), -307);

  // The ready player closes: it leaves the registry and is in state 0.
  put_u32(instance + VDI::kState, 1);
  put_u32(module_word(MovieModuleBlock::kLastError), static_cast<uint32_t>(kEarlierError));
  run(sub_829BF730, instance);
  EXPECT_EQ(last_error(), kEarlierError);
  EXPECT_EQ(u32(kInstanceRegistry), 0u);
  EXPECT_EQ(u32(instance + VDI::kState), 0u);
  // Closed, it fails the close's check: 0xFF000131.
  run(sub_829BF730, instance);
  EXPECT_EQ(recorded(0xFF000131), 1u);
  EXPECT_EQ(last_error(), -306);
  EXPECT_EQ(hook_texts.size(), 2u);
}

TEST_F(PlaybackControlTest, StartNeedsALiveHandleAndAName) {
  // A ready player (state 1): the start's stop and decoder reset
  // re-initialise it at once.
  const uint32_t instance = live(2, 1);
  put_u32(kHandle + H::kNameBuffer, 0x40340000);
  put_u32(kHandle + H::kNameCapacity, 32);
  run(sub_829BF270, kHandle, 0);
  EXPECT_EQ(word(H::kState), 2) << "a null name changes nothing";
  EXPECT_EQ(word(H::kOpenRequest), 0);
  EXPECT_EQ(hook_texts.size(), 1u);
  put_string(0x40350000, "movie.pss");
  put_u32(kHandle + H::kInUse, 0);
  run(sub_829BF270, kHandle, 0x40350000);
  EXPECT_EQ(word(H::kState), 2);
  EXPECT_EQ(hook_texts.size(), 2u);

  // The player stays usable through the stop, as a restart needs it.
  put_u32(kHandle + H::kInUse, 1);
  set(H::kHandedOut, 3);
  run(sub_829BF270, kHandle, 0x40350000);
  EXPECT_EQ(word(H::kState), 1);
  EXPECT_EQ(word(H::kHandedOut), 0);
  EXPECT_EQ(word(H::kOpenRequest), 1);
  EXPECT_EQ(word(H::kOpenProgress), 0);
  EXPECT_EQ(word(H::kOpenFirst), 0);
  EXPECT_EQ(word(H::kOpenLast), 0xFFFFF);
  EXPECT_EQ(guest::read_cstring(base, 0x40340000, 32), "movie.pss");
  EXPECT_EQ(u32(kHandle + H::kInstance), instance);
  EXPECT_EQ(u32(instance + VDI::kState), 1u);
  EXPECT_EQ(status(), 1u) << "right after a start";
}

TEST_F(PlaybackControlTest, SoundOffSetsClockMode2AndStopsTheMovie) {
  const uint32_t instance = live(2);
  put_u32(instance + VDI::kOptions + 4 * 15, 9);
  run(sub_829BE220, kHandle);
  EXPECT_EQ(option(instance, 15), 2u);
  EXPECT_EQ(word(H::kState), 0) << "stopped";
  EXPECT_EQ(status(), 0u);
}

}  // namespace
}  // namespace velra::test
