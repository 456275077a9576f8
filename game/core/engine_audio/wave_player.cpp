// The wave player at 0x839803A0 (audio device +116): long waves (music and
// ambience) on three channels, so that one wave can fade out while the next
// fades in and a third waits prepared. These are the sound manager's controls:
// start (which only reserves a channel, acquires the bank pair and parks the
// request; the per-frame completion makes it ready), fade out, stop one
// channel, pause, resume and the playing time. Every field of the player and
// its channels is guarded by the player's re-entrant lock (+636).
#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/wave_records.h"
#include "platform/kernel/kernel_exports.h"
#include "ppc/records/section_lock.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;

constexpr uint32_t kRefused = 0x80004005;

using guest::r32;
using guest::SectionLock;

using guest::call_virtual;

WaveChannel& channel_at(uint8_t* base, uint32_t address) {
  return guest::at<WaveChannel>(base, address);
}

// First channel (0, 1, 2) that is active and in the given fade state, or 0.
uint32_t find_channel(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t fade_state) {
  ctx.r3 = player;
  ctx.r4 = fade_state;
  sub_8274F010(ctx, base);
  return r32(ctx.r3);
}

// Releases a channel's platform resources and its bank pair.
void release_channel(PPCContext& ctx, uint8_t* base, uint32_t channel) {
  const uint32_t key = channel_at(base, channel).bank_key;
  call_virtual(ctx, base, channel, 1);
  ctx.r3 = kSoundBankCachePointer(base);
  ctx.r4 = 2;
  ctx.r5 = key;
  sub_8274CA68(ctx, base);
}

// The fade-out of a channel towards the rest level over n frames, released at its end.
void fade_out(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t channel, uint32_t frames) {
  SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
  auto& c = channel_at(base, channel);
  c.target = guest::load_f32(base, kLevelRest);
  c.fade_length = frames;
  c.fade_state = kFadeOut;
  c.release_after_fade = 1u;
}

void stop_channel(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t channel) {
  ctx.r3 = player;
  ctx.r4 = channel;
  sub_8274FCB8(ctx, base);
}

// The pause of a channel: towards the rest level in one frame, parked at its end.
void pause_stores(WaveChannel& c, float rest) {
  c.target = rest;
  c.fade_length = 1u;
  c.release_after_fade = 0u;
}

}  // namespace

namespace velra::game::audio {

// Puts the parked request back to its empty form (id -1, hold 0, full matrix).
void reset_pending_request(uint8_t* base, uint32_t player) {
  auto& r = guest::at<WavePlayer>(base, player).request;
  const uint32_t rest = guest::load_u32(base, kLevelRest);
  r.wave_bank_name = 0u;
  r.sound_bank_path = 0u;
  r.sound_bank = 0u;
  r.id = 0xFFFFFFFFu;
  r.bank_key = 0xFFFFFFFFu;
  r.wave_index = 0u;
  guest::store_u32(
      base, player + offsetof(WavePlayer, request) + offsetof(WaveRequest, start_level), rest);
  r.fade_length = 0u;
  guest::store_u32(
      base, player + offsetof(WavePlayer, request) + offsetof(WaveRequest, target_level), rest);
  for (auto& m : r.matrix) m = 1.0f;
  r.category = 1u;
  r.hold = 0u;
  r.category3 = 1u;
}

}  // namespace velra::game::audio

using velra::game::audio::reset_pending_request;

// Constructor: r3 = the player (returned).
PPC_FUNC_IMPL(__imp__sub_8274EE58) {
  const uint32_t player = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  auto& p = guest::at<WavePlayer>(base, player);
  p.vtable = kWavePlayerClass;
  for (uint32_t i = 0; i < 3; ++i) {
    ctx.r3 = wave_channel(player, i);
    sub_827558E0(ctx, base);
  }
  p.pending = 0u;
  p.pending_seen = 0u;
  reset_pending_request(base, player);
  p.state = kPlayerNormal;
  p.resume_fade_length = 0u;
  p.restore_fade_state = kFadeSteady;
  p.restore_fade_length = 0u;
  guest::store_u32(base, player + offsetof(WavePlayer, resume_level),
                   guest::load_u32(base, kLevelFull));
  ctx.r3 = player + offsetof(WavePlayer, lock);
  RtlInitializeCriticalSection(ctx, base);
  ctx.r3 = player;
}

