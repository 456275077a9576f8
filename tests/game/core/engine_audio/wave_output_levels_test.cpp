// Output levels of the wave channels (fixed matrix scaled by level and
// category levels) and of the wave slots (positional calculators, direct and
// effect-send volumes, listener and parameter copies).
#include "playback_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kPlayer = kWavePlayer;
constexpr uint32_t kPool = kWaveSlotPool;
constexpr uint32_t kSlotClass = 0x823E9718;
constexpr uint32_t kSlotUpdate = kPlaybackTestFakes;
constexpr uint32_t kZ = 0x8228B9B0;
constexpr uint32_t kT1 = 0x820643E0, kT2 = 0x820643F8;
constexpr uint32_t kShareSource = 0x834D0000;
constexpr float kZValue = 2.0f;

using Volumes = std::array<float, 6>;

class WaveOutputLevelsTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    put_f32(kZ, kZValue);
    put_u32(kAudioDevice + 116, kPlayer);
    ctx.r3 = kPlayer;
    sub_8274EE58(ctx, base);
    set_up_pool(kSlotClass);
    put_u32(kSlotClass + 8, kSlotUpdate);
    fake(kSlotUpdate, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           updates.push_back({static_cast<uint32_t>(c.r3), c.f1});
         }));
    for (uint32_t j = 0; j < 6; ++j) {
      put_f32(kT1 + 4 * j, 0.5f * static_cast<float>(j + 1));
      put_f32(kT2 + 4 * j, 0.25f * static_cast<float>(j + 1));
    }
    guest::at<AudioDevice>(base, kAudioDevice).effect_ready = 1u;
    // Listener record 1 of the device: distinct values so that copies show.
    for (uint32_t k = 0; k < 13; ++k)
      put_f32(kAudioDevice + 128 + 52 + 4 * k, 1.0f + static_cast<float>(k));
  }
  WaveChannel& channel(uint32_t i) {
    return guest::at<WaveChannel>(base, wave_channel(kPlayer, i));
  }
  WaveSlot& slot(uint32_t i) { return guest::at<WaveSlot>(base, wave_slot(kPool, i)); }

  // A busy slot at level 0.5 in categories 1 and 2, share 0.25 inline,
  // listener record 1, with its two voices.
  WaveSlot& busy_slot(uint32_t i, uint32_t layout) {
    auto& s = slot(i);
    s.active = 1u;
    s.state = kSlotPlaying;
    s.prepared_wave = play_object();
    s.source_layout = layout;
    s.level = 0.5f;
    s.category_a = 1u;
    s.category_b = 2u;
    s.send_share_source = 0u;
    s.send_share = 0.25f;
    s.listener = 1u;
    guest::store_u32(base, wave_slot(kPool, i) + 520, 0);
    for (int k = 0; k < 12; ++k) s.weights[k] = k % 2 == 0 ? 1.0f : 2.0f;
    for (uint32_t k = 0; k < 4; ++k)
      put_f32(wave_slot(kPool, i) + 1152 + 40 + 16 * k, 3.0f + static_cast<float>(k));
    s.direct_voice = voice();
    s.send_voice = voice();
    set_category(1, 0.5f);
    set_category(2, 0.25f);
    return s;
  }
  void pass(double elapsed = 0.016) {
    ctx.r3 = kAudioDevice;
    ctx.f1 = elapsed;
    sub_8274E1F8(ctx, base);
  }
  uint32_t counter(uint32_t i) { return u32(wave_slot(kPool, i) + 592); }

  std::vector<std::pair<uint32_t, double>> updates;
};

TEST_F(WaveOutputLevelsTest, ChannelMatrixTakesLevelCategoriesAndTheCrossSideFactor) {
  auto& ch = channel(0);
  ch.active = 1u;
  ch.play_state = kPlayPlaying;
  ch.prepared_wave = play_object();
  ch.voice = voice();
  ch.level = 0.5f;
  ch.category = 2u;
  ch.category3 = 1u;
  set_category(2, 0.5f);
  set_category(3, 0.25f);
  for (int k = 0; k < 12; ++k) ch.matrix[k] = 1.0f + static_cast<float>(k);
  ctx.r3 = kAudioDevice;
  sub_8274D350(ctx, base);

  const float g = 0.5f * 0.5f * 0.25f;
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(maps[0].voice, ch.voice);
  ASSERT_EQ(maps[0].sources.size(), 2u);
  EXPECT_EQ(maps[0].sources[0].first, 0);
  EXPECT_EQ(maps[0].sources[1].first, 1);
  EXPECT_EQ(maps[0].sources[0].second,
            (Volumes{1 * g, 2 * g * kRest, 3 * g, 4 * g, 5 * g, 6 * g * kRest}));
  EXPECT_EQ(maps[0].sources[1].second,
            (Volumes{7 * g * kRest, 8 * g, 9 * g, 10 * g, 11 * g * kRest, 12 * g}));
  EXPECT_EQ(ch.frames_played, 1u);
}

