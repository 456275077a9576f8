// Device routines: clear, resolve, shader register split, viewport, render
// target and depth surface, gamma ramp, command-buffer kick, suspend and
// resume, and the end-of-scene call. Each is appended to the call log with
// the arguments listed at it; the state callers read back is kept in the
// GpuDevice record. The display's vertical blanks reach the device here too.
//
// Clear flags: bits 0-3 colour targets 0-3, 0x10 depth, 0x20 stencil (15 =
// every colour target, 31 = with depth, 63 = with stencil too). Flags are
// logged as given: without a GPU nothing is cleared.
#include <fmt/format.h>

#include <cstring>
#include <mutex>

#include "d3d.h"
#include "orun/host_sync.h"
#include "orun/runtime.h"

namespace {

using namespace velra::platform::d3d;

using guest::r32;
// The device lock: suspend and resume run under it.
orun::HostRecursiveMutex g_device_lock;

}  // namespace

// Clear: r3 = device, r4 = flags, r5 = rectangle or 0 (whole target), r6 =
// float4 colour, f1 = depth, r8 = stencil. Logged {device, flags, rectangle,
// colour, depth bits, stencil}.
PPC_FUNC_IMPL(__imp__sub_826F86D0) {
  record_call(
      0x826F86D0, "Clear",
      {r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), float_bits(ctx.f1), r32(ctx.r8)});
}

// Clear with a packed colour: r3 = device, r4 = rectangle count, r5 =
// rectangles {x1, y1, x2, y2} (0 or a count of 0: the whole target), r6 =
// flags, r7 = 0xAARRGGBB colour, f1 = depth, r9 = stencil. The colour becomes
// the float4 (red, green, blue, alpha) of channel / 255, and each rectangle is
// cleared as the float-colour clear does. Logged {device, count, rectangles,
// flags, colour, depth bits, stencil}, then the clears.
PPC_FUNC_IMPL(__imp__sub_826F8610) {
  const uint32_t device = r32(ctx.r3), count = r32(ctx.r4), rectangles = r32(ctx.r5);
  const uint32_t flags = r32(ctx.r6), packed = r32(ctx.r7), stencil = r32(ctx.r9);
  const double depth = ctx.f1;
  record_call(0x826F8610, "ClearPacked",
              {device, count, rectangles, flags, packed, float_bits(depth), stencil});
  guest::Frame frame(ctx, base, 112);
  const uint32_t colour = frame.local(80);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t shift = i < 3 ? 16 - 8 * i : 24;
    guest::store_f32(base, colour + 4 * i, static_cast<float>((packed >> shift) & 0xFF) / 255.0f);
  }
  const uint32_t clears = rectangles == 0 || count == 0 ? 1 : count;
  for (uint32_t i = 0; i < clears; ++i) {
    ctx.r3 = device;
    ctx.r4 = flags;
    ctx.r5 = rectangles == 0 || count == 0 ? 0 : rectangles + 16 * i;
    ctx.r6 = colour;
    ctx.f1 = depth;
    ctx.r8 = stencil;
    sub_826F86D0(ctx, base);
  }
}

// Resolve the current render target into a texture: r3 = device, r4 = flags,
// r5 = source rectangle or 0, r6 = destination texture, r7 = destination point
// or 0, r8 = level, r9 = slice, r10 = float4 clear colour, f1 = clear depth
// (its slot is the ninth), stack slots 10 and 11 = clear stencil and resolve
// parameters. Logged in that order with the depth's bits.
PPC_FUNC_IMPL(__imp__sub_826F90B0) {
  record_call(
      0x826F90B0, "Resolve",
      {r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), r32(ctx.r7), r32(ctx.r8), r32(ctx.r9),
       r32(ctx.r10), float_bits(ctx.f1), guest::stack_arg<uint32_t>(ctx, base, 9),
       guest::stack_arg<uint32_t>(ctx, base, 10)});
}

