// The sound manager's entry points to the wave player (audio device +116)
// and the wave slot pool (audio device +120): start a long wave, fade the
// player out, ask for the wave that is playing, and start a positional wave
// under its group's instance limit. Each holds the owner's lock throughout.
#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/sound_instance.h"
#include "core/engine_audio/wave_records.h"
#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;

using guest::r32;
uint32_t player_of(uint8_t* base, uint32_t device) {
  return guest::load_u32(base, device + offsetof(AudioDevice, wave_player));
}

void enter(PPCContext& ctx, uint8_t* base, uint32_t lock) {
  ctx.r3 = lock;
  RtlEnterCriticalSection(ctx, base);
}
void leave(PPCContext& ctx, uint8_t* base, uint32_t lock) {
  ctx.r3 = lock;
  RtlLeaveCriticalSection(ctx, base);
}

}  // namespace

// Start a wave request: r3 = audio device, r4 = WaveRequest. No result.
PPC_FUNC_IMPL(__imp__sub_8274CC88) {
  const uint32_t player = player_of(base, r32(ctx.r3));
  const uint32_t request = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  const uint32_t lock = player + offsetof(WavePlayer, lock);
  enter(ctx, base, lock);
  ctx.r3 = player;
  ctx.r4 = request;
  sub_8274F090(ctx, base);
  leave(ctx, base, lock);
}

// Fade the player out: r3 = audio device, r4 = fade length. Channels that
// have not started yet are stopped first; the playing ones fade.
PPC_FUNC_IMPL(__imp__sub_8274CD28) {
  const uint32_t player = player_of(base, r32(ctx.r3));
  const uint32_t frames = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  const uint32_t lock = player + offsetof(WavePlayer, lock);
  enter(ctx, base, lock);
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
  leave(ctx, base, lock);
}

// Current wave request: r3 = audio device; the request id of the steady,
// else fading-in, else fading-out channel, or -1.
PPC_FUNC_IMPL(__imp__sub_8274D628) {
  const uint32_t player = player_of(base, r32(ctx.r3));
  guest::Frame frame(ctx, base, 112);
  const uint32_t lock = player + offsetof(WavePlayer, lock);
  enter(ctx, base, lock);
  uint32_t found[3];
  for (uint32_t k = 0; k < 3; ++k) {
    ctx.r3 = player;
    ctx.r4 = kFadeSteady + k;
    sub_8274F010(ctx, base);
    found[k] = r32(ctx.r3);
  }
  uint32_t id = 0xFFFFFFFFu;
  for (const uint32_t channel : found) {
    if (channel != 0) {
      id = guest::at<WaveChannel>(base, channel).request_id;
      break;
    }
  }
  leave(ctx, base, lock);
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
  const uint32_t lock = pool + offsetof(WaveSlotPool, lock);
  const auto& r = guest::at<SlotRequest>(base, request);
  enter(ctx, base, lock);
  if (!admit_to_group(ctx, base, device, r.group_key, r.mode)) {
    leave(ctx, base, lock);
    ctx.r3 = 0xFFFFFFFFFFFFFFFFull;
    return;
  }
  ctx.r3 = pool;
  ctx.r4 = request;
  sub_827504C0(ctx, base);
  const uint32_t handle = r32(ctx.r3);
  leave(ctx, base, lock);
  ctx.r3 = static_cast<int32_t>(handle);
}
