// The wave player: start requests (held channels, the pending start, the
// releases a start makes), fade-out, stopping a channel, pause and resume,
// the playing time, and the completion of a pending start in the frames
// after the request.
#include "wave_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kPlayer = kWavePlayer;
constexpr uint32_t kRequest = 0x83450000;
constexpr uint32_t kNames = 0x83450100;

class WavePlayerTest : public WaveTest {
 protected:
  void SetUp() override {
    WaveTest::SetUp();
    ctx.r3 = kPlayer;
    sub_8274EE58(ctx, base);
    put_string(kNames, "music.xwb");
    put_string(kNames + 64, "game:\\sound\\music.xsb");
  }
  WavePlayer& player() { return guest::at<WavePlayer>(base, kPlayer); }
  WaveChannel& channel(uint32_t i) {
    return guest::at<WaveChannel>(base, wave_channel(kPlayer, i));
  }

  WaveRequest& request(uint32_t id, uint32_t key, uint32_t hold, float level = 0.5f) {
    auto& r = guest::at<WaveRequest>(base, kRequest);
    r.wave_bank_name = kNames;
    r.sound_bank_path = kNames + 64;
    r.sound_bank = 0u;
    r.id = id;
    r.bank_key = key;
    r.wave_index = 7u;
    r.start_level = level;
    r.fade_length = 20u;
    r.target_level = 0.25f;
    for (int k = 0; k < 12; ++k) r.matrix[k] = 0.1f * static_cast<float>(k);
    r.category = 2u;
    r.hold = hold;
    r.category3 = 0u;
    return r;
  }
  uint32_t start() {
    ctx.r3 = kPlayer;
    ctx.r4 = kRequest;
    sub_8274F090(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t complete() {
    ctx.r3 = kPlayer;
    sub_8274F3D0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  void call(void (*fn)(PPCContext&, uint8_t*), uint64_t r4 = 0) {
    ctx.r3 = kPlayer;
    ctx.r4 = r4;
    fn(ctx, base);
  }
  void set(uint32_t i, uint32_t active, uint32_t play, uint32_t fade, uint32_t key = 0) {
    auto& c = channel(i);
    c.active = active;
    c.play_state = play;
    c.fade_state = fade;
    c.bank_key = key;
    c.level = 0.5f;
  }
};

TEST_F(WavePlayerTest, ConstructionLeavesEveryChannelIdleAndNothingPending) {
  EXPECT_EQ(u32(kPlayer), 0x823E962Cu);
  EXPECT_EQ(player().pending, 0u);
  EXPECT_EQ(player().request.id, 0xFFFFFFFFu);
  EXPECT_EQ(player().request.start_level, kRest);
  EXPECT_EQ(player().request.matrix[11], 1.0f);
  EXPECT_EQ(player().state, 2u);
  EXPECT_EQ(player().restore_fade_state, 2u);
  EXPECT_EQ(player().resume_level, kFull);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(channel(i).vtable, 0x823E970Cu);
    EXPECT_EQ(channel(i).play_state, 1u);
    EXPECT_EQ(channel(i).request_id, 0xFFFFFFFFu);
  }
}

TEST_F(WavePlayerTest, StartParksTheRequestAndAcquiresTheBankPair) {
  const uint32_t entry = add_entry(2, 40);
  request(9, 40, 0);
  EXPECT_EQ(start(), 0u);
  EXPECT_EQ(player().pending, wave_channel(kPlayer, 0));
  EXPECT_EQ(player().pending_seen, 0u);
  EXPECT_EQ(player().request.id, 9u);
  EXPECT_EQ(player().request.matrix[3], 0.3f);
  EXPECT_EQ(channel(0).active, 1u);
  EXPECT_EQ(references(entry), 6);

  // Another id while the start is pending is refused.
  request(10, 40, 0);
  EXPECT_EQ(start(), 0x80004005u);
  EXPECT_EQ(references(entry), 6);
  // The same id while pending is refused by the start request too; applied
  // directly, it gives the pending request its levels and makes it a held start.
  request(9, 40, 0, 0.875f);
  EXPECT_EQ(start(), 0x80004005u);
  EXPECT_EQ(player().request.start_level, 0.5f);
  call(sub_8274F910, kRequest);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(player().request.start_level, 0.875f);
  EXPECT_EQ(player().request.hold, 1u);
  EXPECT_EQ(references(entry), 6);
  request(10, 40, 0);
  call(sub_8274F910, kRequest);
  EXPECT_EQ(ctx.r3, 0x80004005u);
}

TEST_F(WavePlayerTest, StartWithoutBankPairKeepsTheChannelFree) {
  // No cache entry and no streaming file: the acquire fails.
  request(9, 40, 0);
  EXPECT_EQ(start(), 0x80004005u);
  EXPECT_EQ(player().pending, 0u);
  EXPECT_EQ(channel(0).active, 0u);
}

TEST_F(WavePlayerTest, PendingStartCompletesInTheNextFrameOnceEveryBankIsPrepared) {
  const uint32_t entry = add_entry(2, 40);
  const uint32_t other = add_entry(1, 5, false);
  auto& r = request(9, 40, 0);
  r.wave_index = 0x12345u;
  ASSERT_EQ(start(), 0u);
  EXPECT_EQ(complete(), 0x80004005u);  // the frame of the request
  EXPECT_EQ(player().pending_seen, 1u);
  EXPECT_EQ(complete(), 0x80004005u);  // another registered wave bank is not prepared
  EXPECT_TRUE(prepared_index.empty());
  bank_state[wave_bank_of(other)] = 0x3;
  bank_state[wave_bank_of(entry)] = 0x1;
  EXPECT_EQ(complete(), 0x80004005u);  // its own wave bank is not prepared
  bank_state[wave_bank_of(entry)] = 0x2;
  ASSERT_EQ(complete(), 0u);

  ASSERT_EQ(prepared_index.size(), 1u);
  EXPECT_EQ(prepared_index[0], 0x2345u);
  const auto& c = channel(0);
  EXPECT_EQ(c.active, 1u);
  EXPECT_EQ(c.play_state, 3u);
  EXPECT_EQ(c.request_id, 9u);
  EXPECT_EQ(c.bank_key, 40u);
  EXPECT_EQ(c.level, 0.5f);
  EXPECT_EQ(c.target, 0.25f);
  EXPECT_EQ(c.fade_length, 20u);
  EXPECT_EQ(c.category, 2u);
  EXPECT_EQ(c.category3, 0u);
  EXPECT_EQ(c.matrix[5], 0.5f);
  EXPECT_EQ(c.prepared_wave, kWaves);
  EXPECT_NE(c.end_event, 0u);
  const uint32_t note = wave_channel(kPlayer, 0) + 120;
  EXPECT_EQ(u8(note), 3u);
  EXPECT_EQ(u32(note + 10), kWaves);
  EXPECT_EQ(u16(note + 14), 0xFFFFu);
  EXPECT_EQ(u32(note + 16), c.end_event);
  EXPECT_EQ(player().pending, 0u);
  EXPECT_EQ(player().request.id, 0xFFFFFFFFu);

  // The voice: two inputs to six outputs, both sends to the device's voice, all silent.
  const auto voice = platform::audio::Voices().find(c.voice);
  ASSERT_TRUE(voice.has_value());
  EXPECT_EQ(voice->input_channels, 2u);
  EXPECT_EQ(voice->output_channels, 6u);
  ASSERT_EQ(voice->sends.size(), 2u);
  for (const auto& send : voice->sends) {
    EXPECT_EQ(send.destination, kDeviceVoice + 16 * 11);
    ASSERT_EQ(send.map.size(), 6u);
    for (const auto& level : send.map) EXPECT_EQ(level.level, kRest);
  }
  // The wave goes into the new voice with its two source channels routed.
  ASSERT_EQ(routings.size(), 1u);
  EXPECT_EQ(routings[0].wave, kWaves);
  ASSERT_EQ(routings[0].sends.size(), 2u);
  const bool routed[2][6] = {{true, false, true, true, true, false},
                             {false, true, true, true, false, true}};
  for (uint32_t m = 0; m < 2; ++m) {
    EXPECT_EQ(routings[0].sends[m].destination, c.voice);
    ASSERT_EQ(routings[0].sends[m].map.size(), 6u);
    for (uint32_t o = 0; o < 6; ++o) {
      EXPECT_EQ(routings[0].sends[m].map[o].source, m);
      EXPECT_EQ(routings[0].sends[m].map[o].destination, o);
      EXPECT_EQ(routings[0].sends[m].map[o].level, routed[m][o] ? kFull : kRest) << m << "," << o;
    }
  }
  // A new start is accepted again.
  request(11, 40, 0);
  EXPECT_EQ(start(), 0u);
}

TEST_F(WavePlayerTest, HeldChannelTakesTheLaterStartWithoutAnotherBankReference) {
  const uint32_t entry = add_entry(2, 40);
  request(9, 40, 1);
  ASSERT_EQ(start(), 0u);
  complete();
  ASSERT_EQ(complete(), 0u);
  EXPECT_EQ(channel(0).play_state, 2u);
  // A second prepare-only request of the same id is refused.
  EXPECT_EQ(start(), 0x80004005u);
  auto& r = request(9, 40, 0, 0.375f);
  r.matrix[0] = 0.625f;
  EXPECT_EQ(start(), 0u);
  EXPECT_EQ(channel(0).play_state, 3u);
  EXPECT_EQ(channel(0).level, 0.375f);
  EXPECT_EQ(channel(0).matrix[0], 0.625f);
  EXPECT_EQ(player().pending, 0u);
  EXPECT_EQ(references(entry), 6);
}

TEST_F(WavePlayerTest, FailedPrepareDropsThePendingStart) {
  add_entry(2, 40);
  request(9, 40, 0);
  ASSERT_EQ(start(), 0u);
  prepare_result = static_cast<int32_t>(0x80004005);
  complete();
  EXPECT_EQ(complete(), 0x80004005u);
  EXPECT_EQ(channel(0).active, 0u);
  EXPECT_EQ(player().pending, 0u);
  EXPECT_EQ(player().pending_seen, 0u);
  EXPECT_EQ(player().request.id, 0xFFFFFFFFu);
}

TEST_F(WavePlayerTest, StartReleasesWaitingChannelsAndRefusesWhenAllPlay) {
  const uint32_t entry = add_entry(2, 40);
  set(0, 1, 3, 2, 40);  // start requested
  set(1, 1, 1, 1, 40);  // reserved, idle
  set(2, 1, 4, 2, 40);  // playing
  // A prepare-only request releases none of them and finds no free channel.
  request(9, 40, 1);
  EXPECT_EQ(start(), 0x80004005u);
  EXPECT_EQ(channel(0).active, 1u);
  EXPECT_EQ(references(entry), 5);
  request(9, 40, 0);
  EXPECT_EQ(start(), 0u);
  EXPECT_EQ(references(entry), 5 - 2 + 1);
  EXPECT_EQ(player().pending, wave_channel(kPlayer, 0));
  EXPECT_EQ(channel(1).active, 0u);
  EXPECT_EQ(channel(2).play_state, 4u);

  set(0, 1, 4, 2);
  set(1, 1, 4, 2);
  player().pending = 0u;
  request(12, 40, 0);
  EXPECT_EQ(start(), 0x80004005u);
}

TEST_F(WavePlayerTest, FadeOutTurnsTheFadeInRoundAndStopsTheOlderFadeOut) {
  set(0, 1, 4, 3);
  channel(0).target = 0.9f;
  set(1, 1, 4, 4);
  call(sub_8274FA68, 30);
  EXPECT_EQ(channel(0).fade_state, 4u);
  EXPECT_EQ(channel(0).target, kRest);
  EXPECT_EQ(channel(0).fade_length, 30u);
  EXPECT_EQ(channel(0).release_after_fade, 1u);
  EXPECT_EQ(channel(1).play_state, 5u);
  EXPECT_EQ(channel(1).level, kRest);

  // Only steady channels fade when there is one.
  set(0, 1, 4, 2);
  set(1, 1, 4, 3);
  call(sub_8274FA68, 12);
  EXPECT_EQ(channel(0).fade_state, 4u);
  EXPECT_EQ(channel(0).fade_length, 12u);
  EXPECT_EQ(channel(1).fade_state, 3u);
}

TEST_F(WavePlayerTest, StopDependsOnThePlayState) {
  struct Case {
    uint32_t play, play_after, fade_after, length_after;
  };
  for (const Case& k :
       {Case{1, 1, 4, 5}, Case{2, 3, 4, 5}, Case{3, 3, 4, 5}, Case{4, 5, 2, 0}, Case{6, 5, 2, 0}}) {
    set(0, 1, k.play, 2);
    channel(0).fade_length = 0u;
    channel(0).release_after_fade = 0u;
    call(sub_8274FCB8, wave_channel(kPlayer, 0));
    EXPECT_EQ(channel(0).level, kRest) << k.play;
    EXPECT_EQ(channel(0).play_state, k.play_after) << k.play;
    EXPECT_EQ(channel(0).fade_state, k.fade_after) << k.play;
    EXPECT_EQ(channel(0).fade_length, k.length_after) << k.play;
    EXPECT_EQ(channel(0).release_after_fade, k.length_after ? 1u : 0u) << k.play;
  }
  set(1, 0, 4, 2);
  call(sub_8274FCB8, wave_channel(kPlayer, 1));
  EXPECT_EQ(channel(1).play_state, 4u) << "an inactive channel is left alone";
}

TEST_F(WavePlayerTest, PauseOfASteadyChannelAndResumeRestoreItsLevel) {
  set(0, 1, 4, 2);
  channel(0).level = 0.8f;
  call(sub_8274FD80);
  EXPECT_EQ(player().state, 4u);
  EXPECT_EQ(player().resume_fade_length, 1u);
  EXPECT_EQ(player().restore_fade_state, 2u);
  EXPECT_EQ(player().resume_level, 0.8f);
  EXPECT_EQ(channel(0).fade_state, 4u);
  EXPECT_EQ(channel(0).target, kRest);
  EXPECT_EQ(channel(0).fade_length, 1u);
  EXPECT_EQ(channel(0).release_after_fade, 0u);

  // The fade-out ended: parked (as the per-frame step leaves it).
  player().state = 3u;
  channel(0).play_state = 6u;
  channel(0).fade_state = 6u;
  call(sub_827500B0);
  ASSERT_EQ(category_names.size(), 1u);
  EXPECT_EQ(category_names[0], "Music");
  ASSERT_EQ(category_pauses.size(), 1u);
  EXPECT_EQ(category_pauses[0], (std::pair<uint32_t, uint32_t>{0x1234, 0}));
  EXPECT_EQ(player().state, 5u);
  EXPECT_EQ(channel(0).play_state, 4u);
  EXPECT_EQ(channel(0).fade_state, 3u);
  EXPECT_EQ(channel(0).fade_length, 1u);
  EXPECT_EQ(channel(0).target, 0.8f);

  // Pausing again while the fade-in runs turns it round.
  call(sub_8274FD80);
  EXPECT_EQ(player().state, 4u);
  EXPECT_EQ(channel(0).fade_state, 4u);
  // And a resume before the fade-out ended turns it back, without the category.
  call(sub_827500B0);
  EXPECT_EQ(player().state, 5u);
  EXPECT_EQ(channel(0).fade_state, 3u);
  EXPECT_EQ(category_pauses.size(), 1u);
}

TEST_F(WavePlayerTest, PauseDuringAFadeInKeepsItsTargetAndLength) {
  set(0, 1, 4, 3);
  channel(0).target = 0.7f;
  channel(0).fade_length = 9u;
  set(1, 1, 4, 4);
  call(sub_8274FD80);
  EXPECT_EQ(player().restore_fade_state, 3u);
  EXPECT_EQ(player().restore_fade_length, 9u);
  EXPECT_EQ(player().resume_level, 0.7f);
  EXPECT_EQ(channel(0).fade_state, 4u);
  EXPECT_EQ(channel(1).play_state, 5u) << "the older fade-out is stopped";
}

TEST_F(WavePlayerTest, PlayingTimeCountsFromTheAudibleChannelsStart) {
  call(sub_82750220);
  EXPECT_EQ(ctx.r3, 0u);
  set(1, 1, 4, 4);
  set(2, 1, 4, 3);
  ctx.r3 = 0x83450400;
  sub_82782470(ctx, base);
  const uint64_t before = u64(0x83450400);
  channel(1).start_time = before + 1'000'000'000u;  // would give a wrapped count
  channel(2).start_time = 0u;
  call(sub_82750220);
  EXPECT_GE(ctx.r3, before) << "the fading-in channel is found before the fading-out one";
  EXPECT_LT(ctx.r3, before + 1'000'000'000u);
}

TEST_F(WavePlayerTest, SoundManagerEntryPointsReachThePlayer) {
  put_u32(kAudioDevice + 116, kPlayer);
  ctx.r3 = kAudioDevice;
  sub_8274D628(ctx, base);
  EXPECT_EQ(ctx.r3, 0xFFFFFFFFu);
  set(0, 1, 4, 3);
  channel(0).request_id = 5u;
  set(1, 1, 4, 2);
  channel(1).request_id = 6u;
  ctx.r3 = kAudioDevice;
  sub_8274D628(ctx, base);
  EXPECT_EQ(ctx.r3, 6u);

  // The fade-out stops the channels that have not started and fades the rest.
  set(0, 1, 2, 1);
  set(1, 1, 3, 1);
  set(2, 1, 4, 2);
  ctx.r3 = kAudioDevice;
  ctx.r4 = 3;
  sub_8274CD28(ctx, base);
  EXPECT_EQ(channel(0).play_state, 2u) << "a held channel is left to the fade";
  EXPECT_EQ(channel(0).fade_state, 1u);
  EXPECT_EQ(channel(1).fade_length, 5u);
  EXPECT_EQ(channel(1).fade_state, 4u);
  EXPECT_EQ(channel(2).fade_state, 4u);
  EXPECT_EQ(channel(2).fade_length, 3u);

  add_entry(2, 40);
  set(0, 0, 1, 1);
  request(9, 40, 0);
  ctx.r3 = kAudioDevice;
  ctx.r4 = kRequest;
  sub_8274CC88(ctx, base);
  EXPECT_EQ(player().pending, wave_channel(kPlayer, 0));
}

}  // namespace
}  // namespace velra::test
