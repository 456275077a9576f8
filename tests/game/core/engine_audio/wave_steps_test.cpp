// The per-frame steps of the wave channels and slots: starting prepared
// waves, stopping, releasing ended ones with their bank pairs, the channel
// fades under the player's pause record, the slot fades and the category
// level ramps.
#include "playback_test.h"

namespace velra::test {
namespace {

// Runs the per-frame steps one at a time on channels and slots put directly into a chosen state,
// without going through a start request. Each test sets up records with busy_channel() or
// busy_slot(), calls step() with the device, and compares the records with the lists the fakes
// keep: waves started and stopped, notifications registered and unregistered, records released,
// categories paused. The steps share state through the records, since one leaves a stop request or
// an ended wave that another picks up. The reference count of a record's bank pair shows whether
// it was given back: 5 while held, 4 after release.
constexpr uint32_t kPlayer = kWavePlayer;
constexpr uint32_t kPool = kWaveSlotPool;
constexpr uint32_t kChannelClass = 0x823E970C;
constexpr uint32_t kSlotClass = 0x823E9718;
// The two fakes need different addresses, as each is registered by the address its class table
// holds.
constexpr uint32_t kChannelRelease = kPlaybackTestFakes, kSlotRelease = kChannelRelease + 4;

class WaveStepsTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    put_u32(kAudioDevice + 116, kPlayer);
    ctx.r3 = kPlayer;
    sub_8274EE58(ctx, base);
    put_u32(kChannelClass + 4, kChannelRelease);
    fake(kChannelRelease,
         std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           const auto at = static_cast<uint32_t>(c.r3);
           released.push_back(at);
           auto& ch = guest::at<WaveChannel>(b, at);
           ch.active = 0u;
           ch.play_state = kPlayIdle;
           ch.prepared_wave = 0u;
           // The fake wipes the bank key, so a step that looked up the pair only after this call
           // would miss its cache entry. The slot fake below does the same.
           ch.bank_key = 0xFFFFFFFFu;
         }));
    set_up_pool(kSlotClass);
    put_u32(kSlotClass + 4, kSlotRelease);
    fake(kSlotRelease,
         std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           const auto at = static_cast<uint32_t>(c.r3);
           released.push_back(at);
           auto& s = guest::at<WaveSlot>(b, at);
           s.active = 0u;
           s.state = kSlotIdle;
           s.prepared_wave = 0u;
           s.bank_group = 1u;
           s.bank_key = 0xFFFFFFFFu;
         }));
  }
  WaveChannel& channel(uint32_t i) {
    return guest::at<WaveChannel>(base, wave_channel(kPlayer, i));
  }
  WaveSlot& slot(uint32_t i) { return guest::at<WaveSlot>(base, wave_slot(kPool, i)); }
  WavePlayer& player() { return guest::at<WavePlayer>(base, kPlayer); }

  // An active channel with a wave in the given state bits and its own bank
  // pair (2, key2); returns the pair's cache entry.
  uint32_t busy_channel(uint32_t i, uint32_t play, uint32_t fade, uint32_t wave_state,
                        bool ended = false, uint32_t key2 = 0) {
    auto& ch = channel(i);
    ch.active = 1u;
    ch.play_state = play;
    ch.fade_state = fade;
    ch.prepared_wave = play_object(wave_state);
    ch.end_event = event(ended);
    ch.bank_key = key2 ? key2 : 40 + i;
    return add_entry(2, ch.bank_key);
  }
  // An active slot with a wave in the given state bits and its own bank pair
  // (3, key2); returns the pair's cache entry.
  uint32_t busy_slot(uint32_t i, uint32_t state, uint32_t wave_state, bool ended = false,
                     uint32_t key2 = 0) {
    auto& s = slot(i);
    s.active = 1u;
    s.state = state;
    s.prepared_wave = play_object(wave_state);
    s.end_event = event(ended);
    s.bank_group = 3u;
    s.bank_key = key2 ? key2 : 50 + i;
    return add_entry(3, s.bank_key);
  }
  // The steps receive just the device and reach the player through its word at +116, set in SetUp.
  void step(void (*fn)(PPCContext&, uint8_t*)) {
    ctx.r3 = kAudioDevice;
    fn(ctx, base);
  }

  std::vector<uint32_t> released;
};

