// The render pipeline's default textures: two 1 x 1 textures (white at
// 0x83984A10, zero at 0x83984A14) that model-drawing code binds as fixed
// textures, made on first use and never released.
#include "core/engine/render_context.h"
#include "guest.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace {

namespace rh = velra::game::render_helpers;
using velra::game::engine::kRenderContext;

constexpr uint32_t kDefaultTextureWhite = 0x83984A10;  // also the created gate
constexpr uint32_t kDefaultTextureZero = 0x83984A14;
constexpr uint32_t kTexelWhite = 0xFFFFFFFF;
constexpr uint32_t kTexelZero = 0;
constexpr uint32_t kDefaultFormat = 0x18280186;
constexpr uint32_t kDefaultUsage = 1;

// Makes a 1 x 1 one-level texture into `word` (0 when the platform made none).
void create_default_texture(PPCContext& ctx, uint8_t* base, uint32_t word) {
  ctx.r3 = kRenderContext;
  ctx.r4 = 1;
  ctx.r5 = 1;
  ctx.r6 = 1;
  ctx.r7 = kDefaultUsage;
  ctx.r8 = kDefaultFormat;
  ctx.r9 = 0;
  ctx.r10 = word;
  sub_824B5A90(ctx, base);
}

// Writes the single texel of the texture in `word` through its level-0
// surface: lock the level and face the surface names, write, unlock the
// texture's data range, release the surface. A texture the platform could
// not make is left alone, and a lock that gave no memory is not written.
void fill_default_texture(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t texel) {
  const uint32_t texture = guest::load_u32(base, word);
  if (texture == 0) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t locked = frame.local(80);  // {pitch, data address}
  ctx.r3 = texture;
  ctx.r4 = 0;
  sub_826F6850(ctx, base);
  const uint32_t surface = guest::r32(ctx.r3);
  if (surface == 0) return;
  const uint32_t owner = guest::load_u32(base, surface + 24);
  const uint32_t location = guest::load_u32(base, surface + 28);
  ctx.r3 = owner;
  ctx.r4 = (location >> 22) & 0x3F;
  ctx.r5 = location >> 28;
  ctx.r6 = 0;
  ctx.r7 = locked;
  ctx.r8 = 0;
  sub_826F60D0(ctx, base);
  const uint32_t data = guest::load_u32(base, locked + 4);
  if (guest::r32(ctx.r3) == 0 && data != 0) guest::store_u32(base, data, texel);
  ctx.r3 = owner;
  ctx.r4 = guest::load_u32(base, owner + 32) & ~0xFFFu;
  ctx.r5 = guest::load_u32(base, owner + 48) & ~0xFFFu;
  sub_826F4C28(ctx, base);
  ctx.r3 = surface;
  sub_826F4DB0(ctx, base);
}

// Binds a default texture to a sampler with wrap addressing in U and V. The
// addressing is recorded while tracking leaves room in the change list, and
// applied in any case.
void bind_default_texture(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler,
                          uint32_t word) {
  rh::set_sampler_texture(ctx, base, device, sampler, guest::load_u32(base, word));
  for (const uint32_t type : {rh::kSamplerAddressU, rh::kSamplerAddressV}) {
    rh::record_sampler_change(base, sampler, type);
    rh::write_sampler_addressing(base, device, sampler, type, 0);
  }
}

}  // namespace

// Makes the two default textures once and writes their texels: no arguments,
// no result. Returns at once while the white texture exists.
PPC_FUNC_IMPL(__imp__sub_8253B760) {
  if (guest::load_u32(base, kDefaultTextureWhite) != 0) return;
  create_default_texture(ctx, base, kDefaultTextureWhite);
  create_default_texture(ctx, base, kDefaultTextureZero);
  fill_default_texture(ctx, base, kDefaultTextureWhite, kTexelWhite);
  fill_default_texture(ctx, base, kDefaultTextureZero, kTexelZero);
}

// Binds the default textures for model drawing: r3 = flag. Sampler 1 gets the
// white texture; with r3 non-zero sampler 3 gets the zero texture too. Both
// wrap in U and V.
PPC_FUNC_IMPL(__imp__sub_8253CD28) {
  const bool with_sampler3 = guest::r32(ctx.r3) != 0;
  sub_8253B760(ctx, base);
  const uint32_t device = rh::gpu_device(base);
  bind_default_texture(ctx, base, device, 1, kDefaultTextureWhite);
  if (with_sampler3) bind_default_texture(ctx, base, device, 3, kDefaultTextureZero);
}
