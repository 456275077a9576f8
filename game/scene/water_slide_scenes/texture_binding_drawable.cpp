// TextureBindDrawable: a render hook of the multi-mode scene that binds its
// texture (and, when asked, the scene's view texture) with clamped, filtered
// samplers, selects the scene's shaders, loads the view matrix and one pixel
// constant, then draws the drawable it wraps.
#include "guest.h"
#include "render/render_helpers/render_helpers.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/render_hooks.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;
namespace rh = velra::game::render_helpers;

namespace {

using guest::load_f32;
using guest::load_u32;

constexpr uint32_t kShaderCache = 0x83DC5D40;
constexpr uint32_t kVertexShader = 0x839857D8;
constexpr uint32_t kPixelShader = 0x839857E0;
constexpr uint32_t kSecondPixelShader = 0x839857E4;
constexpr uint32_t kSecondTexture = 0x839857E8;
constexpr uint32_t kViewMatrix = 0x82E27EE0;
constexpr uint32_t kPixelConstant[4] = {0x821CE85C, 0x82063DE0, 0x823E9434, 0x82064494};

constexpr uint32_t kDrawableTexture = 8;
constexpr uint32_t kDrawableSecondFlag = 12;
constexpr uint32_t kClampMode = 2;
constexpr uint32_t kLinearFilter = 1;
constexpr uint32_t kMatrixFrame = 0x70 + 64;

// The texture of a sampler, then its four states (U, V, magnification,
// minification) under the sampler change rule.
void bind_sampler(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler,
                  uint32_t texture) {
  rh::set_sampler_texture(ctx, base, device, sampler, texture);
  rh::set_sampler_addressing(base, device, sampler, rh::kSamplerAddressU, kClampMode);
  rh::set_sampler_addressing(base, device, sampler, rh::kSamplerAddressV, kClampMode);
  rh::set_sampler_filter(ctx, base, sampler, rh::kSamplerMagFilter, kLinearFilter);
  rh::set_sampler_filter(ctx, base, sampler, rh::kSamplerMinFilter, kLinearFilter);
}

void bind_textures(PPCContext& ctx, uint8_t* base) {
  const uint32_t drawable = guest::r32(ctx.r3);
  const uint32_t device = rh::gpu_device(base);
  const bool second = load_u32(base, drawable + kDrawableSecondFlag) != 0;
  bind_sampler(ctx, base, device, 3, load_u32(base, drawable + kDrawableTexture));
  if (second) bind_sampler(ctx, base, device, 4, load_u32(base, kSecondTexture));

  ctx.r3 = kShaderCache;
  ctx.r4 = load_u32(base, kVertexShader);
  ctx.r5 = load_u32(base, second ? kSecondPixelShader : kPixelShader);
  guest::call_indirect(ctx, base, 0x8273EE30);

  guest::Frame frame(ctx, base, kMatrixFrame);
  const uint32_t matrix = frame.sp() + 0x70;
  guest::copy_guest(base, matrix, kViewMatrix, 64);
  ctx.r3 = device;
  ctx.r4 = 200;
  ctx.r5 = matrix;
  ctx.r6 = 4;
  ctx.r7 = velra::platform::d3d::constant_group_dirty_bit(200);
  sub_826FA7D0(ctx, base);

  velra::platform::d3d::write_pixel_constant(
      base, device, 30, load_f32(base, kPixelConstant[0]), load_f32(base, kPixelConstant[1]),
      load_f32(base, kPixelConstant[2]), load_f32(base, kPixelConstant[3]));
}

constexpr ls::RenderHookRow kTextureBindHook{.work = bind_textures, .slot = ls::kHookRender};

}  // namespace

// ---- Draw: r3 = the drawable, r4 = the draw argument; the wrapped
// drawable's result, or 1 without one.
PPC_FUNC_IMPL(__imp__sub_825F9728) { ls::render_hook(ctx, base, kTextureBindHook); }