TEST_F(WaveStepsTest, ChannelStartWaitsForThePreparedWaveAndFadesTheOthersOut) {
  // 0x2 is a wave still preparing and 0x4 a prepared one; the same channel is stepped in both
  // states.
  busy_channel(0, kPlayStartRequested, kFadeNone, 0x2);
  channel(0).fade_length = 12u;
  busy_channel(1, kPlayPlaying, kFadeSteady, 0x4);
  step(sub_8274CE10);
  EXPECT_EQ(channel(0).play_state, kPlayStartRequested)
      << "still preparing: tried again next frame";
  EXPECT_TRUE(registered.empty());
  EXPECT_TRUE(starts.empty());

  play_state[channel(0).prepared_wave] = 0x4;
  step(sub_8274CE10);
  // The notification registered is the record inside the channel at +120; for slots it is at
  // +1128.
  EXPECT_EQ(registered, std::vector<uint32_t>{wave_channel(kPlayer, 0) + 120});
  EXPECT_EQ(starts, std::vector<uint32_t>{channel(0).prepared_wave});
  EXPECT_EQ(channel(0).play_state, kPlayPlaying);
  EXPECT_EQ(channel(0).fade_state, kFadeIn);
  EXPECT_NE(channel(0).start_time, 0u);
  EXPECT_EQ(channel(1).fade_state, kFadeOut)
      << "the steady channel fades out over the new one's length";
  EXPECT_EQ(channel(1).fade_length, 12u);
  EXPECT_TRUE(released.empty());
}

TEST_F(WaveStepsTest, ChannelThatIsFadingOutWhenItStartsKeepsFadingOut) {
  // The same start as above except for the fade state: a fade-out already asked for is not turned
  // into a fade-in.
  busy_channel(0, kPlayStartRequested, kFadeOut, 0x4);
  step(sub_8274CE10);
  EXPECT_EQ(channel(0).play_state, kPlayPlaying);
  EXPECT_EQ(channel(0).fade_state, kFadeOut);
}

TEST_F(WaveStepsTest, FailedChannelAndSlotStartsReleaseTheRecordAndItsBankPair) {
  struct Case {
    int32_t register_result, start_result;
    bool unregisters;
  };
  uint32_t key2 = 100;
  // In the first case registering fails, so there is nothing to take back. In the second it
  // succeeds and the start fails, so the notification must be unregistered before the record is
  // reused. Both cases release the record and its pair.
  for (const Case& c : {Case{-1, 0, false}, Case{0, -5, true}}) {
    SCOPED_TRACE(c.register_result);
    released.clear();
    unregistered.clear();
    register_result = c.register_result;
    start_result = c.start_result;
    const uint32_t channel_entry =
        busy_channel(2, kPlayStartRequested, kFadeNone, 0x4, false, ++key2);
    const uint32_t slot_entry = busy_slot(5, kSlotPrepared, 0x4, false, ++key2);
    step(sub_8274CE10);
    step(sub_8274D890);
    EXPECT_EQ(released, (std::vector<uint32_t>{wave_channel(kPlayer, 2), wave_slot(kPool, 5)}));
    EXPECT_EQ(references(channel_entry), 4);
    EXPECT_EQ(references(slot_entry), 4);
    if (c.unregisters) {
      EXPECT_EQ(unregistered, (std::vector<uint32_t>{wave_channel(kPlayer, 2) + 120,
                                                     wave_slot(kPool, 5) + 1128}));
    } else {
      EXPECT_TRUE(unregistered.empty());
    }
  }
}

TEST_F(WaveStepsTest, ChannelStopAsksOnlyWavesThatAreNotStoppingAndReleasesNothing) {
  // The bits cover a wave still running (0x0), one stopping (0x10) and one stopped (0x20). Just
  // the first is asked to stop, and the channel stays in its stop request because releasing is
  // left to the step for ended channels.
  busy_channel(0, kPlayStopRequested, kFadeSteady, 0x0);
  busy_channel(1, kPlayStopRequested, kFadeSteady, 0x10);
  busy_channel(2, kPlayStopRequested, kFadeSteady, 0x20);
  step(sub_8274D008);
  EXPECT_EQ(stops, std::vector<uint32_t>{channel(0).prepared_wave});
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(channel(0).play_state, kPlayStopRequested);
  EXPECT_TRUE(unregistered.empty());
}

