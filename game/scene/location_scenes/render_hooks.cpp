// The render hook engine (see render_hooks.h).
#include "render_hooks.h"

#include "core/engine/shader_state.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kCache = engine::kShaderStateCache;
constexpr uint32_t kCacheLock = 2592;
constexpr uint32_t kCacheVertexMode = 2740;
constexpr uint32_t kCachePixelMode = 2744;
constexpr uint32_t kVertexModeOffsets = 0x82AA5BC0;
constexpr uint32_t kPixelModeOffsets = 0x82AA5CB8;
constexpr uint32_t kRenderResource = 80;

void call(PPCContext& ctx, uint8_t* base, uint32_t target) {
  guest::call_indirect(ctx, base, target);
}

void effect_work(PPCContext& ctx, uint8_t* base, const EffectHookRow& row) {
  const uint32_t hook = guest::r32(ctx.r3), argument = guest::r32(ctx.r4);
  const uint32_t object = load_u32(base, hook + 8);
  if (load_u32(base, row.vertex_shader) == 0) {
    ctx.r3 = kRenderContext;
    ctx.r4 = row.vertex_code;
    ctx.r5 = row.vertex_shader;
    call(ctx, base, 0x824B5B00);
    ctx.r3 = kRenderContext;
    ctx.r4 = row.pixel_code;
    ctx.r5 = row.pixel_shader;
    call(ctx, base, 0x824B5B60);
  }
  const uint32_t texture = object_resource_entry(base, object, row.texture_entry);
  const uint32_t mode = load_u32(base, argument + 48);
  const bool locked = load_u32(base, kCache + kCacheLock) != 0;
  if (!locked) {
    if (load_u32(base, kCache + kCacheVertexMode) != 0) {
      ctx.r3 = kCache;
      ctx.r4 = load_u32(base, kCache + load_u32(base, kVertexModeOffsets + 4 * mode));
      call(ctx, base, 0x8273EE98);
    }
    if (load_u32(base, kCache + kCachePixelMode) != 0) {
      ctx.r3 = kCache;
      ctx.r4 = load_u32(base, kCache + load_u32(base, kPixelModeOffsets + 4 * mode));
      call(ctx, base, 0x8273EEF0);
    }
  }
  store_u32(base, load_u32(base, argument + 12) + 28, locked ? 1 : 0);
  ctx.r3 = kCache;
  ctx.r4 = load_u32(base, row.vertex_shader);
  ctx.r5 = load_u32(base, row.pixel_shader);
  call(ctx, base, 0x8273EE30);
  if ((load_u32(base, row.vector_filled) & 1) == 0) {
    store_u32(base, row.vector_filled, load_u32(base, row.vector_filled) | 1);
    const float a = load_f32(base, 0x822895E4);
    const float v[4] = {a, load_f32(base, 0x823EC744), a, load_f32(base, 0x823E9434)};
    for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, row.vector + 4 * i, v[i]);
  }
  ctx.v[1] = guest::load_v128(base, row.vector);
  ctx.r3 = object + kRenderResource;
  ctx.r4 = load_u32(base, row.vertex_shader);
  ctx.r5 = texture;
  call(ctx, base, 0x82627348);
}

}  // namespace

void render_hook(PPCContext& ctx, uint8_t* base, const RenderHookRow& row) {
  const uint32_t hook = guest::r32(ctx.r3);
  const uint64_t argument = ctx.r4;
  if (row.effect != nullptr)
    effect_work(ctx, base, *row.effect);
  else
    row.work(ctx, base);
  const uint32_t next = guest::at<RenderHook>(base, hook).next;
  if (next == 0) {
    ctx.r3 = row.slot == kHookRender ? 1 : 0;
    return;
  }
  ctx.r4 = argument;
  guest::call_virtual(ctx, base, next, row.slot);
}

}  // namespace velra::game::location_scenes
