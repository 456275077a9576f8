// The ripple hook of SwingRigScene's water surface: its render method fills
// the surface's look and binds the ripple water draw state with the current
// frame of the 40-frame texture animation; its render-state method restores
// what the binding changed. Both hand the call on along the hook chain.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/render_hooks.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_u32;

constexpr uint32_t kWaterRippleField = 0x83C8C060;
constexpr uint32_t kWaterLook = 0x83C8C0A0;  // 132 bytes; +80 to +127 are not ours
constexpr uint32_t kWaterLookTexture = 128;  // the extra texture: none
constexpr uint32_t kWaterFrameTextures = 0x834BF568;
constexpr uint32_t kWaterFrame = 0x83986224;
constexpr uint32_t kWaterPhase = 0x8398622C;
constexpr uint32_t kSecondSurfaceTexture = 0x83986228;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82064468;

engine::Vec4 floats(const uint8_t* base, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return {load_f32(base, a), load_f32(base, b), load_f32(base, c), load_f32(base, d)};
}

void bind_water(PPCContext& ctx, uint8_t* base) {
  const float zero = load_f32(base, kZero);
  engine::store_vec4(base, kWaterLook,
                     floats(base, 0x82194838, 0x821CE558, 0x821CE558, 0x821CE47C));
  engine::store_vec4(base, kWaterLook + 16,
                     {load_f32(base, 0x821CE4BC), zero, load_f32(base, kWaterPhase), zero});
  engine::store_vec4(base, kWaterLook + 32,
                     {load_f32(base, 0x8228A5C0), load_f32(base, kOne), zero, zero});
  engine::store_vec4(
      base, kWaterLook + 48,
      velra::game::soft_body::normalized(floats(base, 0x823EC780, 0x823EC784, 0x82200DFC, kZero)));
  engine::store_vec4(base, kWaterLook + 64,
                     {load_f32(base, kOne), load_f32(base, kOne), load_f32(base, kOne), zero});
  guest::store_u32(base, kWaterLook + kWaterLookTexture, 0);
  ctx.r3 = kWaterRippleField;
  ctx.r4 = load_u32(base, kWaterFrameTextures + 4 * load_u32(base, kWaterFrame));
  ctx.r5 = load_u32(base, kSecondSurfaceTexture);
  ctx.r6 = kWaterLook;
  ctx.r7 = 1;
  guest::call_indirect(ctx, base, 0x8262A0B0);
}

void restore_water(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kWaterRippleField;
  guest::call_indirect(ctx, base, 0x8262AB40);
}

constexpr ls::RenderHookRow kWaterRender{.work = bind_water, .slot = ls::kHookRender};
constexpr ls::RenderHookRow kWaterRenderStates{
    .work = restore_water, .slot = ls::kHookRenderStates, .end_keeps_result = true};

}  // namespace

// Render method of the water surface's hook (r3 = the hook, r4 the render
// argument handed on): the look and the binding, then the next hook's
// result, or 1 at the end of the chain.
PPC_FUNC_IMPL(__imp__sub_8261D278) { ls::render_hook(ctx, base, kWaterRender); }

// Render-state method of the hook: the restore, then the next hook's; at the
// end of the chain r3 is what the restore returned.
PPC_FUNC_IMPL(__imp__sub_8261D4E0) { ls::render_hook(ctx, base, kWaterRenderStates); }