// Shader register split: r3 = device, r4 = flags, r5 = vertex-shader and r6 =
// pixel-shader registers (0 and 0: the default 64/64). A split of more than
// 128 registers is refused and changes nothing.
PPC_FUNC_IMPL(__imp__sub_826FB358) {
  const uint32_t flags = r32(ctx.r4), vertex = r32(ctx.r5), pixel = r32(ctx.r6);
  record_call(0x826FB358, "SetShaderGPRAllocation", {r32(ctx.r3), flags, vertex, pixel});
  GpuDevice* device = device_of(ctx, base, "SetShaderGPRAllocation");
  if (!device) return;
  if (uint64_t(vertex) + pixel > kShaderRegisters) {
    log_error(fmt::format("shader register split {} + {} exceeds {}; not changed", vertex, pixel,
                          kShaderRegisters));
    return;
  }
  const bool default_split = vertex == 0 && pixel == 0;
  device->vertex_registers = default_split ? kDefaultVertexRegisters : vertex;
  device->pixel_registers = default_split ? kShaderRegisters - kDefaultVertexRegisters : pixel;
  device->split_flags = flags;
}

// Set viewport: r3 = device, r4 = {X, Y, Width, Height as u32, MinZ, MaxZ as
// float}. Logged {device, record address, the six words}.
PPC_FUNC_IMPL(__imp__sub_82703060) {
  const uint32_t record = r32(ctx.r4);
  GpuDevice* device = device_of(ctx, base, "SetViewport");
  std::vector<uint64_t> args{r32(ctx.r3), record};
  if (record != 0) {
    for (uint32_t i = 0; i < 6; ++i) args.push_back(guest::load_u32(base, record + 4 * i));
  }
  record_call(0x82703060, "SetViewport", std::move(args));
  if (!device) return;
  if (record == 0) {
    log_error("SetViewport without a viewport record");
    return;
  }
  device->viewport_x = guest::load_u32(base, record);
  device->viewport_y = guest::load_u32(base, record + 4);
  device->viewport_width = guest::load_u32(base, record + 8);
  device->viewport_height = guest::load_u32(base, record + 12);
  device->viewport_min_z = guest::load_f32(base, record + 16);
  device->viewport_max_z = guest::load_f32(base, record + 20);
}

// Set render target: r3 = device, r4 = index 0-3, r5 = surface or 0. The
// bound surfaces are the words +12168 + 4 x index. An index above 3 is refused.
PPC_FUNC_IMPL(__imp__sub_82703438) {
  const uint32_t index = r32(ctx.r4), surface = r32(ctx.r5);
  record_call(0x82703438, "SetRenderTarget", {r32(ctx.r3), index, surface});
  GpuDevice* device = device_of(ctx, base, "SetRenderTarget");
  if (!device) return;
  if (index > 3) {
    log_error(fmt::format("SetRenderTarget: target index {} refused", index));
    return;
  }
  device->render_targets[index] = surface;
}

// Set depth-stencil surface: r3 = device, r4 = surface or 0 (+12184).
PPC_FUNC_IMPL(__imp__sub_82703768) {
  record_call(0x82703768, "SetDepthStencilSurface", {r32(ctx.r3), r32(ctx.r4)});
  if (GpuDevice* device = device_of(ctx, base, "SetDepthStencilSurface")) {
    device->depth_stencil = r32(ctx.r4);
  }
}

// Set gamma ramp: r3 = device, r4 = flags, r5 = three tables of 256 u16 (red,
// green, blue). Applied only when it differs from the device's current ramp.
// Logged {device, flags, ramp, 1 applied / 0 unchanged}.
PPC_FUNC_IMPL(__imp__sub_82703A48) {
  const uint32_t ramp = r32(ctx.r5);
  GpuDevice* device = device_of(ctx, base, "SetGammaRamp");
  bool applied = false;
  if (device && ramp == 0) log_error("SetGammaRamp without a ramp");
  if (device && ramp != 0) {
    const uint8_t* source = guest::host_ptr(base, ramp);
    uint8_t* current = reinterpret_cast<uint8_t*>(device->gamma_ramp);
    if (device->gamma_set == 0 || std::memcmp(current, source, sizeof(device->gamma_ramp)) != 0) {
      std::memcpy(current, source, sizeof(device->gamma_ramp));
      device->gamma_set = 1;
      device->gamma_flags = r32(ctx.r4);
      applied = true;
    }
  }
  record_call(0x82703A48, "SetGammaRamp", {r32(ctx.r3), r32(ctx.r4), ramp, applied ? 1u : 0u});
}

