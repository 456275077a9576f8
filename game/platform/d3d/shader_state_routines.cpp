// Shader binding and shader constants of the device: set vertex and pixel
// shader, and the boolean and float constant setters. Each is appended to the
// call log with the arguments listed at it; the float setters keep the values
// the game reads back in the GpuDevice record's constant shadows and mark
// their dirty groups.
#include <cstddef>

#include "d3d.h"

namespace {

using namespace velra::platform::d3d;

using guest::r32;

// Logs {device, first register, count, values...} of a boolean setter.
void boolean_call(PPCContext& ctx, uint8_t* base, uint32_t address, std::string_view name) {
  std::vector<uint64_t> args{r32(ctx.r3), r32(ctx.r4), r32(ctx.r6)};
  const uint32_t count = r32(ctx.r6);
  for (uint32_t i = 0; i < count && i < 32; ++i) {
    args.push_back(guest::load_u32(base, r32(ctx.r5) + 4 * i) != 0 ? 1u : 0u);
  }
  record_call(address, name, std::move(args));
}

// Copies count float4 registers into the shadow at `shadow` and ORs the mask
// into the dirty word. Logged {device, first, data, count, mask}.
void float_call(PPCContext& ctx, uint8_t* base, uint32_t address, std::string_view name,
                uint32_t shadow, uint32_t dirty) {
  const uint32_t device = r32(ctx.r3);
  const uint32_t first = r32(ctx.r4);
  const uint32_t data = r32(ctx.r5);
  const uint32_t count = r32(ctx.r6);
  if (device != 0 && first + count <= 256) {
    for (uint32_t i = 0; i < 16 * count; i += 4) {
      guest::store_u32(base, device + shadow + 16 * first + i, guest::load_u32(base, data + i));
    }
    guest::store_u64(base, device + dirty, guest::load_u64(base, device + dirty) | ctx.r7);
  }
  record_call(address, name, {device, first, data, count, ctx.r7});
}

}  // namespace

// ---- Set vertex shader: r3 device, r4 shader object. Logged {device, shader}.
PPC_FUNC_IMPL(__imp__sub_826FB018) {
  record_call(0x826FB018, "SetVertexShader", {r32(ctx.r3), r32(ctx.r4)});
}

// ---- Set pixel shader: r3 device, r4 shader object (0 unbinds).
PPC_FUNC_IMPL(__imp__sub_826FAC88) {
  record_call(0x826FAC88, "SetPixelShader", {r32(ctx.r3), r32(ctx.r4)});
}

// ---- Set vertex boolean constants: r3 device, r4 first, r5 words, r6 count.
PPC_FUNC_IMPL(__imp__sub_826FA9F0) {
  boolean_call(ctx, base, 0x826FA9F0, "SetVertexShaderConstantB");
}

// ---- Set pixel boolean constants: r3 device, r4 first, r5 words, r6 count.
PPC_FUNC_IMPL(__imp__sub_826FAA48) {
  boolean_call(ctx, base, 0x826FAA48, "SetPixelShaderConstantB");
}

// ---- Set vertex float constants: r3 device, r4 first, r5 data, r6 count, r7 dirty mask.
PPC_FUNC_IMPL(__imp__sub_826FA7D0) {
  float_call(ctx, base, 0x826FA7D0, "SetVertexShaderConstantF",
             offsetof(GpuDevice, vertex_constants), offsetof(GpuDevice, dirty_a));
}

// ---- Set pixel float constants: r3 device, r4 first, r5 data, r6 count, r7 dirty mask.
PPC_FUNC_IMPL(__imp__sub_826FA8E0) {
  float_call(ctx, base, 0x826FA8E0, "SetPixelShaderConstantF", offsetof(GpuDevice, pixel_constants),
             offsetof(GpuDevice, constant_dirty));
}