// Deleting destructor: r3 = the player, r4 bit 0 = free it. The lock stays.
PPC_FUNC_IMPL(__imp__sub_8274EF88) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t flags = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  for (int i = 2; i >= 0; --i) {
    auto& c = channel_at(base, wave_channel(player, static_cast<uint32_t>(i)));
    c.vtable = kWaveChannelBaseClass;
    c.member_vtable = kEngineObjectClass;
  }
  guest::store_u32(base, player, kEngineObjectClass);
  if (flags & 1) {
    ctx.r3 = player;
    sub_829EE200(ctx, base);
  }
  ctx.r3 = player;
}

// Find: r3 = player, r4 = fade state; the first active channel in that fade
// state, or 0.
PPC_FUNC_IMPL(__imp__sub_8274F010) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t fade_state = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  uint32_t found = 0;
  {
    SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
    for (uint32_t i = 0; i < 3 && found == 0; ++i) {
      const auto& c = channel_at(base, wave_channel(player, i));
      if (c.active == 1u && c.fade_state == fade_state) found = wave_channel(player, i);
    }
  }
  ctx.r3 = found;
}

// Start request: r3 = player, r4 = WaveRequest. 0, or 0x80004005 when refused.
PPC_FUNC_IMPL(__imp__sub_8274F090) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t request = r32(ctx.r4);
  guest::Frame frame(ctx, base, 640);
  const uint32_t load_request = frame.local(96);
  const uint32_t result = [&]() -> uint32_t {
    SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
    auto& p = guest::at<WavePlayer>(base, player);
    const auto& r = guest::at<WaveRequest>(base, request);
    if (p.pending != 0u) return kRefused;

    if (r.hold != 0u) {
      for (uint32_t i = 0; i < 3; ++i) {
        const auto& c = channel_at(base, wave_channel(player, i));
        if (c.active == 1u && c.play_state == kPlayHeld && c.request_id == r.id) return kRefused;
      }
      if (p.request.id == r.id) return kRefused;
    } else {
      ctx.r3 = player;
      ctx.r4 = request;
      sub_8274F910(ctx, base);
      if (r32(ctx.r3) == 0) return 0;
      p.pending_seen = 0u;
      reset_pending_request(base, player);
      for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t at = wave_channel(player, i);
        const auto& c = channel_at(base, at);
        if ((c.active != 0u && c.play_state == kPlayIdle) || c.play_state == kPlayStartRequested) {
          release_channel(ctx, base, at);
        }
      }
    }

    bool all_active = true;
    for (uint32_t i = 0; i < 3; ++i)
      all_active &= channel_at(base, wave_channel(player, i)).active == 1u;
    if (all_active) {
      for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t at = wave_channel(player, i);
        if (channel_at(base, at).active == 1u && channel_at(base, at).play_state == kPlayHeld) {
          release_channel(ctx, base, at);
        }
      }
    }

    uint32_t channel = 0;
    for (uint32_t i = 0; i < 3 && channel == 0; ++i) {
      if (channel_at(base, wave_channel(player, i)).active == 0u) channel = wave_channel(player, i);
    }
    if (channel == 0) return kRefused;
    call_virtual(ctx, base, channel, 1);

    ctx.r3 = load_request;
    ctx.r4 = 256;
    ctx.r5 = r.wave_bank_name.get();
    sub_829EEA00(ctx, base);
    ctx.r3 = load_request + 256;
    ctx.r4 = 256;
    ctx.r5 = r.sound_bank_path.get();
    sub_829EEA00(ctx, base);
    guest::store_u32(base, load_request + 512, r.sound_bank);
    guest::store_u32(base, load_request + 516, 2);
    guest::store_u32(base, load_request + 520, r.bank_key);
    ctx.r3 = kSoundBankCachePointer(base);
    ctx.r4 = load_request;
    sub_8274C780(ctx, base);
    if (static_cast<int32_t>(r32(ctx.r3)) < 0) return kRefused;

    p.pending = channel;
    p.pending_seen = 0u;
    ctx.r3 = player + offsetof(WavePlayer, request);
    ctx.r4 = request;
    ctx.r5 = sizeof(WaveRequest);
    sub_829EFE60(ctx, base);
    channel_at(base, channel).active = 1u;
    return 0;
  }();
  ctx.r3 = result;
}