// Command-buffer kick: r3 = device. Submits the commands written so far and
// makes the whole buffer free again; returns the new write pointer, the start
// of the empty buffer, in r3 (without a buffer, the write pointer as it is).
// The device's write pointer (+40) is left to the caller: one that writes on
// stores the returned pointer, one that only submits keeps its own.
// The fence +10780 belongs to the submitted commands: it becomes the completed
// fence (the commands are consumed at once, as no GPU waits on them) and the
// next fence number follows it. Logged {device, bytes from the buffer start to
// the write pointer, fence}.
PPC_FUNC_IMPL(__imp__sub_82704B40) {
  GpuDevice* device = device_of(ctx, base, "KickCommandBuffer");
  if (!device) {
    record_call(0x82704B40, "KickCommandBuffer", {0, 0, 0});
    ctx.r3 = 0;
    return;
  }
  const uint32_t write = device->command_write, reset = device->command_reset;
  const uint32_t fence = device->fence;
  uint32_t submitted = 0;
  if (reset == 0) {
    log_error("KickCommandBuffer: the device has no command buffer; nothing submitted");
  } else {
    submitted = write > reset ? write - reset : 0;
  }
  device->completed_fence = fence;
  device->fence = fence + 1 == 0 ? 1 : fence + 1;
  device->kick_count = device->kick_count + 1;
  record_call(0x82704B40, "KickCommandBuffer", {r32(ctx.r3), submitted, fence});
  ctx.r3 = reset != 0 ? reset : write;
}

void velra::platform::d3d::deliver_vertical_blank(PPCContext& ctx, uint8_t* base, uint32_t device) {
  if (orun::Runtime* runtime = orun::Runtime::instance()) runtime->WaitForVerticalBlank();
  if (device == 0) return;
  auto& record = guest::at<GpuDevice>(base, device);
  record.vertical_blanks = record.vertical_blanks + 1;
  if (const uint32_t callback = guest::load_u32(base, device + kVerticalBlankCallbackOffset)) {
    ctx.r3 = device + offsetof(GpuDevice, vertical_blanks);
    guest::call_indirect(ctx, base, callback);
  }
}

// Suspend: r3 = device; tells the registered routine (+13232) 2, under the
// device lock.
PPC_FUNC_IMPL(__imp__sub_82705618) {
  record_call(0x82705618, "Suspend", {r32(ctx.r3)});
  GpuDevice* device = device_of(ctx, base, "Suspend");
  if (!device) return;
  std::lock_guard lock(g_device_lock);
  device->suspended = 1;
  if (const uint32_t callback = device->notify_callback) {
    const uint64_t saved = ctx.r3;
    ctx.r3 = 2;
    guest::call_indirect(ctx, base, callback);
    ctx.r3 = saved;
  }
}

// Resume: r3 = device; tells the registered routine 1, under the device lock.
PPC_FUNC_IMPL(__imp__sub_827056B0) {
  record_call(0x827056B0, "Resume", {r32(ctx.r3)});
  GpuDevice* device = device_of(ctx, base, "Resume");
  if (!device) return;
  std::lock_guard lock(g_device_lock);
  device->suspended = 0;
  if (const uint32_t callback = device->notify_callback) {
    const uint64_t saved = ctx.r3;
    ctx.r3 = 1;
    guest::call_indirect(ctx, base, callback);
    ctx.r3 = saved;
  }
}

// End-of-scene call of the render-target stage: r3 = device. Logged {device}.
PPC_FUNC_IMPL(__imp__sub_827093A8) { record_call(0x827093A8, "EndScene", {r32(ctx.r3)}); }
