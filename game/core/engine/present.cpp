// The engine's present: resolve into the front buffer, deferred release of
// GPU resources the device no longer holds, unbinding, CPU and GPU frame
// timestamps, swap, reset requests and pacing one frame ahead of the GPU.
//
// Frame k's start stamps are taken at the end of frame k-1's present, its end
// stamps at frame k's present; the GPU stamps arrive through the timestamp
// callback when the GPU reaches the markers.
#include "core/engine/render_context.h"
#include "platform/d3d/d3d.h"

using namespace velra::game::engine;
using velra::platform::d3d::GpuDevice;

namespace {

constexpr uint32_t kTimestampCallback = 0x8273B6D8;
constexpr uint32_t kPlatformDevicePointer = 0x82000534;
constexpr uint32_t kFrameScale = 0x823EB8A8;
constexpr uint64_t kIndexDirtyBit = 0x0008000000000000ull;

// The performance counter, read through the stack slot `slot`.
uint64_t performance_counter(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  sub_82782470(ctx, base);
  return guest::load_u64(base, slot);
}

// A resource taken off a binding: stamped with the open fence, or referenced
// in the device's resource list when it shares a bit with the resource mask.
void track_fence(PPCContext& ctx, uint8_t* base, uint32_t device_address, uint32_t resource) {
  auto& device = guest::at<GpuDevice>(base, device_address);
  if (const uint32_t fence = device.fence) {
    guest::store_u32(base, resource + 8, fence);
    return;
  }
  if ((guest::load_u32(base, resource) & device.resource_mask) == 0) return;
  if (device.reference_cursor >= device.reference_end) {
    ctx.r3 = device_address;
    sub_827063F8(ctx, base);
  }
  const uint32_t cursor = device.reference_cursor;
  if (cursor == 0) return;  // no reference list to write into
  // Bits 0-29: the address / 4; bit 30 clear; bit 31 stays as the entry held it.
  const uint32_t held = guest::load_u32(base, cursor) & 0x80000000u;
  guest::store_u32(base, cursor, held | ((resource >> 2) & 0x3FFFFFFFu));
  guest::store_u32(base, cursor + 4, 0xFFFFFFFFu);
  device.reference_cursor = cursor + 8;
}

// A callback marker of the timestamp callback for the 64-bit slot `slot`,
// written at the device's write pointer or, past the limit, at the pointer
// the kick returns; the marker's end becomes the write pointer.
void timestamp_marker(PPCContext& ctx, uint8_t* base, uint32_t device_address, uint32_t kind,
                      uint32_t slot) {
  auto& device = guest::at<GpuDevice>(base, device_address);
  uint32_t write = device.command_write;
  if (write > device.command_limit) {
    ctx.r3 = device_address;
    sub_82704B40(ctx, base);
    write = r32(ctx.r3);
  }
  ctx.r3 = device_address;
  ctx.r4 = write;
  ctx.r5 = kind;
  ctx.r6 = kTimestampCallback;
  ctx.r7 = slot;
  sub_82704D00(ctx, base);
  device.command_write = r32(ctx.r3);
}

uint32_t start_slot(uint32_t record, uint64_t frame) {
  return record + 8 + 8 * uint32_t(frame & 63);
}
uint32_t end_slot(uint32_t record, uint64_t frame) {
  return record + 520 + 8 * uint32_t(frame & 63);
}

// The last complete frame's duration of a timestamp record, in f1.
void frame_duration(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const auto& times = guest::at<FrameTimestampRecord>(base, record);
  const uint64_t count = times.count;
  for (uint64_t back = 1; back < 64; ++back) {
    const uint64_t frame = count - back;
    const int64_t start = static_cast<int64_t>(times.start[frame & 63].get());
    const int64_t end = static_cast<int64_t>(times.end[frame & 63].get());
    if (start < end) {
      guest::Frame frame(ctx, base, 0x60);
      ctx.r3 = frame.local(0x50);
      sub_82782490(ctx, base);
      const uint64_t ticks = guest::load_u64(base, frame.local(0x50));
      const float frequency = static_cast<float>(static_cast<int64_t>(ticks));
      const float scale = guest::load_f32(base, kFrameScale) * frequency;
      ctx.f1 = static_cast<float>(end - start) / scale;
      return;
    }
  }
  ctx.f1 = guest::load_f32(base, kImageZero);
}

}  // namespace

// Timestamp callback: r3 = address of a u64 slot for the performance counter.
PPC_FUNC_IMPL(__imp__sub_8273B6D8) {
  const uint32_t slot = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  guest::store_u64(base, slot, performance_counter(ctx, base, frame.local(0x50)));
}

// Deferred-release sweep: r3 = the list (the render context). Releases and
// unlinks every resource the device does not hold any more.
PPC_FUNC_IMPL(__imp__sub_8273BCA0) {
  const uint32_t address = r32(ctx.r3);
  auto& context = render_context(base, address);
  const uint32_t sentinel = context.release_sentinel;
  if (sentinel == 0) return;
  uint32_t node = guest::load_u32(base, sentinel);
  while (node != sentinel) {
    const uint32_t next = guest::load_u32(base, node);
    const uint32_t resource = guest::load_u32(base, node + 8);
    bool keep = false;
    if (context.device != 0) {
      ctx.r3 = resource;
      ctx.r4 = context.device;
      sub_826F4EE8(ctx, base);
      keep = r32(ctx.r3) != 0;
    }
    if (!keep) {
      ctx.r3 = resource;
      sub_826F4DB0(ctx, base);
      const uint32_t previous = guest::load_u32(base, node + 4);
      guest::store_u32(base, previous, next);
      guest::store_u32(base, next + 4, previous);
      ctx.r3 = node;
      sub_829EE200(ctx, base);
      context.release_count = context.release_count - 1;
    }
    node = next;
  }
}

