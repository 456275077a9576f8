// Small graphics-object helpers the render passes, the 2D layer, the models
// and the photo code share: vertex declarations, textures decoded from image
// files held in memory, the 512-entry texture slot table (0x82E95C68) filled
// from the 16 KiB image buffer (0x834A3AC8), the EDRAM footprint of a
// surface, a text formatter and the publication of the current matrix as the
// world transform. Creation wrappers answer 0 or 0x8007000E.
#include "velra_pch.h"

namespace {

using guest::r32;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kTextureSlots = 0x82E95C68;
constexpr uint32_t kTextureSlotCount = 512;
constexpr uint32_t kSlotImageBuffer = 0x834A3AC8;
constexpr uint32_t kSlotImageBytes = 16384;
constexpr uint32_t kTransformSlots = 0x83DC7260;
constexpr uint32_t kWorldSlot = 2;
constexpr uint32_t kCurrentMatrix = 0x834C1230;
constexpr uint32_t kOutOfMemory = 0x8007000E;

}  // namespace

// Vertex declaration: r4 = element array, r5 = output word. 0, or
// 0x8007000E with the output cleared when the platform made none.
PPC_FUNC_IMPL(__imp__sub_82410D68) {
  const uint32_t output = r32(ctx.r5);
  ctx.r3 = ctx.r4;
  sub_826FB278(ctx, base);
  const uint32_t declaration = r32(ctx.r3);
  guest::store_u32(base, output, declaration);
  ctx.r3 = declaration != 0 ? 0 : kOutOfMemory;
}

// Texture from an image file in memory: r3 = render context, r4 = file,
// r5 = its byte count, r10 = format, 15th argument = output word. The size
// comes from the file, one level, no usage, no colour key.
PPC_FUNC_IMPL(__imp__sub_82410BE0) {
  const uint32_t context = r32(ctx.r3);
  const uint32_t format = r32(ctx.r10);
  const uint32_t output = guest::stack_arg<uint32_t>(ctx, base, 14);
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t sp = frame.sp();
  const uint32_t stacked[7] = {1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 0, output};
  for (uint32_t k = 0; k < 7; ++k) guest::set_stack_arg(base, sp, 8 + k, stacked[k]);
  ctx.r3 = guest::load_u32(base, context + 72);
  ctx.r6 = 0xFFFFFFFEu;
  ctx.r7 = 0xFFFFFFFEu;
  ctx.r8 = 1;
  ctx.r9 = 0;
  ctx.r10 = format;
  sub_8278D368(ctx, base);
}

// Reloads texture slot r3 from the 16 KiB image buffer; the slot holds the
// new texture or 0. An index of 512 or more does nothing.
PPC_FUNC_IMPL(__imp__sub_82410C50) {
  const uint32_t index = r32(ctx.r3);
  if (index >= kTextureSlotCount) return;
  const uint32_t slot = kTextureSlots + 4 * index;
  guest::Frame frame(ctx, base, 0xA0);
  if (const uint32_t texture = guest::load_u32(base, slot); texture != 0) {
    ctx.r3 = texture;
    sub_826F4DB0(ctx, base);
    guest::store_u32(base, slot, 0);
  }
  guest::set_stack_arg(base, frame.sp(), 14, slot);
  ctx.r3 = kRenderContext;
  ctx.r4 = kSlotImageBuffer;
  ctx.r5 = kSlotImageBytes;
  ctx.r10 = 0xFFFFFFFFu;
  sub_82410BE0(ctx, base);
  if (r32(ctx.r3) != 0) {
    if (const uint32_t texture = guest::load_u32(base, slot); texture != 0) {
      ctx.r3 = texture;
      sub_826F4DB0(ctx, base);
      guest::store_u32(base, slot, 0);
    }
  }
}

// EDRAM size of a surface in 5,120-byte tiles: r3 = width, r4 = height,
// r5 = format word, r6 = multisample type.
PPC_FUNC_IMPL(__imp__sub_82410DC8) {
  const uint32_t width = r32(ctx.r3), height = r32(ctx.r4);
  const uint32_t format = r32(ctx.r5) & 0x3F;
  const int32_t multisample = static_cast<int32_t>(r32(ctx.r6));
  const uint32_t units = multisample == 2 ? width * 2 : width;
  const uint32_t across = (units + 79) / 80;
  const uint32_t rows = ((multisample > 0 ? height * 2 : height) + 15) & ~15u;
  const uint32_t bytes_per_sample = (format == 21 || format == 32 || format == 37) ? 8 : 4;
  ctx.r3 = ((bytes_per_sample * rows * across * 80) & 0xFFFFFC00u) / 5120;
}

// Formats a wide text: r3 = destination, r4 = wide format, r5... = the
// values. The values are spilled into the caller's parameter area and handed
// on as the argument list of the runtime's unbounded wide formatter.
PPC_FUNC_IMPL(__imp__sub_82410D20) {
  const uint32_t sp = r32(ctx.r1);
  const uint64_t values[6] = {ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
  for (uint32_t k = 0; k < 6; ++k) guest::set_stack_arg(base, sp, 2 + k, values[k]);
  guest::Frame frame(ctx, base, 0x60);
  ctx.r5 = guest::stack_arg_address(sp, 2);
  sub_829EC838(ctx, base);
}

// Publishes the current matrix of the matrix stack as the world transform
// and sets render state 48 to 1.
PPC_FUNC_IMPL(__imp__sub_8262C140) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t sp = frame.sp();
  ctx.r5 = guest::load_u64(base, kCurrentMatrix + 0);
  ctx.r6 = guest::load_u64(base, kCurrentMatrix + 8);
  ctx.r7 = guest::load_u64(base, kCurrentMatrix + 16);
  ctx.r8 = guest::load_u64(base, kCurrentMatrix + 24);
  ctx.r9 = guest::load_u64(base, kCurrentMatrix + 32);
  ctx.r10 = guest::load_u64(base, kCurrentMatrix + 40);
  guest::set_stack_arg(base, sp, 8, guest::load_u64(base, kCurrentMatrix + 48));
  guest::set_stack_arg(base, sp, 9, guest::load_u64(base, kCurrentMatrix + 56));
  ctx.r3 = kTransformSlots;
  ctx.r4 = kWorldSlot;
  sub_82740E08(ctx, base);
  ctx.r3 = kRenderContext;
  ctx.r4 = 48;
  ctx.r5 = 1;
  sub_8273C920(ctx, base);
}
