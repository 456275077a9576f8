// CreatureLocation: its animated full-screen pass, which queues one of its
// props with a closing command, and the draw methods of its two drawables
// (the effect drawable over the location's render resource and the drawable
// of a vertex-shader constant pair).
#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"
#include "scene/location_scenes/effect_drawable.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/render_hooks.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace rh = velra::game::render_helpers;
using guest::load_f32;

constexpr ls::ScreenPropCallbackRow kCreatureScreen{.frame_word = 0x83985EA0,
                                                    .frame_textures = 0x834BE5D8,
                                                    .texture_word = 0x83985EAC,
                                                    .unit = 0x82B79C4C,
                                                    .scale = 0x821CD694,
                                                    .prop_word = 0x82B79E48,
                                                    .prop = 0,
                                                    .closing_class = 0x823C03A4,
                                                    .append_failed = false};

// The effect drawable's shaders, made on its first draw, and its vector.
constexpr ls::EffectDrawableRow kEffect{.vertex_shader = 0x83985E98,
                                        .pixel_shader = 0x83985E9C,
                                        .vertex_code = 0x821D8280,
                                        .pixel_code = 0x821D9198,
                                        .vector = 0x83DC9650,
                                        .vector_filled = 0x83DC9660,
                                        .texture_entry = 164};

void call(PPCContext& ctx, uint8_t* base, uint32_t target) {
  guest::call_indirect(ctx, base, target);
}

// r3 = the drawable (+8, +12 the constant pair): sampler 0 addresses V in
// mode 2, vertex constant 80 takes the pair and boolean constant 2 is set.
void constant_drawable(PPCContext& ctx, uint8_t* base) {
  const uint32_t drawable = guest::r32(ctx.r3);
  rh::set_sampler_addressing(base, rh::gpu_device(base), 0, rh::kSamplerAddressV, 2);
  ctx.r3 = 0x83DC8618;
  ctx.r6 = 0;
  ctx.f1 = load_f32(base, drawable + 8);
  ctx.f2 = load_f32(base, drawable + 12);
  call(ctx, base, 0x8274C1D8);
  ctx.r4 = 1;
  call(ctx, base, 0x8274C398);
}

constexpr ls::RenderHookRow kEffectDrawable{
    .work = nullptr, .slot = ls::kHookRender, .effect = &kEffect};
constexpr ls::RenderHookRow kConstantDrawable{constant_drawable, ls::kHookRender};

}  // namespace

// Render-queue callback, r4 = the location object: the full-screen pass of
// the current texture-cycle frame, then the pass's prop at the identity with
// its closing command.
PPC_FUNC_IMPL(__imp__sub_82608088) { ls::screen_prop_callback(ctx, base, kCreatureScreen); }

// Effect drawable: r3 = the drawable, r4 = the draw argument; the next
// drawable's result, or 1 at the end of the chain.
PPC_FUNC_IMPL(__imp__sub_82607B28) { ls::render_hook(ctx, base, kEffectDrawable); }

// Constant drawable: r3 = the drawable, r4 = the draw argument.
PPC_FUNC_IMPL(__imp__sub_826090A8) { ls::render_hook(ctx, base, kConstantDrawable); }