TEST_F(WaveStepsTest, EndedChannelIsReleasedWithItsBankPair) {
  const uint32_t ended = busy_channel(0, kPlayPlaying, kFadeSteady, 0x20, true);
  const uint32_t running = busy_channel(1, kPlayPlaying, kFadeSteady, 0x0, false);
  // An idle channel is passed over even though its wave has stopped and its event is signalled.
  busy_channel(2, kPlayIdle, kFadeSteady, 0x20, true);
  step(sub_8274D118);
  EXPECT_EQ(released, std::vector<uint32_t>{wave_channel(kPlayer, 0)});
  EXPECT_EQ(references(ended), 4);
  EXPECT_EQ(references(running), 5);
}

TEST_F(WaveStepsTest, StartedSlotFollowsARunningPause) {
  busy_slot(0, kSlotPrepared, 0x2);
  busy_slot(1, kSlotPrepared, 0x4);
  step(sub_8274D890);
  EXPECT_EQ(slot(0).state, kSlotPrepared);
  EXPECT_EQ(slot(1).state, kSlotPlaying);
  EXPECT_EQ(registered, std::vector<uint32_t>{wave_slot(kPool, 1) + 1128});
  EXPECT_TRUE(category_pauses.empty());

  // A slot started during a pause would play on by itself, so the step pauses the categories again
  // after starting it.
  guest::at<AudioDevice>(base, kAudioDevice).paused = 1u;
  busy_slot(2, kSlotPrepared, 0x4);
  step(sub_8274D890);
  EXPECT_EQ(slot(2).state, kSlotPlaying);
  EXPECT_EQ(category_pauses.size(), 2u) << "both cue categories paused again";
}

TEST_F(WaveStepsTest, SlotAskedToStopIsReleasedInTheSameFrameUnlessItsWaveAlreadyStops) {
  const uint32_t stopped_entry = busy_slot(0, kSlotStopRequested, 0x0);
  const uint32_t stopping_entry = busy_slot(1, kSlotStopRequested, 0x10);
  // Read before the step, because the release clears prepared_wave.
  const uint32_t wave = slot(0).prepared_wave;
  // Unlike the channel stop, this one does the whole job in one pass: stop the wave, unregister,
  // release the slot and its pair. Slot 1, whose wave is already stopping, is left untouched.
  step(sub_8274D9E0);
  EXPECT_EQ(stops, std::vector<uint32_t>{wave});
  EXPECT_EQ(unregistered, std::vector<uint32_t>{wave_slot(kPool, 0) + 1128});
  EXPECT_EQ(released, std::vector<uint32_t>{wave_slot(kPool, 0)});
  EXPECT_EQ(references(stopped_entry), 4);
  EXPECT_EQ(references(stopping_entry), 5);
  EXPECT_EQ(slot(1).state, kSlotStopRequested);
}

TEST_F(WaveStepsTest, OneEndedSlotReleasesEverySlotWhoseWaveHasStopped) {
  const uint32_t a = busy_slot(0, kSlotPlaying, 0x20, true);
  // This slot's event is not signalled, but its wave is stopping. The signalled event of slot 0
  // starts a sweep that goes by wave state, so slot 3 goes too and slot 6, still running, stays.
  const uint32_t b = busy_slot(3, kSlotPlaying, 0x10, false);
  const uint32_t c = busy_slot(6, kSlotPlaying, 0x0, false);
  step(sub_8274DB08);
  EXPECT_EQ(released, (std::vector<uint32_t>{wave_slot(kPool, 0), wave_slot(kPool, 3)}));
  EXPECT_EQ(references(a), 4);
  EXPECT_EQ(references(b), 4);
  EXPECT_EQ(references(c), 5);

  released.clear();
  step(sub_8274DB08);
  EXPECT_TRUE(released.empty()) << "no event signalled: no sweep";
}

