// The screen-quad effect: shader pairs for a screen-aligned quad that the
// caller draws itself. The six shaders live in the render block 0x839849A4
// (+1376 .. +1396), made on first use from microcode in the game image.
// Modes 1 and 2 also bind the render block's texture on sampler 1 and the
// current scene capture on sampler 2 and set vertex constant c200.
#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"

namespace {

using namespace velra::game::render_helpers;
using guest::r32;
using velra::game::engine::kRenderContext;
using velra::game::engine::kShaderStateCache;
using velra::game::engine::RenderContext;

constexpr uint32_t kRenderBlock = 0x839849A4;    // +0: the texture of sampler 1
constexpr uint32_t kVertexShaders = 0x83984F04;  // four words
constexpr uint32_t kPixelShaders = 0x83984F14;   // two words
constexpr uint32_t kConstantX = 0x83984F20;      // c200.x
constexpr uint32_t kVertexMicrocode[4] = {0x821E3DB0, 0x821E3EF0, 0x821E3FC8, 0x821E4278};
constexpr uint32_t kPixelMicrocode[2] = {0x821E4508, 0x821E45F8};
// Per mode: the vertex and pixel shader.
constexpr uint32_t kModeVertex[4] = {0, 2, 3, 1};
constexpr uint32_t kModePixel[4] = {0, 1, 1, 0};

// Texture on the sampler, addressing U and V clamp (2), linear filters, each
// state under the render context's tracking rule.
void bind_screen_texture(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler,
                         uint32_t texture) {
  set_sampler_texture(ctx, base, device, sampler, texture);
  set_sampler_addressing(base, device, sampler, kSamplerAddressU, 2);
  set_sampler_addressing(base, device, sampler, kSamplerAddressV, 2);
  set_sampler_filter(ctx, base, sampler, kSamplerMagFilter, 1);
  set_sampler_filter(ctx, base, sampler, kSamplerMinFilter, 1);
}

}  // namespace

// Screen-quad effect: r3 = mode 0-3. Binds the mode's shader pair on the
// ShaderStateCache; modes 1 and 2 also set samplers 1 and 2 and c200.
PPC_FUNC_IMPL(__imp__sub_82554C58) {
  const uint32_t mode = r32(ctx.r3);
  if (guest::load_u32(base, kVertexShaders) == 0) {
    for (uint32_t i = 0; i < 4; ++i) {
      ctx.r3 = kRenderContext, ctx.r4 = kVertexMicrocode[i], ctx.r5 = kVertexShaders + 4 * i;
      sub_824B5B00(ctx, base);
    }
    for (uint32_t i = 0; i < 2; ++i) {
      ctx.r3 = kRenderContext, ctx.r4 = kPixelMicrocode[i], ctx.r5 = kPixelShaders + 4 * i;
      sub_824B5B60(ctx, base);
    }
  }
  if (mode > 3) return;  // outside the four-entry tables
  ctx.r3 = kShaderStateCache;
  ctx.r4 = guest::load_u32(base, kVertexShaders + 4 * kModeVertex[mode]);
  ctx.r5 = guest::load_u32(base, kPixelShaders + 4 * kModePixel[mode]);
  sub_8273EE30(ctx, base);
  if (mode != 1 && mode != 2) return;

  const auto& context = guest::at<RenderContext>(base, kRenderContext);
  const uint32_t device = context.device;
  bind_screen_texture(ctx, base, device, 1, guest::load_u32(base, kRenderBlock));
  bind_screen_texture(ctx, base, device, 2, context.front_buffers[context.front_index & 1]);
  const float z = guest::load_f32(base, kImageZero);
  write_vertex_c200(base, device, guest::load_f32(base, kConstantX), z, z, z);
}
