// CreatureLocation: its animated full-screen pass, which queues one of its
// props with a closing command, and the draw methods of its two drawables
// (the effect drawable over the location's render resource and the drawable
// of a vertex-shader constant pair).
#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/render_hooks.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace rh = velra::game::render_helpers;
using guest::load_f32;
using guest::load_u32;
using guest::store_u32;

constexpr ls::ScreenPropCallbackRow kCreatureScreen{.frame_word = 0x83985EA0,
                                                    .frame_textures = 0x834BE5D8,
                                                    .texture_word = 0x83985EAC,
                                                    .unit = 0x82B79C4C,
                                                    .scale = 0x821CD694,
                                                    .prop_word = 0x82B79E48,
                                                    .prop = 0,
                                                    .closing_class = 0x823C03A4,
                                                    .append_failed = false};

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kCache = velra::game::engine::kShaderStateCache;
constexpr uint32_t kCacheLock = 2592;
constexpr uint32_t kCacheVertexMode = 2740;
constexpr uint32_t kCachePixelMode = 2744;
constexpr uint32_t kVertexModeOffsets = 0x82AA5BC0;
constexpr uint32_t kPixelModeOffsets = 0x82AA5CB8;

// The effect drawable's shaders, made on its first draw, and its vector.
constexpr uint32_t kEffectVertexShader = 0x83985E98;
constexpr uint32_t kEffectPixelShader = 0x83985E9C;
constexpr uint32_t kEffectVertexCode = 0x821D8280;
constexpr uint32_t kEffectPixelCode = 0x821D9198;
constexpr uint32_t kEffectVector = 0x83DC9650;
constexpr uint32_t kEffectVectorFilled = 0x83DC9660;
constexpr uint32_t kEffectTextureEntry = 164;
constexpr uint32_t kRenderResource = 80;

void call(PPCContext& ctx, uint8_t* base, uint32_t target) {
  guest::call_indirect(ctx, base, target);
}

// r3 = the drawable (+8 the location object), r4 = the draw argument P.
void effect_drawable(PPCContext& ctx, uint8_t* base) {
  const uint32_t drawable = guest::r32(ctx.r3), argument = guest::r32(ctx.r4);
  const uint32_t location = load_u32(base, drawable + 8);
  if (load_u32(base, kEffectVertexShader) == 0) {
    ctx.r3 = kRenderContext;
    ctx.r4 = kEffectVertexCode;
    ctx.r5 = kEffectVertexShader;
    call(ctx, base, 0x824B5B00);
    ctx.r3 = kRenderContext;
    ctx.r4 = kEffectPixelCode;
    ctx.r5 = kEffectPixelShader;
    call(ctx, base, 0x824B5B60);
  }
  const uint32_t texture = ls::object_resource_entry(base, location, kEffectTextureEntry);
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
  ctx.r4 = load_u32(base, kEffectVertexShader);
  ctx.r5 = load_u32(base, kEffectPixelShader);
  call(ctx, base, 0x8273EE30);
  if ((load_u32(base, kEffectVectorFilled) & 1) == 0) {
    store_u32(base, kEffectVectorFilled, load_u32(base, kEffectVectorFilled) | 1);
    const float a = load_f32(base, 0x822895E4);
    const float v[4] = {a, load_f32(base, 0x823EC744), a, load_f32(base, 0x823E9434)};
    for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, kEffectVector + 4 * i, v[i]);
  }
  ctx.v[1] = guest::load_v128(base, kEffectVector);
  ctx.r3 = location + kRenderResource;
  ctx.r4 = load_u32(base, kEffectVertexShader);
  ctx.r5 = texture;
  call(ctx, base, 0x82627348);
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

constexpr ls::RenderHookRow kEffectDrawable{effect_drawable, ls::kHookRender};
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