TEST_F(WaveStepsTest, ChannelFadeMovesAThirdOfTheWayThenHalfThenLands) {
  busy_channel(0, kPlayPlaying, kFadeIn, 0x0);
  channel(0).level = 1.0f;
  // The level falls although the state is fade-in: the movement follows the target, not the fade
  // state.
  channel(0).target = 0.0f;
  channel(0).fade_length = 3u;
  const std::vector<uint32_t> past = fill_past_the_channels();
  // Each frame adds the remaining distance divided by the frames left: 1 to 2/3 with three left,
  // to 1/3 with two, to 0 with one. The comparison is exact, so the expected values are computed
  // in float instead of written as decimals.
  const float first = 1.0f - 1.0f / 3.0f;
  const float second = first - first / 2.0f;
  std::vector<float> levels;
  for (int pass = 0; pass < 4; ++pass) {
    step(sub_8274D230);
    levels.push_back(channel(0).level);
  }
  EXPECT_EQ(levels, (std::vector<float>{first, second, 0.0f, 0.0f}));
  EXPECT_EQ(past_the_channels(), past) << "three channels only";
  leave_player_lock();
  EXPECT_EQ(channel(0).fade_state, kFadeSteady);
  EXPECT_EQ(channel(0).fade_length, 0u);
  EXPECT_EQ(player().state, kPlayerNormal);
}

TEST_F(WaveStepsTest, LastFadeFrameCompletesAPauseOrAResume) {
  // Pausing: the fading-out channel parks and the music category is paused.
  busy_channel(0, kPlayPlaying, kFadeOut, 0x0);
  // One frame left, so a single step reaches the end of the fade, where the player's pausing state
  // is settled.
  channel(0).fade_length = 1u;
  player().state = kPlayerPausing;
  step(sub_8274D230);
  EXPECT_EQ(channel(0).play_state, kPlayPaused);
  EXPECT_EQ(channel(0).fade_state, kFadeParked);
  EXPECT_EQ(player().state, kPlayerPaused);
  EXPECT_EQ(category_names, std::vector<std::string>{"Music"});
  EXPECT_EQ(category_pauses, (std::vector<std::pair<uint32_t, uint32_t>>{{0x1234, 1}}));

  // Resuming: the fading-in channel takes the follow-up fade of the record.
  channel(0).play_state = kPlayPlaying;
  channel(0).fade_state = kFadeIn;
  channel(0).level = 0.25f;
  channel(0).target = 0.5f;
  channel(0).fade_length = 1u;
  player().state = kPlayerResuming;
  player().restore_fade_state = kFadeSteady;
  player().restore_fade_length = 4u;
  player().resume_level = 0.875f;
  step(sub_8274D230);
  // The old fade lands on its target 0.5 first; then resume_level becomes the new target and the
  // recorded state and length take over, 4 frames counted down to 3 in this same step.
  EXPECT_EQ(channel(0).level, 0.5f);
  EXPECT_EQ(channel(0).target, 0.875f);
  EXPECT_EQ(channel(0).fade_state, kFadeSteady);
  EXPECT_EQ(channel(0).fade_length, 3u) << "the follow-up fade starts one frame short";
  EXPECT_EQ(player().state, kPlayerNormal);
}

TEST_F(WaveStepsTest, FadeOutEndsInAStopRequestOnlyWhenReleaseAfterFadeIsSet) {
  for (uint32_t release : {0u, 1u}) {
    // Keys 60 and 61 give each pass its own bank pair.
    busy_channel(1, kPlayPlaying, kFadeOut, 0x0, false, 60 + release);
    channel(1).fade_length = 1u;
    channel(1).release_after_fade = release;
    step(sub_8274D230);
    EXPECT_EQ(channel(1).play_state, release ? kPlayStopRequested : kPlayPlaying);
    EXPECT_EQ(player().state, kPlayerNormal);
    // Nothing left to fade: further frames change nothing.
    channel(1).play_state = kPlayPlaying;
    // Away from the target on purpose: with fade_length 0 the step does not pull the level back to
    // it.
    channel(1).level = 0.125f;
    step(sub_8274D230);
    EXPECT_EQ(channel(1).level, 0.125f);
    EXPECT_EQ(channel(1).fade_length, 0u);
  }
}

