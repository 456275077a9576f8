// The per-frame steps of the wave channels and wave slots: a wave the cue
// engine reports prepared is registered and started, a wave asked to stop is
// stopped, an ended wave is released with its bank pair, and the channel and
// slot fades advance; also the ramps of the five category levels. Each record
// step holds its owner's lock (player +636, pool +13712) for the whole walk.
// A failing engine call never ends the walk: the record concerned is released
// with its bank pair.
#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/voice_output_map.h"
#include "core/engine_audio/wave_records.h"
#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;
using guest::r32;

// Every channel plays from the bank pair of key1 2.
constexpr uint32_t kChannelBankKey1 = 2;

// Stack layout of the steps' frames.
constexpr uint32_t kStateWord = 80;
constexpr uint32_t kTimeout = 88;  // 64-bit zero time-out
constexpr uint32_t kReplyWord = 96;
constexpr uint32_t kStepFrame = 112;

uint32_t player_of(uint8_t* base, uint32_t device) {
  return guest::load_u32(base, device + offsetof(AudioDevice, wave_player));
}
uint32_t pool_of(uint8_t* base, uint32_t device) {
  return guest::load_u32(base, device + offsetof(AudioDevice, slot_pool));
}

// The bank pair goes back to the cache; a pair still referenced is no error.
void release_bank(PPCContext& ctx, uint8_t* base, uint32_t key1, uint32_t key2) {
  ctx.r3 = kSoundBankCachePointer(base);
  ctx.r4 = key1;
  ctx.r5 = key2;
  sub_8274CA68(ctx, base);
}

// Slot 1 of the channel or slot releases its platform resources, then the
// bank pair it held (keys read before the release resets the record).
void release_channel(PPCContext& ctx, uint8_t* base, uint32_t channel) {
  const uint32_t key2 = guest::at<WaveChannel>(base, channel).bank_key;
  guest::call_virtual(ctx, base, channel, 1);
  release_bank(ctx, base, kChannelBankKey1, key2);
}
void release_slot(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const auto& s = guest::at<WaveSlot>(base, slot);
  const uint32_t key1 = s.bank_group, key2 = s.bank_key;
  guest::call_virtual(ctx, base, slot, 1);
  release_bank(ctx, base, key1, key2);
}

bool stopping_or_stopped(uint32_t state) {
  return (state & (kPlaybackStopping | kPlaybackStopped)) != 0;
}

}  // namespace

// Start prepared channels: r3 = audio device. A channel asked to start whose
// wave is prepared is registered and started; the others fade out before it.
PPC_FUNC_IMPL(__imp__sub_8274CE10) {
  const uint32_t player = player_of(base, r32(ctx.r3));
  guest::Frame frame(ctx, base, kStepFrame);
  const uint32_t state_word = frame.local(kStateWord);
  SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t at = wave_channel(player, i);
    const uint32_t wave = guest::at<WaveChannel>(base, at).prepared_wave;
    if (guest::at<WaveChannel>(base, at).play_state != kPlayStartRequested || wave == 0) continue;
    if ((playback_state(ctx, base, wave, state_word) & kPlaybackPrepared) == 0) continue;
    const uint32_t block = at + offsetof(WaveChannel, notification);
    if (!register_notification(ctx, base, block)) {
      release_channel(ctx, base, at);
      continue;
    }
    if (!start_playback(ctx, base, wave)) {
      unregister_notification(ctx, base, block);
      release_channel(ctx, base, at);
      continue;
    }
    ctx.r3 = player;
    ctx.r4 = guest::at<WaveChannel>(base, at).fade_length.get();
    sub_8274FA68(ctx, base);
    auto& ch = guest::at<WaveChannel>(base, at);
    ch.play_state = kPlayPlaying;
    ch.fade_state = ch.fade_state == kFadeOut ? kFadeOut : kFadeIn;
    ctx.r3 = at + offsetof(WaveChannel, start_time);
    sub_82782470(ctx, base);
  }
}