TEST_F(WaveOutputLevelsTest, ChannelGetsLevelsInEveryStateButIdleAndCountsOnlyWhilePlaying) {
  struct Case {
    uint32_t play_state;
    bool levelled;
    uint32_t frames;
  };
  for (const Case& c : {Case{kPlayIdle, false, 0}, Case{kPlayHeld, true, 0},
                        Case{kPlayStartRequested, true, 0}, Case{kPlayPlaying, true, 1},
                        Case{kPlayStopRequested, true, 0}, Case{kPlayPaused, true, 0}}) {
    SCOPED_TRACE(c.play_state);
    maps.clear();
    auto& ch = channel(1);
    ch.active = 1u;
    ch.play_state = c.play_state;
    ch.prepared_wave = play_object();
    ch.voice = voice();
    ch.frames_played = 0u;
    ctx.r3 = kAudioDevice;
    sub_8274D350(ctx, base);
    EXPECT_EQ(maps.size(), c.levelled ? 1u : 0u);
    EXPECT_EQ(ch.frames_played, c.frames);
  }
  // Not active, or without a prepared wave: nothing; and no channel past the third.
  maps.clear();
  channel(1).active = 0u;
  channel(2).active = 1u;
  channel(2).play_state = kPlayPlaying;
  const std::vector<uint32_t> past = fill_past_the_channels();
  ctx.r3 = kAudioDevice;
  sub_8274D350(ctx, base);
  EXPECT_TRUE(maps.empty());
  EXPECT_EQ(past_the_channels(), past);
  leave_player_lock();
}

TEST_F(WaveOutputLevelsTest, MonoSlotSplitsTheCalculatorsFactorsIntoDirectAndSend) {
  auto& s = busy_slot(3, 0);
  pass(0.02);
  const float g = 0.5f * 0.25f * 0.5f, c = 0.25f;
  const float direct_share = kFull - c;
  Volumes direct{}, send{};
  for (int j = 0; j < 6; ++j) {
    const float w = j % 2 == 0 ? 1.0f : 2.0f;
    direct[j] = direct_share * direct_factors[0][j] * w * g;
    send[j] = send_factors[0][j] * c * w * g;
  }
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[0].voice, s.direct_voice);
  EXPECT_EQ(maps[1].voice, s.send_voice);
  ASSERT_EQ(maps[0].sources.size(), 1u);
  EXPECT_EQ(maps[0].sources[0].second, direct);
  EXPECT_EQ(maps[1].sources[0].second, send);
  ASSERT_EQ(calculator_calls.size(), 1u);
  EXPECT_FALSE(calculator_calls[0].stereo);
  for (uint32_t k = 0; k < 13; ++k)
    EXPECT_EQ(calculator_calls[0].prefill[k], std::bit_cast<uint32_t>(kRest));
  EXPECT_EQ(counter(3), 1u);
  EXPECT_EQ(updates, (std::vector<std::pair<uint32_t, double>>{{wave_slot(kPool, 3), 0.02}}));
}

TEST_F(WaveOutputLevelsTest, CopiesAreScaledOnZAndTheDefaultListenerKeepsTheVelocity) {
  busy_slot(0, 0);
  pass();
  busy_slot(0, 0);
  guest::store_u32(base, wave_slot(kPool, 0) + 520, 1);
  pass();
  ASSERT_EQ(calculator_calls.size(), 2u);
  // The device's listener record 1 holds 1..13.
  const std::array<float, 13> own{
      1, 2, 3 * kZValue, 4, 5, 6 * kZValue, 7, 8, 9 * kZValue, 10, 11, 12 * kZValue, 13 * kZValue};
  EXPECT_EQ(calculator_calls[0].listener, own);
  const std::array<float, 13> fallback{
      kRest,          kRest, kFull * kZValue, kRest, kFull, kRest * kZValue,
      kRest,          kRest, kRest * kZValue, 10,    11,    12 * kZValue,
      kRest * kZValue};
  EXPECT_EQ(calculator_calls[1].listener, fallback);
  for (const auto& call : calculator_calls) {
    EXPECT_EQ(call.params_z,
              (std::array<float, 4>{3 * kZValue, 4 * kZValue, 5 * kZValue, 6 * kZValue}));
  }
  EXPECT_EQ(f32(wave_slot(kPool, 0) + 1152 + 40), 3.0f) << "the slot's own block is left alone";
}