// Applies a start request to a held channel with its id or to the pending
// start with its id: r3 = player, r4 = WaveRequest. 0 when applied, else
// 0x80004005.
PPC_FUNC_IMPL(__imp__sub_8274F910) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t request = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  uint32_t result = kRefused;
  {
    SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
    auto& p = guest::at<WavePlayer>(base, player);
    const auto& r = guest::at<WaveRequest>(base, request);
    for (uint32_t i = 0; i < 3; ++i) {
      auto& c = channel_at(base, wave_channel(player, i));
      if (c.active == 1u && c.play_state == kPlayHeld && c.request_id == r.id) {
        c.level = r.start_level;
        c.fade_length = r.fade_length;
        c.target = r.target_level;
        c.category = r.category;
        c.category3 = r.category3;
        for (int k = 0; k < 12; ++k) c.matrix[k] = r.matrix[k];
        c.play_state = kPlayStartRequested;
        result = 0;
        break;
      }
    }
    if (result != 0 && p.request.id == r.id) {
      p.request.start_level = r.start_level;
      p.request.fade_length = r.fade_length;
      p.request.target_level = r.target_level;
      p.request.hold = 1u;
      result = 0;
    }
  }
  ctx.r3 = result;
}

// Fade out: r3 = player, r4 = fade length. The steady channels fade out;
// without one the fading-in channels do (and an older fade-out stops at once);
// without those the fading-out channels take the new length.
PPC_FUNC_IMPL(__imp__sub_8274FA68) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t frames = r32(ctx.r4);
  guest::Frame frame(ctx, base, 128);
  SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
  const uint32_t steady = find_channel(ctx, base, player, kFadeSteady);
  const uint32_t fading_in = find_channel(ctx, base, player, kFadeIn);
  const uint32_t fading_out = find_channel(ctx, base, player, kFadeOut);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t at = wave_channel(player, i);
    const auto& c = channel_at(base, at);
    if (c.active != 1u) continue;
    if (steady != 0) {
      if (c.fade_state == kFadeSteady) fade_out(ctx, base, player, at, frames);
    } else if (fading_in != 0) {
      if (c.fade_state == kFadeIn) {
        fade_out(ctx, base, player, at, frames);
      } else if (fading_out != 0 && c.fade_state == kFadeOut) {
        stop_channel(ctx, base, player, at);
      }
    } else if (fading_out != 0 && c.fade_state == kFadeOut) {
      fade_out(ctx, base, player, at, frames);
    }
  }
}

// Stop one channel: r3 = player, r4 = channel. A channel that has not started
// playing is started silent and faded out over five frames, so that its
// resources go the way of a fade's end; a playing one is asked to stop.
PPC_FUNC_IMPL(__imp__sub_8274FCB8) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t channel = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
  auto& c = channel_at(base, channel);
  if (c.active == 1u) {
    const float rest = guest::load_f32(base, kLevelRest);
    const uint32_t state = c.play_state;
    c.level = rest;
    if (state == kPlayIdle || state == kPlayStartRequested || state == kPlayHeld) {
      if (state == kPlayHeld) c.play_state = kPlayStartRequested;
      c.release_after_fade = 1u;
      c.fade_length = 5u;
      c.target = rest;
      c.fade_state = kFadeOut;
    } else {
      c.play_state = kPlayStopRequested;
    }
  }
}

