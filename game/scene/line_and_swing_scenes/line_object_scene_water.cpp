// The draw-hook node of the line-object scene's two water-surface items: a
// 12-byte node {class, next, owner = the scene} whose render operation binds
// the scene's own shader pair, element 184 of the scene's resource set and
// the ripple texture of the scene (+80) for the model draw, and whose
// render-state operation unbinds that texture afterwards. Both forward to the
// next node of the list.
#include "guest.h"
#include "scene/location_scenes/effect_drawable.h"
#include "scene/location_scenes/render_hooks.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;

constexpr ls::EffectDrawableRow kWaterSurface{.vertex_shader = 0x8398623C,
                                              .pixel_shader = 0x83986240,
                                              .vertex_code = 0x821D2EF8,
                                              .pixel_code = 0x821D3E10,
                                              .vector = 0x83DC95F0,
                                              .vector_filled = 0x83DC9600,
                                              .texture_entry = 184};
constexpr ls::RenderHookRow kWaterSurfaceRender{
    .work = nullptr, .slot = ls::kHookRender, .effect = &kWaterSurface};

constexpr uint32_t kNodeOwner = 8;
constexpr uint32_t kRippleTexture = 80;
constexpr uint32_t kRippleUnbind = 0x826278C8;

// The owner's ripple texture unbound (r3 = the node).
void unbind_ripple(PPCContext& ctx, uint8_t* base) {
  const uint64_t node = ctx.r3;
  ctx.r3 = guest::load_u32(base, guest::r32(node) + kNodeOwner) + kRippleTexture;
  guest::call_indirect(ctx, base, kRippleUnbind);
  ctx.r3 = node;
}
constexpr ls::RenderHookRow kWaterSurfaceStates{.work = unbind_ripple,
                                                .slot = ls::kHookRenderStates};

}  // namespace

// Render operation of the node (r3 = the node, r4 = the draw context): the
// scene's shaders (made on first use), the shader cache's mode shaders
// unless it is locked, the lock noted in the draw context's record, the
// ripple texture bound with element 184 and the fixed vector; then r3 = 1 at
// the end of the list, else the next node's result.
PPC_FUNC_IMPL(__imp__sub_82620E20) { ls::render_hook(ctx, base, kWaterSurfaceRender); }

// Render-state operation of the node (r3 = the node): the ripple texture
// unbound, then the same operation of the next node, if any.
PPC_FUNC_IMPL(__imp__sub_82621028) { ls::render_hook(ctx, base, kWaterSurfaceStates); }
