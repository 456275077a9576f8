// Vertex streams, the sampler mip-level limit, indexed draws and draws from
// memory.
//
// A bound vertex stream is the device word +12188 + 4 x stream (streams
// 0-15); binding it ORs the caller's dirty bit of the stream's fetch constant
// into the device's dirty mask (+16). The mip-level limit of a sampler is kept
// in the device's byte +14784 + sampler and marks the sampler's fetch constant
// dirty. Draws are only logged: without a GPU nothing is drawn.
#include <fmt/format.h>

#include "d3d.h"

namespace {

using namespace velra::platform::d3d;

using guest::r32;

constexpr uint32_t kStreamCount = 16;
// The limit of a mip level that a sampler keeps (four bits of its state).
constexpr uint32_t kMaxMipLimit = 15;

}  // namespace

// Draw indexed primitives: r3 = device, r4 = primitive type, r5 = base
// vertex, r6 = start index, r7 = index count, from the bound index buffer and
// streams. Logged {device, type, base vertex, start index, index count}.
PPC_FUNC_IMPL(__imp__sub_826FA358) {
  record_call(0x826FA358, "DrawIndexedPrimitive",
              {r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), r32(ctx.r7)});
  device_of(ctx, base, "DrawIndexedPrimitive");
}

// Draw primitives from memory: r3 = device, r4 = primitive type, r5 = vertex
// count, r6 = address of the vertices, r7 = stride in bytes. Logged {device,
// type, count, vertices, stride}.
PPC_FUNC_IMPL(__imp__sub_826FA310) {
  record_call(0x826FA310, "DrawVerticesFromMemory",
              {r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), r32(ctx.r7)});
  device_of(ctx, base, "DrawVerticesFromMemory");
}

// Set the mip-level limit of a sampler: r3 = device, r4 = sampler, r5 = the
// highest level it may fetch (levels above 15 are held at 15). Logged
// {device, sampler, level}.
PPC_FUNC_IMPL(__imp__sub_82702B78) {
  const uint32_t sampler = r32(ctx.r4), level = r32(ctx.r5);
  record_call(0x82702B78, "SetMaxMipLevel", {r32(ctx.r3), sampler, level});
  GpuDevice* device = device_of(ctx, base, "SetMaxMipLevel");
  if (!device) return;
  if (sampler >= kSamplerCount) {
    log_error(fmt::format("SetMaxMipLevel: sampler {} refused", sampler));
    return;
  }
  device->mip_limits[sampler] = static_cast<uint8_t>(level > kMaxMipLimit ? kMaxMipLimit : level);
  device->dirty_mask = device->dirty_mask | sampler_dirty_bit(sampler);
}

// Set a vertex stream: r3 = device, r4 = stream, r5 = vertex-buffer object or
// 0, r6 = byte offset, r7 = stride, r8 = the 64-bit dirty bit of the stream's
// fetch constant. Logged {device, stream, buffer, offset, stride, bit}.
PPC_FUNC_IMPL(__imp__sub_82703288) {
  const uint32_t stream = r32(ctx.r4), buffer = r32(ctx.r5);
  const uint64_t bit = ctx.r8;
  record_call(0x82703288, "SetStreamSource",
              {r32(ctx.r3), stream, buffer, r32(ctx.r6), r32(ctx.r7), bit});
  GpuDevice* device = device_of(ctx, base, "SetStreamSource");
  if (!device) return;
  if (stream >= kStreamCount) {
    log_error(fmt::format("SetStreamSource: stream {} refused", stream));
    return;
  }
  device->streams[stream] = buffer;
  device->dirty_mask = device->dirty_mask | bit;
}

// Set a vertex stream at an offset: r3 = device, r4 = stream, r5 =
// vertex-buffer object or 0, r6 = byte offset. Logged {device, stream,
// buffer, offset}.
PPC_FUNC_IMPL(__imp__sub_82703AD0) {
  const uint32_t stream = r32(ctx.r4), buffer = r32(ctx.r5);
  record_call(0x82703AD0, "SetStreamSourceAt", {r32(ctx.r3), stream, buffer, r32(ctx.r6)});
  GpuDevice* device = device_of(ctx, base, "SetStreamSourceAt");
  if (!device) return;
  if (stream >= kStreamCount) {
    log_error(fmt::format("SetStreamSourceAt: stream {} refused", stream));
    return;
  }
  device->streams[stream] = buffer;
}