// Pause: r3 = player. The audible channel fades out over one frame without
// release; the pause record keeps what the resume restores.
PPC_FUNC_IMPL(__imp__sub_8274FD80) {
  const uint32_t player = r32(ctx.r3);
  guest::Frame frame(ctx, base, 128);
  SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
  auto& p = guest::at<WavePlayer>(base, player);
  const float rest = guest::load_f32(base, kLevelRest);
  if (p.state == kPlayerNormal) {
    const uint32_t steady = find_channel(ctx, base, player, kFadeSteady);
    const uint32_t fading_in = find_channel(ctx, base, player, kFadeIn);
    const uint32_t fading_out = find_channel(ctx, base, player, kFadeOut);
    for (uint32_t i = 0; i < 3; ++i) {
      const uint32_t at = wave_channel(player, i);
      auto& c = channel_at(base, at);
      if (c.active != 1u) continue;
      if (steady != 0) {
        if (c.fade_state != kFadeSteady) continue;
        p.state = kPlayerPausing;
        p.resume_fade_length = 1u;
        p.restore_fade_state = kFadeSteady;
        p.restore_fade_length = 0u;
        p.resume_level = c.level;
        c.fade_state = kFadeOut;
        pause_stores(c, rest);
      } else if (fading_in != 0) {
        if (c.fade_state == kFadeIn) {
          p.state = kPlayerPausing;
          p.resume_fade_length = 1u;
          p.restore_fade_state = kFadeIn;
          p.restore_fade_length = c.fade_length;
          p.resume_level = c.target;
          c.fade_state = kFadeOut;
          pause_stores(c, rest);
        } else if (fading_out != 0 && c.fade_state == kFadeOut) {
          stop_channel(ctx, base, player, at);
        }
      } else if (fading_out != 0 && c.fade_state == kFadeOut) {
        p.state = kPlayerPausing;
        p.resume_fade_length = 1u;
        p.restore_fade_state = kFadeOut;
        p.restore_fade_length = c.fade_length;
        p.resume_level = c.target;
        pause_stores(c, rest);
      }
    }
  } else if (p.state == kPlayerResuming) {
    if (find_channel(ctx, base, player, kFadeIn) != 0) {
      for (uint32_t i = 0; i < 3; ++i) {
        auto& c = channel_at(base, wave_channel(player, i));
        if (c.active != 1u || c.fade_state != kFadeIn) continue;
        c.fade_state = kFadeOut;
        pause_stores(c, rest);
      }
      p.state = kPlayerPausing;
    }
  }
}

// Resume: r3 = player. A parked player un-pauses its category and fades the
// parked channel back in; a player still pausing turns the fade-out round.
PPC_FUNC_IMPL(__imp__sub_827500B0) {
  const uint32_t player = r32(ctx.r3);
  guest::Frame frame(ctx, base, 128);
  SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
  auto& p = guest::at<WavePlayer>(base, player);
  const auto fade_back_in = [&](uint32_t from_state, bool unpark) {
    if (find_channel(ctx, base, player, from_state) == 0) return;
    for (uint32_t i = 0; i < 3; ++i) {
      auto& c = channel_at(base, wave_channel(player, i));
      if (c.active != 1u || c.fade_state != from_state) continue;
      if (unpark) c.play_state = kPlayPlaying;
      c.fade_state = kFadeIn;
      c.fade_length = p.resume_fade_length;
      c.target = p.resume_level;
      c.release_after_fade = 0u;
    }
    p.state = kPlayerResuming;
  };
  if (p.state == kPlayerPaused) {
    const uint32_t engine = kCueEngine(base);
    ctx.r4 = kWaveCategoryName;
    call_virtual(ctx, base, engine, 10);
    const uint32_t category = r32(ctx.r3);
    ctx.r4 = category;
    ctx.r5 = 0;
    call_virtual(ctx, base, engine, 13);
    fade_back_in(kFadeParked, true);
  } else if (p.state == kPlayerPausing) {
    fade_back_in(kFadeOut, false);
  }
}

// Playing time: r3 = player; ticks since the audible channel started, or 0.
PPC_FUNC_IMPL(__imp__sub_82750220) {
  const uint32_t player = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  const uint32_t counter = frame.local(80);
  uint32_t channel = 0;
  {
    SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
    channel = find_channel(ctx, base, player, kFadeSteady);
    if (channel == 0) channel = find_channel(ctx, base, player, kFadeIn);
    if (channel == 0) channel = find_channel(ctx, base, player, kFadeOut);
  }
  if (channel == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = counter;
  sub_82782470(ctx, base);
  ctx.r3 = guest::load_u64(base, counter) - channel_at(base, channel).start_time;
}
