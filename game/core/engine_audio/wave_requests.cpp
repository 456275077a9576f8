// The sound manager's entry points to the wave player (audio device +116)
// and the wave slot pool (audio device +120): start a long wave, fade the
// player out, ask for the wave that is playing, and start a positional wave
// under its group's instance limit. Each holds the owner's lock throughout.
#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/sound_instance.h"
#include "core/engine_audio/wave_records.h"
#include "ppc/records/section_lock.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;

using guest::r32;
using guest::SectionLock;

uint32_t player_of(uint8_t* base, uint32_t device) {
  return guest::load_u32(base, device + offsetof(AudioDevice, wave_player));
}

}  // namespace

// Start a wave request: r3 = audio device, r4 = WaveRequest. No result.
PPC_FUNC_IMPL(__imp__sub_8274CC88) {
  const uint32_t player = player_of(base, r32(ctx.r3));
  const uint32_t request = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
  ctx.r3 = player;
  ctx.r4 = request;
  sub_8274F090(ctx, base);
}

// Fade the player out: r3 = audio device, r4 = fade length. Channels that
// have not started yet are stopped first; the playing ones fade.
PPC_FUNC_IMPL(__imp__sub_8274CD28) {
  const uint32_t player = player_of(base, r32(ctx.r3));
  const uint32_t frames = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
  for (uint32_t i = 0; i < 3; ++i) {
    const auto& c = guest::at<WaveChannel>(base, wave_channel(player, i));
    if (c.active == 1u && (c.play_state == kPlayIdle || c.play_state == kPlayStartRequested)) {
      ctx.r3 = player;
      ctx.r4 = wave_channel(player, i);
      sub_8274FCB8(ctx, base);
    }
  }
  ctx.r3 = player;
  ctx.r4 = frames;
  sub_8274FA68(ctx, base);
}

// Current wave request: r3 = audio device; the request id of the steady,
// else fading-in, else fading-out channel, or -1.
PPC_FUNC_IMPL(__imp__sub_8274D628) {
  const uint32_t player = player_of(base, r32(ctx.r3));
  guest::Frame frame(ctx, base, 112);
  uint32_t id = 0xFFFFFFFFu;
  {
    SectionLock locked(ctx, base, player + offsetof(WavePlayer, lock));
    uint32_t found[3];
    for (uint32_t k = 0; k < 3; ++k) {
      ctx.r3 = player;
      ctx.r4 = kFadeSteady + k;
      sub_8274F010(ctx, base);
      found[k] = r32(ctx.r3);
    }
    for (const uint32_t channel : found) {
      if (channel != 0) {
        id = guest::at<WaveChannel>(base, channel).request_id;
        break;
      }
    }
  }
  ctx.r3 = id;
}

// Start a slot request: r3 = audio device, r4 = SlotRequest. The handle of
// the started slot, or -1. A group with a limit of two or more refuses when
// it is full (or, with replacement, makes room); a limit of one makes the
// group exclusive.
PPC_FUNC_IMPL(__imp__sub_8274D730) {
  const uint32_t device = r32(ctx.r3);
  const uint32_t request = r32(ctx.r4);
  guest::Frame frame(ctx, base, 128);
  const uint32_t pool = guest::load_u32(base, device + offsetof(AudioDevice, slot_pool));
  const auto& r = guest::at<SlotRequest>(base, request);
  const int32_t handle = [&]() -> int32_t {
    SectionLock locked(ctx, base, pool + offsetof(WaveSlotPool, lock));
    if (!admit_to_group(ctx, base, device, r.group_key, r.mode)) return -1;
    ctx.r3 = pool;
    ctx.r4 = request;
    sub_827504C0(ctx, base);
    return static_cast<int32_t>(r32(ctx.r3));
  }();
  ctx.r3 = handle;
}
