// The library's stream handles: the server pass that services every audio
// stream, handle and output slot, and the three routines that take a handle
// down (halt, stop, release). Callers hold the global lock.
#include <algorithm>

#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/library_records.h"
#include "sound/streaming/stream_handles.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;
using velra::game::stream_layer::buffer_call;

using H = StreamHandle;

uint32_t field(uint8_t* base, uint32_t handle, uint32_t offset) {
  return guest::load_u32(base, handle + offset);
}

// Calls the pass callback whose routine is in routine_word, when set.
void pass_callback(PPCContext& ctx, uint8_t* base, uint32_t routine_word, uint32_t user_word) {
  const uint32_t routine = guest::load_u32(base, routine_word);
  if (routine == 0) return;
  ctx.r3 = guest::load_u32(base, user_word);
  guest::call_indirect(ctx, base, routine);
}

// Clears the word at offset and answers what it held.
uint32_t take_field(uint8_t* base, uint32_t handle, uint32_t offset) {
  const uint32_t value = field(base, handle, offset);
  guest::store_u32(base, handle + offset, 0);
  return value;
}

// Clears the handle's word at offset and then releases the buffer object it
// held, so that a callback reached during the release sees the handle
// without it.
void forget_object(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t offset) {
  const uint32_t object = take_field(base, handle, offset);
  if (object != 0) buffer_call(ctx, base, object, DataBufferInterface::kRelease, 0);
}

}  // namespace

// Server pass: the audio streams, every handle in use, then the output
// slots, between the pre- and post-pass callbacks. A pass reached again from
// one of its own callbacks returns at once.
PPC_FUNC_IMPL(__imp__sub_829AE7A0) {
  sub_829DEB28(ctx, base);
  if (guest::load_u32(base, kPassPhase) != kPassIdle) return;
  guest::store_u32(base, kPassPhase, kPassStarting);
  pass_callback(ctx, base, kPrePassRoutine, kPrePassUser);
  sub_829B2720(ctx, base);
  sub_829DEB28(ctx, base);
  guest::store_u32(base, kPassPhase, kPassHandles);
  for (uint32_t i = 0; i < kHandleCount; ++i) {
    const uint32_t handle = stream_handle(i);
    if (guest::load_u8(base, handle + H::kInUse) != 1) continue;
    ctx.r3 = handle;
    sub_829B8598(ctx, base);
  }
  sub_829DEB28(ctx, base);
  guest::store_u32(base, kPassPhase, kPassOutputs);
  sub_829AFE78(ctx, base);
  guest::store_u32(base, kPassPhase, kPassIdle);
  pass_callback(ctx, base, kPostPassRoutine, kPostPassUser);
}

// Halt (r3 = handle, never 0): the voice stopped, the stream stopped, the
// input buffer forgotten (released when the handle owns it), the companion
// record's state cleared, and the handle idle.
PPC_FUNC_IMPL(__imp__sub_829AE328) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t slot = field(base, handle, H::kOutputSlot);
  ctx.r3 = slot;
  sub_829AFD38(ctx, base);
  ctx.r3 = slot;
  ctx.r4 = 0;
  sub_829AFD50(ctx, base);
  ctx.r3 = slot;
  ctx.r4 = 0;
  sub_829AFD70(ctx, base);
  ctx.r3 = field(base, handle, H::kStream);
  sub_829B1810(ctx, base);
  if (guest::load_u8(base, handle + H::kKind) == kHandleOwnsInput) {
    forget_object(ctx, base, handle, H::kInput);
  }
  if (const uint32_t companion = field(base, handle, H::kCompanion); companion != 0) {
    ctx.r3 = companion;
    sub_829B6B68(ctx, base);
  }
  guest::store_u32(base, handle + H::kInput, 0);
  guest::store_u8(base, handle + H::kState, kHandleIdle);
  guest::store_u8(base, handle + H::kReopenPending, 0);
}

// Stop (r3 = handle): the reader stopped, a decoder-fed handle's decoder
// stopped and its input emptied, then halt.
PPC_FUNC_IMPL(__imp__sub_829AE3D8) {
  const uint32_t handle = r32(ctx.r3);
  if (handle == 0) {
    ctx.r3 = kTextStopNull;
    sub_829B05E0(ctx, base);
    return;
  }
  if (const uint32_t reader = field(base, handle, H::kReader); reader != 0) {
    ctx.r3 = reader;
    sub_829B37B8(ctx, base);
  }
  if (guest::load_u8(base, handle + H::kKind) == kHandleDecoderFed) {
    ctx.r3 = field(base, handle, H::kDecoder);
    sub_829B71F8(ctx, base);
    if (const uint32_t input = field(base, handle, H::kInput); input != 0) {
      buffer_call(ctx, base, input, DataBufferInterface::kReset, 0);
    }
  }
  ctx.r3 = handle;
  sub_829AE328(ctx, base);
}

// Release (r3 = handle): the close callback, a stop when the handle is in
// use, then everything the handle holds destroyed, each field cleared before
// its object goes, and the record cleared.
PPC_FUNC_IMPL(__imp__sub_829AEA80) {
  const uint32_t handle = r32(ctx.r3);
  if (handle == 0) {
    ctx.r3 = kTextReleaseNull;
    sub_829B05E0(ctx, base);
    return;
  }
  if (const uint32_t callback = guest::load_u32(base, kCloseCallback); callback != 0) {
    ctx.r3 = handle;
    guest::call_indirect(ctx, base, callback);
  }
  if (guest::load_u8(base, handle + H::kInUse) == 1) {
    ctx.r3 = handle;
    sub_829AE3D8(ctx, base);
  }
  if (const uint32_t slot = take_field(base, handle, H::kOutputSlot); slot != 0) {
    ctx.r3 = slot;
    sub_829B0330(ctx, base);
  }
  if (const uint32_t stream = take_field(base, handle, H::kStream); stream != 0) {
    ctx.r3 = stream;
    sub_829B1730(ctx, base);
  }
  if (const uint32_t reader = take_field(base, handle, H::kReader); reader != 0) {
    ctx.r3 = reader;
    ctx.r4 = 0;
    ctx.r5 = 0;
    sub_829B2BB8(ctx, base);
    ctx.r3 = reader;
    sub_829B3868(ctx, base);
  }
  if (const uint32_t decoder = take_field(base, handle, H::kDecoder); decoder != 0) {
    ctx.r3 = decoder;
    sub_829B7290(ctx, base);
  }
  forget_object(ctx, base, handle, H::kRing);
  // Each per-channel array holds two words; a larger count byte would reach
  // into the fields behind them.
  const uint32_t channels =
      std::min<uint32_t>(guest::load_u8(base, handle + H::kChannels), H::kMaxChannels);
  for (uint32_t i = 0; i < channels; ++i) {
    forget_object(ctx, base, handle, H::kChannelBuffers + 4 * i);
    forget_object(ctx, base, handle, H::kSecondObjects + 4 * i);
    forget_object(ctx, base, handle, H::kThirdObjects + 4 * i);
  }
  if (const uint32_t companion = take_field(base, handle, H::kCompanion); companion != 0) {
    ctx.r3 = companion;
    sub_829B6978(ctx, base);
  }
  guest::fill_guest(base, handle, 0, H::kSize);
}
