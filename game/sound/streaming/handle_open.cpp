// Opening a stream handle in work memory the caller hands over: per channel
// an output buffer, then the handle's ring of whole sectors for the incoming
// data and a small extra area, all at fixed places from the work memory's
// first 64-byte boundary. The open makes the ring's buffer object, the
// stream reader, the channel buffer objects, the audio stream, the output
// slot and the decoder on them; a creation that fails releases the handle
// again. The library allocates nothing for a handle: the work memory stays
// the caller's.
#include "sound/streaming/handle_lock.h"
#include "sound/streaming/stream_handles.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;

using H = StreamHandle;

constexpr int32_t kChannelSamples = kChannelBufferData / 2;
constexpr int32_t kChannelAreaSamples = kChannelStride / 2;
constexpr int16_t kNoPan = -128;

// Reports text and answers no handle.
void refuse(PPCContext& ctx, uint8_t* base, uint32_t text) {
  ctx.r3 = text;
  sub_829B05E0(ctx, base);
  ctx.r3 = 0;
}

// Stores the object a creation answered at offset; false when it made none.
bool keep(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t offset) {
  const uint32_t made = r32(ctx.r3);
  guest::store_u32(base, handle + offset, made);
  return made != 0;
}

bool make_buffer(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t offset, uint32_t memory,
                 int32_t size, int32_t extra) {
  ctx.r3 = memory;
  ctx.r4 = static_cast<uint32_t>(size);
  ctx.r5 = static_cast<uint32_t>(extra);
  sub_829A8860(ctx, base);
  return keep(ctx, base, handle, offset);
}

// Steps 5 to 10 of the open: the objects of the handle, in order; false as
// soon as one cannot be made.
bool make_objects(PPCContext& ctx, uint8_t* base, uint32_t handle, int32_t channels, uint32_t work,
                  uint32_t ring_area, int32_t ring_size) {
  if (!make_buffer(ctx, base, handle, H::kRing, ring_area, ring_size, kRingExtraBytes)) {
    return false;
  }
  const uint32_t ring = guest::load_u32(base, handle + H::kRing);
  ctx.r3 = ring;
  ctx.r4 = 0;
  sub_829B33D8(ctx, base);
  if (!keep(ctx, base, handle, H::kReader)) return false;
  for (int32_t i = 0; i < channels; ++i) {
    if (!make_buffer(ctx, base, handle, H::kChannelBuffers + 4 * i, work + kChannelStride * i,
                     kChannelBufferData, kChannelBufferExtra)) {
      return false;
    }
  }
  ctx.r3 = ring;
  ctx.r4 = static_cast<uint32_t>(channels);
  ctx.r5 = handle + H::kChannelBuffers;
  sub_829B1F90(ctx, base);
  if (!keep(ctx, base, handle, H::kStream)) return false;
  ctx.r3 = handle + H::kChannelBuffers;
  ctx.r4 = static_cast<uint32_t>(channels);
  sub_829AFC58(ctx, base);
  if (!keep(ctx, base, handle, H::kOutputSlot)) return false;
  ctx.r3 = ring;
  sub_829B6E10(ctx, base);
  if (!keep(ctx, base, handle, H::kDecoder)) return false;
  ctx.r3 = guest::load_u32(base, handle + H::kDecoder);
  ctx.r4 = guest::load_u32(base, handle + H::kReader);
  sub_829B6E50(ctx, base);
  return true;
}

}  // namespace

// Open (r3 = channels 0 to 2, r4 = work memory, r5 = its size in bytes): the
// first free handle, built in the work memory; 0 with a report when the
// arguments are wrong, no handle is free or the work memory is too small.
// The caller holds the global lock.
PPC_FUNC_IMPL(__imp__sub_829AF4D8) {
  const int32_t channels = static_cast<int32_t>(r32(ctx.r3));
  const uint32_t memory = r32(ctx.r4);
  const int32_t size = static_cast<int32_t>(r32(ctx.r5));
  if (channels < 0 || channels > static_cast<int32_t>(H::kMaxChannels) || memory == 0 || size < 0) {
    return refuse(ctx, base, kTextOpenArguments);
  }
  uint32_t handle = 0;
  for (uint32_t i = 0; i < kHandleCount && handle == 0; ++i) {
    if (guest::load_u8(base, stream_handle(i) + H::kInUse) == 0) handle = stream_handle(i);
  }
  if (handle == 0) return refuse(ctx, base, kTextOpenNoHandle);

  guest::fill_guest(base, handle, 0, H::kSize);
  guest::store_u8(base, handle + H::kChannels, static_cast<uint8_t>(channels));
  const uint32_t work = (memory + kWorkAlign - 1) & ~(kWorkAlign - 1);
  const uint32_t ring_area = work + static_cast<uint32_t>(kChannelStride * channels);
  const int32_t rest =
      size - static_cast<int32_t>(work - memory) - kChannelStride * channels - kWorkFixedPart;
  guest::store_u32(base, handle + H::kRingArea, ring_area);
  if (rest < 0) return refuse(ctx, base, kTextOpenTooSmall);
  const int32_t ring_size = rest / kSectorBytes * kSectorBytes;

  guest::store_u32(base, handle + H::kRingSize, static_cast<uint32_t>(ring_size));
  guest::store_u32(base, handle + H::kInput, 0);
  guest::store_u32(base, handle + H::kWorkBase, work);
  guest::store_u32(base, handle + H::kRingExtra, kRingExtraBytes);
  guest::store_u32(base, handle + H::kExtraArea,
                   ring_area + static_cast<uint32_t>(ring_size + kRingExtraBytes));
  guest::store_u32(base, handle + H::kChannelData, kChannelSamples);
  guest::store_u32(base, handle + H::kChannelArea, kChannelAreaSamples);

  if (!make_objects(ctx, base, handle, channels, work, ring_area, ring_size)) {
    ctx.r3 = handle;
    sub_829AEA80(ctx, base);
    ctx.r3 = 0;
    return;
  }

  const int32_t sectors = ring_size / kSectorBytes;
  const float read_sectors = static_cast<float>(sectors) * guest::load_f32(base, kReadShare);
  guest::store_u32(base, handle + H::kDivisor, guest::load_u32(base, kDefaultDivisor));
  guest::store_u16(base, handle + H::kRingSectors, static_cast<uint16_t>(sectors));
  guest::store_u16(base, handle + H::kReadSectors,
                   static_cast<uint16_t>(guest::to_s32(read_sectors)));
  for (int32_t i = 0; i < channels; ++i) {
    guest::store_u16(base, handle + H::kPan + 2 * i, static_cast<uint16_t>(kNoPan));
  }
  guest::store_u8(base, handle + H::kLoop, 1);
  guest::store_u8(base, handle + H::kOpenByte, 1);
  guest::store_u8(base, handle + H::kStreamOffsets, 1);
  ctx.r3 = guest::load_u32(base, handle + H::kStream);
  ctx.r4 = 0;
  sub_829B1E10(ctx, base);
  guest::store_u8(base, handle + H::kInUse, 1);
  ctx.r3 = handle;
}

// The open inside the global lock.
PPC_FUNC_IMPL(__imp__sub_829AFAB0) {
  HandleLock lock(ctx, base);
  sub_829AF4D8(ctx, base);
}

// The open of one channel (r3 = work memory, r4 = its size) inside the
// global lock.
PPC_FUNC_IMPL(__imp__sub_829AFAF0) {
  HandleLock lock(ctx, base);
  ctx.r5 = ctx.r4;
  ctx.r4 = ctx.r3;
  ctx.r3 = 1;
  sub_829AF4D8(ctx, base);
}
