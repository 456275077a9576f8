// Where a stream handle's playback stands. The plain answer comes from the
// output's voice while it plays, from the stream once it has ended; the
// smoothed answer advances a stored base with the library's clock between
// calls and resynchronises with the output only when the two drift apart,
// so that the reported position moves evenly.
#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/handle_lock.h"
#include "sound/streaming/library_records.h"
#include "sound/streaming/stream_handles.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;

using H = StreamHandle;

int32_t load_s32(uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

int32_t ask_stream(PPCContext& ctx, uint8_t* base, PPCFunc* query, uint32_t stream) {
  ctx.r3 = stream;
  query(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

bool voice_runs(uint8_t state) { return state == kHandlePlaying || state == kHandleDraining; }

// An ended stream's length in 16-bit sample units: its frames scaled by
// 16 / bits per sample.
int32_t ended_frames(PPCContext& ctx, uint8_t* base, uint32_t stream) {
  const int32_t frames = ask_stream(ctx, base, sub_829B1E68, stream);
  const int32_t bits = ask_stream(ctx, base, sub_829B1E58, stream);
  return static_cast<int32_t>(static_cast<uint32_t>(frames) *
                              static_cast<uint32_t>(guest::divw(16, bits)));
}

// The output slot's frames played and applied rate into the words at
// position and rate; a slot without a voice leaves them as they were.
void output_position(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t position,
                     uint32_t rate) {
  ctx.r3 = guest::load_u32(base, handle + H::kOutputSlot);
  ctx.r4 = position;
  ctx.r5 = rate;
  sub_829AFD90(ctx, base);
}

float single(int32_t value) { return static_cast<float>(value); }

}  // namespace

// Plain position (r3 handle, r4 position word, r5 rate word), plus the
// handle's position offset. No lock of its own.
PPC_FUNC_IMPL(__imp__sub_829AE468) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t position = r32(ctx.r4);
  const uint32_t rate = r32(ctx.r5);
  const uint8_t state = guest::load_u8(base, handle + H::kState);
  if (voice_runs(state)) {
    output_position(ctx, base, handle, position, rate);
  } else if (state == kHandleEnded) {
    const uint32_t stream = guest::load_u32(base, handle + H::kStream);
    const int32_t frames = ended_frames(ctx, base, stream);
    guest::store_u32(base, position, static_cast<uint32_t>(frames));
    guest::store_u32(base, rate,
                     static_cast<uint32_t>(ask_stream(ctx, base, sub_829B1E48, stream)));
  } else {
    guest::store_u32(base, position, 0);
    guest::store_u32(base, rate, 1);
  }
  guest::store_u32(
      base, position,
      guest::load_u32(base, position) + guest::load_u32(base, handle + H::kPositionOffset));
}

// Smoothed position (r3 handle, r4 position word, r5 rate word) in units of
// the time base 0x83DE3A24, which is also the rate answered.
PPC_FUNC_IMPL(__imp__sub_829AE518) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t position = r32(ctx.r4);
  const uint32_t rate = r32(ctx.r5);
  if (handle == 0 || position == 0 || rate == 0) {
    ctx.r3 = kTextPositionNull;
    sub_829B05E0(ctx, base);
    return;
  }
  if (guest::load_u32(base, kSmoothingSwitch) == 0) {
    sub_829AE468(ctx, base);
    return;
  }
  guest::store_u32(base, kLastDrift, guest::load_u32(base, kDriftStart));
  const int32_t time_base = load_s32(base, kTimeBase);
  const int32_t clock = load_s32(base, kClockWord);
  const int32_t smooth_base = load_s32(base, handle + H::kSmoothBase);
  const uint8_t state = guest::load_u8(base, handle + H::kState);
  uint32_t answer = 0;
  if (voice_runs(state)) {
    answer = static_cast<uint32_t>(smooth_base);
    if (guest::load_u8(base, handle + H::kVoiceHold) == 0) {
      const uint32_t elapsed =
          static_cast<uint32_t>(clock) - guest::load_u32(base, handle + H::kSmoothClock);
      answer += elapsed * 100u;
    }
    guest::Frame stack(ctx, base, 0x70);
    const uint32_t played = stack.local(0x50);
    const uint32_t played_rate = stack.local(0x54);
    guest::store_u32(base, played, 0);
    guest::store_u32(base, played_rate, 0);
    ctx.r3 = handle;
    ctx.r4 = played;
    ctx.r5 = played_rate;
    sub_829AE468(ctx, base);
    const float output_seconds =
        single(load_s32(base, played)) / single(load_s32(base, played_rate));
    const float smooth_seconds = single(static_cast<int32_t>(answer)) / single(time_base);
    const float drift = guest::load_f32(base, kDriftScale) * (output_seconds - smooth_seconds);
    guest::store_f32(base, kLastDrift, drift);
    // A drift that is not a number compares false with both limits.
    if (drift < guest::load_f32(base, kDriftLow) || drift > guest::load_f32(base, kDriftHigh)) {
      output_position(ctx, base, handle, played, played_rate);
      const float synced =
          single(load_s32(base, played)) / single(load_s32(base, played_rate)) * single(time_base);
      guest::store_u32(base, handle + H::kSmoothBase, static_cast<uint32_t>(guest::to_s64(synced)));
      guest::store_u32(base, handle + H::kSmoothClock, static_cast<uint32_t>(clock));
    }
  } else if (state == kHandleEnded) {
    const uint32_t stream = guest::load_u32(base, handle + H::kStream);
    const int32_t frames = ended_frames(ctx, base, stream);
    const float seconds = single(frames) / single(ask_stream(ctx, base, sub_829B1E48, stream));
    const int32_t length = guest::to_s32(seconds * single(time_base));
    answer = static_cast<uint32_t>(smooth_base) + static_cast<uint32_t>(length) + 1u;
  }
  guest::store_u32(base, position, answer + guest::load_u32(base, handle + H::kPositionOffset));
  guest::store_u32(base, rate, static_cast<uint32_t>(time_base));
}

// The smoothed position inside the global lock.
PPC_FUNC_IMPL(__imp__sub_829AECB8) {
  HandleLock lock(ctx, base);
  sub_829AE518(ctx, base);
}
