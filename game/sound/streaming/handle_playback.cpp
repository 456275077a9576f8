// Bringing an opened stream handle to life and taking handles down: the
// playback set-up that points a handle at its source and puts it into the
// prepare state, the start from a source buffer object, the restart of the
// handle's reader on a file, the synchronisation that re-bases the smoothed
// position, and the locked forms of write silence, close and close all. A
// null handle makes none of these do anything.
#include <algorithm>

#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/handle_lock.h"
#include "sound/streaming/stream_handles.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;
using velra::game::stream_layer::buffer_call;
using velra::game::stream_layer::LibraryLock;

using H = StreamHandle;

constexpr int32_t kNoFirstSector = 0x7FFFFFFF;

uint32_t field(uint8_t* base, uint32_t handle, uint32_t offset) {
  return guest::load_u32(base, handle + offset);
}

// Playback set-up of handle on source: the channel buffers emptied, the
// stream pointed at the source and restarted, the handle's play fields back
// to their start and the handle preparing.
void set_up_playback(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t source) {
  // Two channel buffer words are all the handle has.
  const uint32_t channels =
      std::min<uint32_t>(guest::load_u8(base, handle + H::kChannels), H::kMaxChannels);
  for (uint32_t i = 0; i < channels; ++i) {
    buffer_call(ctx, base, field(base, handle, H::kChannelBuffers + 4 * i),
                DataBufferInterface::kReset, 0);
  }
  const uint32_t stream = field(base, handle, H::kStream);
  ctx.r3 = stream;
  ctx.r4 = source;
  sub_829B17A0(ctx, base);
  guest::store_u32(base, handle + H::kInput, source);
  ctx.r3 = stream;
  sub_829B17C8(ctx, base);
  guest::store_u8(base, handle + H::kState, kHandlePrepare);
  guest::store_u32(base, handle + H::kSetupWord, 0);
  guest::store_u8(base, handle + H::kBuffered, 0);
  guest::store_u32(base, handle + H::kFirstSector, kNoFirstSector);
  guest::store_u32(base, handle + H::kStopValue, 0xFFFFFFFFu);
  guest::store_u32(base, handle + H::kSmoothBase, 0);
  guest::store_u32(base, handle + H::kSmoothClock, guest::load_u32(base, kClockWord));
  guest::store_u32(base, handle + H::kSkipped, 0);
  guest::store_u32(base, handle + H::kStopPosition, 0);
  if (guest::load_u8(base, handle + H::kKind) == kHandleDecoderFed) {
    ctx.r3 = handle;
    ctx.r4 = 0;
    sub_829AF1E8(ctx, base);
  }
  if (const uint32_t companion = field(base, handle, H::kCompanion); companion != 0) {
    ctx.r3 = companion;
    sub_829B69C0(ctx, base);
  }
}

void call_reader(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t reader, uint32_t r4 = 0,
                 uint32_t r5 = 0) {
  ctx.r3 = reader;
  ctx.r4 = r4;
  ctx.r5 = r5;
  routine(ctx, base);
}

// A 16-bit sector count of the handle as bytes.
uint32_t sector_bytes(uint8_t* base, uint32_t address) {
  return static_cast<uint32_t>(
      static_cast<int32_t>(static_cast<int16_t>(guest::load_u16(base, address))) * kSectorBytes);
}

}  // namespace

// Playback set-up (r3 = handle, r4 = source buffer object); the caller holds
// the global lock.
PPC_FUNC_IMPL(__imp__sub_829AF848) {
  const uint32_t handle = r32(ctx.r3);
  if (handle != 0) set_up_playback(ctx, base, handle, r32(ctx.r4));
}

// Start from a source (r3 = handle, r4 = source buffer object): the handle
// stopped, then set up on the source, its position resynchronised and its
// stream skipping leading zero bytes.
PPC_FUNC_IMPL(__imp__sub_829AFB48) {
  HandleLock lock(ctx, base);
  const uint32_t handle = r32(ctx.r3);
  const uint32_t source = r32(ctx.r4);
  if (handle == 0 || source == 0) {
    ctx.r3 = kTextStartNull;
    sub_829B05E0(ctx, base);
    return;
  }
  ctx.r3 = handle;
  sub_829AE3D8(ctx, base);
  guest::store_u8(base, handle + H::kKind, kHandleFromSource);
  set_up_playback(ctx, base, handle, source);
  guest::store_u8(base, handle + H::kResync, 1);
  if (const uint32_t stream = field(base, handle, H::kStream); stream != 0) {
    ctx.r3 = stream;
    ctx.r4 = 1;
    sub_829B1E10(ctx, base);
  }
}

