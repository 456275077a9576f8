// Model part draw: one ModelPart of a PackedModel, placed by the part's first
// instance, drawn batch by batch in table order. The world transform goes to
// transform slot 2 and the shader mode follows the part's blend level; render
// and sampler states are restored after every batch.
#include "render/packed_models/draw_batch.h"
#include "render/packed_models/instance_access.h"
#include "velra_pch.h"

using namespace velra::game::packed_models;
using guest::r32;

namespace {

constexpr uint32_t kTransformSlots = 0x83DC7260;
constexpr uint32_t kWorldSlot = 2;
constexpr uint32_t kShaderStateCache = 0x83DC5D40;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kTrackingByte = kRenderContext + 76;  // tracking flag (one byte)
constexpr uint32_t kTextureOffsets = 0x83DC8618;
constexpr uint32_t kOpacityScale = 0x82003290;  // integer opacity to 0..1

// Entry `part` of the model block's part table (record of resource 1), or 0
// when the number is not below the part count.
uint32_t model_part(uint8_t* base, uint32_t bundle, uint32_t part) {
  const uint32_t block = bundle + 12 + guest::load_u32(base, bundle + 36);
  if (part >= guest::load_u32(base, block + 20)) return 0;
  return guest::load_u32(base, guest::load_u32(base, block + 32) + 4 * part);
}

// Loads, submits and restores one DrawBatch; o is the scaled opacity for the
// shading vector, opacity the integer one for the render states.
void draw_batch(PPCContext& ctx, uint8_t* base, uint32_t batch, float o, uint32_t opacity,
                uint32_t value_word) {
  ctx.r3 = batch;
  ctx.f1 = o;
  sub_8275BEC8(ctx, base);

  velra::game::packed_models::bind_batch_shaders_inline(ctx, base, batch, value_word);

  ctx.r3 = batch;
  sub_8275BFA0(ctx, base);

  if (guest::load_u8(base, kTrackingByte) == 0) guest::store_u8(base, kTrackingByte, 1);

  ctx.r3 = batch;
  ctx.r4 = opacity;
  sub_8275C2E8(ctx, base);
  ctx.r3 = batch;
  sub_8275C3F0(ctx, base);
  ctx.r3 = kRenderContext;
  sub_8273C830(ctx, base);
  ctx.r3 = kTextureOffsets;
  sub_8274C2A0(ctx, base);
}

}  // namespace

// r3 = cell holding a PackedModel, r4 = part number, r5 not read, r6 =
// opacity 0..255. The part's world transform is local (instance 0) x
// placement, published but not stored into the instance, whose own world
// matrix and flag stay as they were. A part number beyond the part table
// (already reported by the instance lookup) draws nothing after the
// transform. No result.
PPC_FUNC_IMPL(__imp__sub_82758628) {
  const uint32_t model = guest::load_u32(base, r32(ctx.r3));
  const uint32_t part = r32(ctx.r4);
  const uint32_t opacity = r32(ctx.r6);
  guest::Frame frame(ctx, base, 0x190);
  const uint32_t placement = frame.local(0x60), local = frame.local(0xA0);
  const uint32_t world = frame.local(0xE0), value_word = frame.local(0x120);

  guest::copy_guest(base, placement, model + kModelPlacement, 64);
  ctx.r3 = model + kModelInstanceLists;
  ctx.r4 = part;
  sub_82758A68(ctx, base);
  ctx.r4 = 0;
  sub_82758DF0(ctx, base);
  guest::copy_guest(base, local, r32(ctx.r3), 64);
  multiply_matrices_pairwise(base, local, placement, world);

  // The matrix by value: bytes 0..47 in r5..r10, 48..63 at r1 + 80.
  ctx.r3 = kTransformSlots;
  ctx.r4 = kWorldSlot;
  for (uint32_t k = 0; k < 6; ++k) ctx.gpr(5 + k) = guest::load_u64(base, world + 8 * k);
  guest::copy_guest(base, frame.local(80), world + 48, 16);
  sub_82740E08(ctx, base);

  const uint32_t entry = model_part(base, guest::load_u32(base, model), part);
  if (entry == 0) return;

  ctx.r3 = kShaderStateCache;
  ctx.r4 = guest::load_u32(base, entry + 56);
  sub_8273ED60(ctx, base);

  const float o = static_cast<float>(opacity) * guest::load_f32(base, kOpacityScale);
  for (uint32_t i = 0; i < guest::load_u32(base, entry + 20); ++i) {
    const uint32_t batch = guest::load_u32(base, guest::load_u32(base, entry + 32) + 4 * i);
    draw_batch(ctx, base, batch, o, opacity, value_word);
  }
}