// Stop channels: r3 = audio device. A channel asked to stop has its wave
// stopped unless it already stops; the release follows its end event.
PPC_FUNC_IMPL(__imp__sub_8274D008) {
  const uint32_t player = player_of(base, r32(ctx.r3));
  guest::Frame frame(ctx, base, kStepFrame);
  const uint32_t state_word = frame.local(kStateWord);
  SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
  for (uint32_t i = 0; i < 3; ++i) {
    const auto& ch = guest::at<WaveChannel>(base, wave_channel(player, i));
    const uint32_t wave = ch.prepared_wave;
    if (ch.active != 1u || wave == 0 || ch.play_state != kPlayStopRequested) continue;
    if (!stopping_or_stopped(playback_state(ctx, base, wave, state_word)))
      stop_playback(ctx, base, wave);
  }
}

// Release ended channels: r3 = audio device. A busy channel whose end event
// is signalled is released with its bank pair.
PPC_FUNC_IMPL(__imp__sub_8274D118) {
  const uint32_t player = player_of(base, r32(ctx.r3));
  guest::Frame frame(ctx, base, kStepFrame);
  const uint32_t timeout = frame.local(kTimeout);
  SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t at = wave_channel(player, i);
    const auto& ch = guest::at<WaveChannel>(base, at);
    if (ch.active != 1u || ch.prepared_wave == 0u || ch.play_state == kPlayIdle) continue;
    if (end_signalled(ctx, base, ch.end_event, timeout)) release_channel(ctx, base, at);
  }
}

// Start prepared slots: r3 = audio device. A prepared slot whose wave is
// prepared is registered and started; a new sound follows a running pause.
PPC_FUNC_IMPL(__imp__sub_8274D890) {
  const uint32_t device = r32(ctx.r3);
  const uint32_t pool = pool_of(base, device);
  guest::Frame frame(ctx, base, kStepFrame);
  const uint32_t state_word = frame.local(kStateWord);
  SectionLock locked(ctx, base, pool + offsetof(WaveSlotPool, lock));
  for (uint32_t i = 0; i < kWaveSlotCount; ++i) {
    const uint32_t at = wave_slot(pool, i);
    const uint32_t wave = guest::at<WaveSlot>(base, at).prepared_wave;
    if (guest::at<WaveSlot>(base, at).state != kSlotPrepared || wave == 0) continue;
    if ((playback_state(ctx, base, wave, state_word) & kPlaybackPrepared) == 0) continue;
    const uint32_t block = at + offsetof(WaveSlot, notification);
    if (!register_notification(ctx, base, block)) {
      release_slot(ctx, base, at);
      continue;
    }
    if (!start_playback(ctx, base, wave)) {
      unregister_notification(ctx, base, block);
      release_slot(ctx, base, at);
      continue;
    }
    guest::at<WaveSlot>(base, at).state = kSlotPlaying;
    if (guest::at<AudioDevice>(base, device).paused == 1u) {
      ctx.r3 = device;
      sub_8273B1E0(ctx, base);
    }
  }
}

// Stop and release slots: r3 = audio device. A slot asked to stop is stopped,
// unregistered and released in the same frame, unless its wave already stops.
PPC_FUNC_IMPL(__imp__sub_8274D9E0) {
  const uint32_t pool = pool_of(base, r32(ctx.r3));
  guest::Frame frame(ctx, base, kStepFrame);
  const uint32_t state_word = frame.local(kStateWord);
  SectionLock locked(ctx, base, pool + offsetof(WaveSlotPool, lock));
  for (uint32_t i = 0; i < kWaveSlotCount; ++i) {
    const uint32_t at = wave_slot(pool, i);
    const auto& s = guest::at<WaveSlot>(base, at);
    const uint32_t wave = s.prepared_wave;
    if (s.active != 1u || wave == 0 || s.state != kSlotStopRequested) continue;
    if (stopping_or_stopped(playback_state(ctx, base, wave, state_word))) continue;
    stop_playback(ctx, base, wave);
    unregister_notification(ctx, base, at + offsetof(WaveSlot, notification));
    release_slot(ctx, base, at);
  }
}

