// Frame accumulation pass: one full-screen quad mixes the new frame (texture
// A, sampler 0) with the accumulated one (texture B, sampler 1) by a weight,
// and the result is resolved back into texture B. The frame code calls it
// once per frame of a series with a weight of 1 / (n + 1).
#include "core/engine/shader_state.h"
#include "render/effect_passes/effect_passes.h"
#include "render/render_helpers/render_helpers.h"

namespace {

using namespace velra::game::render_helpers;
namespace ep = velra::game::effect_passes;
namespace engine = velra::game::engine;

constexpr uint32_t kVertexShader = 0x83984974;
constexpr uint32_t kPixelShader = 0x83984978;
constexpr uint32_t kDeclaration = 0x83431998;
constexpr uint32_t kVertexMicrocode = 0x821FE678;
constexpr uint32_t kPixelMicrocode = 0x821FE768;
constexpr uint32_t kElements = 0x821ED684;
constexpr uint32_t kNewFrame = 0x83984F44;          // texture A
constexpr uint32_t kAccumulatedFrame = 0x83984F48;  // texture B

// A texture with linear filters and clamped addressing, each state under the
// sampler change rule (types 5, 6, 1, 2 in this order).
void bind_clamped(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler,
                  uint32_t texture) {
  set_sampler_texture(ctx, base, device, sampler, texture);
  set_sampler_filter(ctx, base, sampler, kSamplerMagFilter, 1);
  set_sampler_filter(ctx, base, sampler, kSamplerMinFilter, 1);
  set_sampler_addressing(base, device, sampler, kSamplerAddressU, 2);
  set_sampler_addressing(base, device, sampler, kSamplerAddressV, 2);
}

}  // namespace

// Frame accumulation: f1 = weight of the new frame (r3 and r4 are not read).
// Makes its shaders and declaration on first use, draws the mixing quad with
// c30 = (weight, 0, 0, 0) and resolves the target into texture B. Without
// vertex memory nothing is drawn or resolved, so texture B keeps its
// contents.
PPC_FUNC_IMPL(__imp__sub_82532628) {
  const float weight = static_cast<float>(ctx.f1);
  if (guest::load_u32(base, kVertexShader) == 0) {
    ctx.r3 = engine::kRenderContext, ctx.r4 = kVertexMicrocode, ctx.r5 = kVertexShader;
    sub_824B5B00(ctx, base);
    ctx.r3 = engine::kRenderContext, ctx.r4 = kPixelMicrocode, ctx.r5 = kPixelShader;
    sub_824B5B60(ctx, base);
    ctx.r3 = engine::kRenderContext, ctx.r4 = kElements, ctx.r5 = kDeclaration;
    sub_82410D68(ctx, base);
  }
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = guest::load_u32(base, kVertexShader);
  ctx.r5 = guest::load_u32(base, kPixelShader);
  sub_8273EE30(ctx, base);

  constexpr uint32_t kStates[8][2] = {{56, 0}, {96, 0}, {40, 0}, {108, 0},
                                      {60, 1}, {80, 0}, {72, 6}, {76, 7}};
  for (const auto& s : kStates) set_render_state(ctx, base, s[0], s[1]);

  const uint32_t device = gpu_device(base);
  bind_clamped(ctx, base, device, 0, guest::load_u32(base, kNewFrame));
  bind_clamped(ctx, base, device, 1, guest::load_u32(base, kAccumulatedFrame));
  write_vertex_declaration(base, device, guest::load_u32(base, kDeclaration));
  const float z = guest::load_f32(base, ep::kK0);
  velra::platform::d3d::write_pixel_constant(base, device, 30, weight, z, z, z);
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = 0;
  sub_8273ED60(ctx, base);

  const uint32_t vertices = begin_inline_vertices(ctx, base, device, kPrimitiveQuadList, 4, 20);
  if (vertices == 0) return;
  const float a = guest::load_f32(base, ep::kKA), b = guest::load_f32(base, ep::kK1);
  const float quad[4][5] = {{a, b, z, z, z}, {a, a, z, z, b}, {b, a, z, b, b}, {b, b, z, b, z}};
  for (uint32_t v = 0; v < 4; ++v) {
    for (uint32_t k = 0; k < 5; ++k) guest::store_f32(base, vertices + 20 * v + 4 * k, quad[v][k]);
  }
  end_inline_vertices(base, device);
  ep::resolve_with_clear_values(ctx, base, guest::load_u32(base, kAccumulatedFrame));
}