// Present: r3 = render context.
PPC_FUNC_IMPL(__imp__sub_8273C140) {
  const uint32_t address = r32(ctx.r3);
  auto& context = render_context(base, address);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t colour = frame.local(0x70);
  const uint32_t counter = frame.local(0x68);
  const uint32_t device_address = context.device;
  const uint32_t front = context.front_buffers[context.front_index & 1];

  // 1. Resolve the frame into the front buffer.
  if (context.clear_on_resolve == 0) {
    ctx.r3 = context.current_target;
    ctx.r4 = front;
    sub_82754E68(ctx, base);
  } else {
    ctx.r3 = colour;
    ctx.r4 = address + 1236;
    sub_8273BAC8(ctx, base);
    velra::platform::d3d::resolve_render_target(ctx, base, frame.sp(), device_address, 0, front, 0,
                                                colour, context.clear_depth, context.clear_stencil);
    kOverrideWord(base) = 0;
  }

  // 2. Deferred release.
  ctx.r3 = address;
  sub_8273BCA0(ctx, base);
  if (device_address == 0) {
    guest::log_cpu("present without a device: nothing swapped");
    return;
  }
  auto& device = guest::at<GpuDevice>(base, device_address);

  // 3-6. Unbind the index buffer, the vertex streams and the textures.
  device.vertex_declaration = 0;
  device.dirty_mask = device.dirty_mask | kIndexDirtyBit;
  ctx.r3 = device_address;
  ctx.r4 = 0;
  sub_827033A8(ctx, base);
  for (uint32_t i = 0; i < 16; ++i) {
    if (const uint32_t bound = device.streams[i]) track_fence(ctx, base, device_address, bound);
    device.streams[i] = 0;
    device.stream_bytes[i] = 0;
  }
  for (uint32_t i = 0; i < 20; ++i) {
    const uint32_t bound = device.textures[i];
    device.textures[i] = 0;
    if (bound != 0) track_fence(ctx, base, device_address, bound);
  }

  // 7-8. End stamps of this frame.
  const uint32_t gpu = context.gpu_times, cpu = context.cpu_times;
  auto& gpu_times = guest::at<FrameTimestampRecord>(base, gpu);
  auto& cpu_times = guest::at<FrameTimestampRecord>(base, cpu);
  timestamp_marker(ctx, base, device_address, 0, end_slot(gpu, gpu_times.count));
  gpu_times.count = gpu_times.count + 1;
  guest::store_u64(base, end_slot(cpu, cpu_times.count), performance_counter(ctx, base, counter));
  cpu_times.count = cpu_times.count + 1;

  // 9-10. Swap and alternate the front buffers.
  ctx.r3 = device_address;
  sub_82705BC8(ctx, base);
  ctx.r3 = device_address;
  ctx.r4 = front;
  ctx.r5 = 0;
  sub_82705D50(ctx, base);
  context.front_index = context.front_index == 0 ? 1 : 0;

  // 11. A pending reset request.
  if (context.reset_request != 0) {
    ctx.r3 = address;
    sub_8273BFC0(ctx, base);
    const uint32_t created = kCreatedDevice(base);
    ctx.r3 = created;
    sub_82704F38(ctx, base);
    ctx.r3 = created;
    sub_8270DE48(ctx, base);
    ctx.r3 = created;
    ctx.r4 = kPresentParams;
    sub_8270DC88(ctx, base);
    if (r32(ctx.r3) == 0) {
      ctx.r3 = created;
      sub_8270DE48(ctx, base);
    }
    context.reset_request = 0;
  }

  // 12. Submit and stay at most one frame ahead of the GPU.
  kPresentFrameCounter(base) = kPresentFrameCounter(base) + 1;
  const uint32_t fence = device.fence;
  device.submitted_fence = fence;
  ctx.r3 = device_address;
  sub_82704B40(ctx, base);
  const uint32_t index = kFenceSlotIndex(base) & 1;
  guest::store_u32(base, kFenceSlots0.address + 4 * index, fence);
  kFenceSlotIndex(base) = index ^ 1;
  const uint32_t waiting = kFenceSlots0.address + 4 * (index ^ 1);
  if (const uint32_t previous = guest::load_u32(base, waiting)) {
    ctx.r3 = guest::load_u32(base, guest::load_u32(base, kPlatformDevicePointer));
    ctx.r4 = previous;
    ctx.r5 = 6;
    sub_82704C28(ctx, base);
    guest::store_u32(base, waiting, 0);
  }

  // 13-14. Start stamps of the next frame.
  guest::store_u64(base, start_slot(cpu, cpu_times.count), performance_counter(ctx, base, counter));
  timestamp_marker(ctx, base, device_address, 1, start_slot(gpu, gpu_times.count));
}

// GPU frame duration of the last complete frame: r3 = render context.
PPC_FUNC_IMPL(__imp__sub_8273C540) {
  frame_duration(ctx, base, render_context(base, r32(ctx.r3)).gpu_times);
}

// CPU frame duration of the last complete frame: r3 = render context.
PPC_FUNC_IMPL(__imp__sub_8273C630) {
  frame_duration(ctx, base, render_context(base, r32(ctx.r3)).cpu_times);
}