TEST_F(WaveStepsTest, SlotFadeLandsOnTheTargetAndThenAsksToStop) {
  busy_slot(0, kSlotPlaying, 0x0);
  slot(0).level = 1.0f;
  slot(0).target = 0.0f;
  slot(0).fade_frames = 3u;
  slot(0).stop_when_faded = 1u;
  busy_slot(1, kSlotPlaying, 0x0);
  slot(1).level = 0.3f;
  slot(1).target = 0.7f;
  // In float, 0.3 + (0.7 - 0.3) may miss 0.7 by rounding, so the last frame has to store the
  // target itself.
  slot(1).fade_frames = 1u;
  const float first = 1.0f - 1.0f / 3.0f;
  std::vector<float> levels;
  std::vector<uint32_t> states;
  for (int pass = 0; pass < 3; ++pass) {
    step(sub_8274DC38);
    levels.push_back(slot(0).level);
    states.push_back(slot(0).state);
  }
  EXPECT_EQ(levels, (std::vector<float>{first, first - first / 2.0f, 0.0f}));
  // The stop request comes in the frame that lands, not one later.
  EXPECT_EQ(states, (std::vector<uint32_t>{kSlotPlaying, kSlotPlaying, kSlotStopRequested}));
  EXPECT_EQ(slot(1).level, 0.7f) << "one frame lands exactly";
  EXPECT_EQ(slot(1).state, kSlotPlaying);

  // A fade that ended earlier: the stop flag set later takes effect next pass.
  slot(1).stop_when_faded = 1u;
  step(sub_8274DC38);
  EXPECT_EQ(slot(1).state, kSlotStopRequested);
  EXPECT_EQ(slot(1).level, 0.7f);
}

TEST_F(WaveStepsTest, CategoryRampsStepSnapAndIdle) {
  constexpr uint32_t kTable = 0x834C0000;
  struct Ramp {
    float current, target, step;
    int32_t frames;
  };
  // The step is subtracted, and a count of n needs n + 1 passes: n steps, then one pass at count 0
  // that snaps to the target and writes -1 for idle. The first ramp goes 1.0, 0.75, 0.5, then
  // snaps to 0.25.
  const Ramp ramps[5] = {{1.0f, 0.25f, 0.25f, 2},
                         {0.5f, 0.75f, 0.0f, 0},
                         {0.5f, 0.0f, -0.125f, 2},
                         {0.5f, 0.0f, 0.25f, -1},
                         {0.25f, 0.0f, 0.0f, 1}};
  for (uint32_t k = 0; k < 5; ++k) {
    auto& c = guest::at<CategoryLevel>(base, kTable + 16 * k);
    c.current = ramps[k].current;
    c.target = ramps[k].target;
    c.step = ramps[k].step;
    c.frames_left = ramps[k].frames;
  }
  const auto pass = [&] {
    ctx.r3 = kTable;
    sub_8274C3F8(ctx, base);
  };
  // Returns a copy, so each check reads the table as it is after the latest pass.
  const auto at = [&](uint32_t k) { return guest::at<CategoryLevel>(base, kTable + 16 * k); };
  pass();
  EXPECT_EQ(at(0).current, 0.75f);
  EXPECT_EQ(at(0).frames_left, 1);
  EXPECT_EQ(at(1).current, 0.75f) << "count 0 snaps to the target";
  EXPECT_EQ(at(1).frames_left, -1);
  EXPECT_EQ(at(2).current, 0.625f) << "a negative step raises the level";
  EXPECT_EQ(at(3).current, 0.5f) << "idle";
  EXPECT_EQ(at(3).frames_left, -1);
  pass();
  pass();
  EXPECT_EQ(at(0).current, 0.25f) << "the count ran out: snapped to the target";
  EXPECT_EQ(at(0).frames_left, -1);
  EXPECT_EQ(at(1).current, 0.75f);
  // Two steps of -0.125 raised it from 0.5 to 0.75; the third pass snapped it to 0.0, whatever the
  // direction of the steps.
  EXPECT_EQ(at(2).current, 0.0f);
  EXPECT_EQ(at(4).current, 0.0f);
  EXPECT_EQ(at(4).frames_left, -1);
}

}  // namespace
}  // namespace velra::test