// Restart of the handle's reader on a file (r3 = handle, r4 = file name, r5 =
// open mode word, r6 = start sector, r7 = size in sectors), then the playback
// set-up on the handle's ring; the caller holds the global lock.
PPC_FUNC_IMPL(__imp__sub_829AF928) {
  const uint32_t handle = r32(ctx.r3);
  const uint64_t name = ctx.r4, mode = ctx.r5, start = ctx.r6, sectors = ctx.r7;
  if (handle == 0) return;
  const uint32_t reader = field(base, handle, H::kReader);
  call_reader(ctx, base, sub_829B32A0, reader, sector_bytes(base, handle + H::kRingSectors),
              sector_bytes(base, handle + H::kReadSectors));
  call_reader(ctx, base, sub_829B2BE8, reader, guest::load_u32(base, kRestartMarker));
  call_reader(ctx, base, sub_829B2BB8, reader);
  call_reader(ctx, base, sub_829B2B10, reader);
  call_reader(ctx, base, sub_829B3590, reader);
  call_reader(ctx, base, sub_829B37B8, reader);
  ctx.r3 = reader;
  ctx.r4 = name;
  ctx.r5 = mode;
  ctx.r6 = start;
  ctx.r7 = sectors;
  sub_829B3428(ctx, base);
  call_reader(ctx, base, sub_829B3488, reader);
  set_up_playback(ctx, base, handle, field(base, handle, H::kRing));
}

// Synchronise (r3 = handle): while the voice is held, one server pass, then
// the smoothed position re-based on the plain position at this clock. Always
// answers 0.
PPC_FUNC_IMPL(__imp__sub_829AF9D0) {
  HandleLock lock(ctx, base);
  const uint32_t handle = r32(ctx.r3);
  if (handle != 0 && guest::load_u8(base, handle + H::kVoiceHold) != 0) {
    {
      LibraryLock pass_lock(ctx, base);
      sub_829AE7A0(ctx, base);
    }
    guest::Frame stack(ctx, base, 0x70);
    const uint32_t position = stack.local(0x50);
    const uint32_t rate = stack.local(0x54);
    guest::store_u32(base, position, 0);
    guest::store_u32(base, rate, 0);
    const uint32_t smoothing = guest::load_u32(base, kSmoothingSwitch);
    guest::store_u32(base, kSmoothingSwitch, 0);
    ctx.r3 = handle;
    ctx.r4 = position;
    ctx.r5 = rate;
    sub_829AE518(ctx, base);
    guest::store_u32(base, kSmoothingSwitch, smoothing);
    const auto as_single = [&](uint32_t address) {
      return static_cast<float>(static_cast<int32_t>(guest::load_u32(base, address)));
    };
    const float seconds = as_single(position) / as_single(rate);
    const float units = as_single(kTimeBase) * seconds;
    guest::store_u32(base, handle + H::kSmoothBase, static_cast<uint32_t>(guest::to_s64(units)));
    guest::store_u32(base, handle + H::kSmoothClock, guest::load_u32(base, kClockWord));
  }
  ctx.r3 = 0;
}

// Write silence inside the global lock.
PPC_FUNC_IMPL(__imp__sub_829AF498) {
  HandleLock lock(ctx, base);
  sub_829AE928(ctx, base);
}

// Close (r3 = handle) inside the global lock.
PPC_FUNC_IMPL(__imp__sub_829AF7A8) {
  HandleLock lock(ctx, base);
  sub_829AEA80(ctx, base);
}

// Close every handle in use, in table order, inside the global lock.
PPC_FUNC_IMPL(__imp__sub_829AF7E0) {
  HandleLock lock(ctx, base);
  for (uint32_t i = 0; i < kHandleCount; ++i) {
    const uint32_t handle = stream_handle(i);
    if (guest::load_u8(base, handle + H::kInUse) != 1) continue;
    ctx.r3 = handle;
    sub_829AEA80(ctx, base);
  }
}
