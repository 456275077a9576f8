// Device creation, reset and release, state blocks, and the presentation
// calls of the present routine: swap, command-buffer markers, fences and the
// device's resource-reference list.
#include <fmt/format.h>

#include "orun/runtime.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graphics.h"

namespace {

using namespace velra::platform;
using namespace velra::platform::d3d;

using guest::r32;
}  // namespace

// Create device: r3 = a zeroed device block, r4 = presentation parameters.
// The block becomes the `GpuDevice` with a command buffer of its own; the
// parameters' word +128 names it. r3 = 1, or 0 when no command buffer could
// be had.
PPC_FUNC_IMPL(__imp__sub_8270E180) {
  const uint32_t block = r32(ctx.r3), params = r32(ctx.r4);
  record_call(0x8270E180, "CreateDevice", {block, params});
  const uint32_t commands = block == 0 ? 0 : velra::crt::heap_allocate(base, graphics::kCommandBufferSize);
  if (commands == 0) {
    log_error("CreateDevice: no device block or no room for its command buffer");
    ctx.r3 = 0;
    return;
  }
  auto& device = guest::at<GpuDevice>(base, block);
  device.command_reset = commands;
  device.command_write = commands;
  device.command_limit = commands + graphics::kCommandBufferSize - 256;
  device.fence = 1;
  if (params != 0) guest::store_u32(base, params + 128, block);
  ctx.r3 = 1;
}

// Release device: r3 = device. Frees its command buffer.
PPC_FUNC_IMPL(__imp__sub_827055C0) {
  const uint32_t block = r32(ctx.r3);
  record_call(0x827055C0, "ReleaseDevice", {block});
  if (block == 0) return;
  auto& device = guest::at<GpuDevice>(base, block);
  velra::crt::heap_free(base, device.command_reset);
  device.command_reset = 0;
  device.command_write = 0;
}

// Reset: r3 = device, r4 = presentation parameters. r3 = 1 (nothing to lose
// without a GPU).
PPC_FUNC_IMPL(__imp__sub_8270DC88) {
  record_call(0x8270DC88, "Reset", {r32(ctx.r3), r32(ctx.r4)});
  ctx.r3 = r32(ctx.r3) != 0 ? 1 : 0;
}

// Release the device's implicit buffers: r3 = device.
PPC_FUNC_IMPL(__imp__sub_8270DE48) { record_call(0x8270DE48, "ReleaseImplicitBuffers", {r32(ctx.r3)}); }

// Block until idle: r3 = device. The commands are consumed at their kick.
PPC_FUNC_IMPL(__imp__sub_82704F38) { record_call(0x82704F38, "BlockUntilIdle", {r32(ctx.r3)}); }

// Block until the GPU passes a fence: r3 = device, r4 = fence, r5 = flags.
PPC_FUNC_IMPL(__imp__sub_82704C28) {
  record_call(0x82704C28, "BlockOnFence", {r32(ctx.r3), r32(ctx.r4), r32(ctx.r5)});
}

// Capture a state block: r3 = device, r4 = block.
PPC_FUNC_IMPL(__imp__sub_82766258) { record_call(0x82766258, "CaptureStateBlock", {r32(ctx.r3), r32(ctx.r4)}); }

// Release the resources a state block holds: r3 = block.
PPC_FUNC_IMPL(__imp__sub_827661B8) { record_call(0x827661B8, "ReleaseStateBlock", {r32(ctx.r3)}); }

// Set index buffer: r3 = device, r4 = buffer or 0.
PPC_FUNC_IMPL(__imp__sub_827033A8) { record_call(0x827033A8, "SetIndices", {r32(ctx.r3), r32(ctx.r4)}); }

// Before the swap: r3 = device.
PPC_FUNC_IMPL(__imp__sub_82705BC8) { record_call(0x82705BC8, "PrepareSwap", {r32(ctx.r3)}); }

// Swap: r3 = device, r4 = front-buffer texture, r5 = flags. The console's
// swap waits for the display's next vertical blank, which holds the game's
// frame loop to 60 frames a second; the runtime's display stands in for it
// (see Runtime::WaitForVerticalBlank).
PPC_FUNC_IMPL(__imp__sub_82705D50) {
  record_call(0x82705D50, "Swap", {r32(ctx.r3), r32(ctx.r4), r32(ctx.r5)});
  if (orun::Runtime* runtime = orun::Runtime::instance()) runtime->WaitForVerticalBlank();
}

// Callback marker: r3 = device, r4 = write pointer, r5 = kind (0 waits for
// earlier work first), r6 = guest callback, r7 = its argument. Nothing waits
// on the commands, so the GPU reaches the marker at once and the callback
// runs now; r3 = the write pointer, unchanged.
PPC_FUNC_IMPL(__imp__sub_82704D00) {
  const uint32_t write = r32(ctx.r4), callback = r32(ctx.r6), argument = r32(ctx.r7);
  record_call(0x82704D00, "InsertCallback", {r32(ctx.r3), write, r32(ctx.r5), callback, argument});
  if (callback != 0) {
    const uint64_t saved_r3 = ctx.r3;
    ctx.r3 = argument;
    guest::call_indirect(ctx, base, callback);
    ctx.r3 = saved_r3;
  }
  ctx.r3 = write;
}

// Next block of the device's resource-reference list: r3 = device. No GPU
// reads the references, so one block per device is reused from its start.
PPC_FUNC_IMPL(__imp__sub_827063F8) {
  const uint32_t address = r32(ctx.r3);
  record_call(0x827063F8, "NextReferenceBlock", {address});
  auto& device = guest::at<GpuDevice>(base, address);
  uint32_t block = device.reference_end - graphics::kReferenceBlockSize;
  if (device.reference_end == 0) {
    block = velra::crt::heap_allocate(base, graphics::kReferenceBlockSize);
    if (block == 0) {
      log_error("NextReferenceBlock: no room for the reference list");
      return;
    }
  }
  device.reference_cursor = block;
  device.reference_end = block + graphics::kReferenceBlockSize;
}