TEST_F(WaveOutputLevelsTest, SendShareAndEffectVoiceBoundTheTwoParts) {
  struct Case {
    const char* name;
    float share;
    bool from_source;
    uint32_t effect_ready;
    bool direct_zero, send_zero, send_rest;
  };
  const Case cases[] = {{"whole share to the send", kFull, false, 1, true, false, false},
                        {"no share", 0.0f, true, 1, false, true, false},
                        {"no effect voice", 0.25f, false, 0, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    maps.clear();
    auto& s = busy_slot(1, 0);
    guest::at<AudioDevice>(base, kAudioDevice).effect_ready = c.effect_ready;
    if (c.from_source) {
      put_f32(kShareSource, c.share);
      s.send_share_source = kShareSource;
      s.send_share = 0.5f;
    } else {
      s.send_share = c.share;
    }
    pass();
    ASSERT_EQ(maps.size(), 2u);
    for (int j = 0; j < 6; ++j) {
      const float direct = maps[0].sources[0].second[j], send = maps[1].sources[0].second[j];
      EXPECT_EQ(direct == 0.0f, c.direct_zero);
      if (c.send_zero) {
        EXPECT_EQ(send, 0.0f);
      }
      if (c.send_rest) {
        EXPECT_EQ(send, kRest);
      }
    }
  }
}

TEST_F(WaveOutputLevelsTest, LayoutOneAdvancesButReceivesNoVolumes) {
  busy_slot(2, 1);
  pass();
  pass();
  EXPECT_TRUE(maps.empty());
  EXPECT_TRUE(calculator_calls.empty());
  EXPECT_EQ(counter(2), 2u);
  EXPECT_EQ(updates.size(), 2u);
  // Idle, inactive or without a wave: not even the counter moves.
  slot(2).state = kSlotIdle;
  slot(4).active = 1u;
  slot(4).state = kSlotPlaying;
  pass();
  EXPECT_EQ(counter(2), 2u);
  EXPECT_EQ(counter(4), 0u);
  EXPECT_EQ(updates.size(), 2u);
}

TEST_F(WaveOutputLevelsTest, StereoSlotUsesBothRecordsTheCrossSideFactorAndTheSendTables) {
  auto& s = busy_slot(5, 2);
  pass();
  const float g = 0.5f * 0.25f * 0.5f, c = 0.25f;
  Volumes direct[2], send[2];
  constexpr bool kFar[2][6] = {{false, true, false, false, false, true},
                               {true, false, false, false, true, false}};
  for (int src = 0; src < 2; ++src) {
    for (int j = 0; j < 6; ++j) {
      const float w = (6 * src + j) % 2 == 0 ? 1.0f : 2.0f;
      const float t =
          src == 0 ? 0.5f * static_cast<float>(j + 1) : 0.25f * static_cast<float>(j + 1);
      direct[src][j] = (kFull - c) * direct_factors[src][j] * w * g * (kFar[src][j] ? kRest : 1.0f);
      send[src][j] = t * (send_factors[src][j] * c) * w * g;
    }
  }
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[0].voice, s.direct_voice);
  ASSERT_EQ(maps[0].sources.size(), 2u);
  ASSERT_EQ(maps[1].sources.size(), 2u);
  for (int src = 0; src < 2; ++src) {
    EXPECT_EQ(maps[0].sources[src].first, src);
    EXPECT_EQ(maps[0].sources[src].second, direct[src]);
    EXPECT_EQ(maps[1].sources[src].second, send[src]);
  }
  ASSERT_EQ(calculator_calls.size(), 1u);
  EXPECT_TRUE(calculator_calls[0].stereo);
  const auto& prefill = calculator_calls[0].prefill;
  for (uint32_t k = 0; k < 12; ++k) {
    EXPECT_EQ(prefill[k], std::bit_cast<uint32_t>(kRest));
    EXPECT_EQ(prefill[13 + k], std::bit_cast<uint32_t>(kRest));
  }
  EXPECT_EQ(prefill[12], 0u);
  EXPECT_EQ(prefill[25], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace velra::test