// Release ended slots: r3 = audio device. When one busy slot's end event is
// signalled, every slot whose wave stops or has stopped is released.
PPC_FUNC_IMPL(__imp__sub_8274DB08) {
  const uint32_t pool = pool_of(base, r32(ctx.r3));
  guest::Frame frame(ctx, base, kStepFrame);
  const uint32_t state_word = frame.local(kStateWord);
  const uint32_t timeout = frame.local(kTimeout);
  SectionLock locked(ctx, base, pool + offsetof(WaveSlotPool, lock));
  for (uint32_t i = 0; i < kWaveSlotCount; ++i) {
    const auto& s = guest::at<WaveSlot>(base, wave_slot(pool, i));
    if (s.active != 1u || s.prepared_wave == 0u || s.state == kSlotIdle) continue;
    if (!end_signalled(ctx, base, s.end_event, timeout)) continue;
    for (uint32_t j = 0; j < kWaveSlotCount; ++j) {
      const uint32_t at = wave_slot(pool, j);
      const uint32_t wave = guest::at<WaveSlot>(base, at).prepared_wave;
      if (wave == 0) continue;
      if (stopping_or_stopped(playback_state(ctx, base, wave, state_word)))
        release_slot(ctx, base, at);
    }
  }
}

// Channel fade step: r3 = audio device. Each busy channel's fade advances one
// frame under the player's pause record; a pause or resume that completes on
// a channel sets the player state.
PPC_FUNC_IMPL(__imp__sub_8274D230) {
  const uint32_t player = player_of(base, r32(ctx.r3));
  guest::Frame frame(ctx, base, kStepFrame);
  const uint32_t reply = frame.local(kReplyWord);
  SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
  const uint32_t record = player + offsetof(WavePlayer, state);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t at = wave_channel(player, i);
    const auto& ch = guest::at<WaveChannel>(base, at);
    if (ch.active != 1u || ch.prepared_wave == 0u || ch.play_state == kPlayIdle) continue;
    guest::store_u32(base, reply, 1);
    ctx.r3 = at;
    ctx.r4 = guest::load_u64(base, record);
    ctx.r5 = guest::load_u64(base, record + 8);
    ctx.r6 = static_cast<uint64_t>(guest::load_u32(base, record + 16)) << 32;
    ctx.r7 = reply;
    sub_82755658(ctx, base);
    const uint32_t result = guest::load_u32(base, reply);
    if (result != 1) guest::store_u32(base, record, result);
  }
}

// Slot fades: r3 = audio device. A playing slot's level moves one frame
// towards its target; a slot whose fade is over and that is to stop then is
// asked to stop.
PPC_FUNC_IMPL(__imp__sub_8274DC38) {
  const uint32_t pool = pool_of(base, r32(ctx.r3));
  guest::Frame frame(ctx, base, kStepFrame);
  SectionLock locked(ctx, base, pool + offsetof(WaveSlotPool, lock));
  for (uint32_t i = 0; i < kWaveSlotCount; ++i) {
    auto& s = guest::at<WaveSlot>(base, wave_slot(pool, i));
    if (s.active != 1u) continue;
    auto n = static_cast<int32_t>(s.fade_frames.get());
    if (s.prepared_wave != 0u && s.state == kSlotPlaying && n != 0) {
      n = fade_frame(s.level, s.target, n);
      s.fade_frames = static_cast<uint32_t>(n);
    }
    if (n == 0 && s.stop_when_faded == 1u) s.state = kSlotStopRequested;
  }
}

// Category level ramps: r3 = the five category level records. A ramp steps
// down by its step each frame, lands on its target when its count is 0 and
// then stays idle (-1).
PPC_FUNC_IMPL(__imp__sub_8274C3F8) {
  const uint32_t table = r32(ctx.r3);
  for (uint32_t k = 0; k < 5; ++k) {
    auto& c = guest::at<CategoryLevel>(base, table + sizeof(CategoryLevel) * k);
    const int32_t left = c.frames_left;
    if (left > 0) {
      c.current = c.current - c.step;
      c.frames_left = left - 1;
    } else if (left == 0) {
      c.current = c.target.get();
      c.frames_left = -1;
    }
  }
}
