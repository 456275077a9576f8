// The eighth-size reduction: the requester's callback draws into two
// eighth-size targets, each is reduced to one texel by a point list with one
// point per texel, and the two texels are combined into the result texture.
#include "core/engine/render_context.h"
#include "render/filter_passes/filter_passes.h"

using namespace velra::game::filter_passes;
namespace rh = velra::game::render_helpers;
namespace ep = velra::game::effect_passes;
namespace engine = velra::game::engine;
namespace platform = velra::platform;

namespace {

// ReductionPassResources (0x834566D0).
constexpr uint32_t kResources = 0x834566D0;
constexpr uint32_t kSurfaceB = kResources + 0;  // render target 1 of the first step
constexpr uint32_t kSurfaceA = kResources + 4;  // render target 0 of the first step
constexpr uint32_t kSurfaceTexel = kResources + 8;
constexpr uint32_t kPointDeclaration = kResources + 16;
constexpr uint32_t kSpriteDeclaration = kResources + 28;
constexpr uint32_t kTextureA = kResources + 36;
constexpr uint32_t kTextureB = kResources + 40;
constexpr uint32_t kCallback = kResources + 44;
constexpr uint32_t kTextureSA = kResources + 48;
constexpr uint32_t kTextureSB = kResources + 52;
constexpr uint32_t kTextureR = kResources + 56;

constexpr uint32_t kVertexShaders[3] = {0x83984AD0, 0x83984AD4, 0x83984AD8};
constexpr uint32_t kVertexMicrocode[3] = {0x821ECC80, 0x821ECE68, 0x821ECF58};
constexpr uint32_t kPixelShaders[4] = {0x83984ADC, 0x83984AE0, 0x83984AE4, 0x83984AE8};
constexpr uint32_t kPixelMicrocode[4] = {0x821ED0C8, 0x821ED288, 0x821ED400, 0x821ED528};
constexpr uint32_t kFormatTexel = 0x182801B6;
constexpr uint32_t kPointCoordinate = 0x820BD90C;

// The ShaderStateCache words cleared while the callback draws.
constexpr uint32_t kCallbackWords = engine::kShaderStateCache + 2740;

void packed_clear(PPCContext& ctx, uint8_t* base) {
  const auto& context = engine::render_context(base, engine::kRenderContext);
  ctx.r3 = context.device;
  ctx.r4 = 1;
  ctx.r5 = context.clear_params[1];
  ctx.r6 = 15;
  ctx.r7 = context.clear_colour;
  ctx.f1 = float{context.clear_depth};
  ctx.r9 = context.clear_stencil;
  ctx.r10 = 0;
  sub_826F8610(ctx, base);
}

// One point per texel of a w8 x h8 grid: (Z, Z, Z, j / w8, k / h8) at index
// j x h8 + k. False when no vertex block was given.
bool draw_reduction_points(PPCContext& ctx, uint8_t* base, uint32_t w8, uint32_t h8) {
  const uint32_t device = rh::gpu_device(base);
  const uint32_t out =
      rh::begin_inline_vertices(ctx, base, device, kPrimitivePointList, w8 * h8, 20);
  if (out == 0) return false;
  const float z = guest::load_f32(base, ep::kK0);
  const float fw = static_cast<float>(w8), fh = static_cast<float>(h8);
  for (uint32_t j = 0; j < w8; ++j) {
    for (uint32_t k = 0; k < h8; ++k) {
      auto& v = guest::at<ScreenQuadVertex>(base, out + 20 * (j * h8 + k));
      v = {z, z, z, static_cast<float>(j) / fw, static_cast<float>(k) / fh};
    }
  }
  platform::d3d::end_inline_vertices(base, device);
  return true;
}

// The drawing of the reduction; false when a vertex block was refused.
bool reduce(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t rectangle) {
  const uint32_t w8 = display_width(base) >> 3, h8 = display_height(base) >> 3;
  auto& context = engine::render_context(base, engine::kRenderContext);
  // Step 1: the callback draws into the two eighth-size targets.
  set_render_target(ctx, base, 0, guest::load_u32(base, kSurfaceA));
  set_render_target(ctx, base, 1, guest::load_u32(base, kSurfaceB));
  set_depth_surface(ctx, base, 0);
  aim_clear_record(base, rectangle, w8, h8);
  const uint32_t colour = frame.local(kPassLocals + 0x10);
  engine::packed_colour_to_floats(base, context.clear_colour, colour);
  ctx.r3 = context.device;
  ctx.r4 = 15;
  ctx.r5 = rectangle;
  ctx.r6 = colour;
  ctx.f1 = float{context.clear_depth};
  ctx.r8 = context.clear_stencil;
  sub_826F86D0(ctx, base);
  set_render_states(ctx, base,
                    {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 4}, {76, 0}});
  const uint32_t device = rh::gpu_device(base);
  set_texture(ctx, base, 1, guest::load_u32(base, ep::kSceneDepthTexture));
  set_sampler_filters(ctx, base, 1, 0);
  velra::game::render_helpers::set_sampler_mip_filter(base, device, 1, 2);
  set_sampler_address_uv(base, 1, 2);
  bind_shaders(ctx, base, guest::load_u32(base, kVertexShaders[0]),
               guest::load_u32(base, kPixelShaders[0]));
  guest::store_u32(base, kCallbackWords, 0);
  guest::store_u32(base, kCallbackWords + 4, 0);
  const uint32_t callback = guest::load_u32(base, kCallback);
  if (callback != 0) guest::call_indirect(ctx, base, callback);
  guest::store_u32(base, kCallbackWords, 1);
  guest::store_u32(base, kCallbackWords + 4, 1);
  resolve_with_clear_values(ctx, base, frame, 0, guest::load_u32(base, kTextureA));
  resolve_with_clear_values(ctx, base, frame, 1, guest::load_u32(base, kTextureB));

  // Step 2: A reduced into the one-texel target.
  platform::d3d::write_vertex_declaration(base, device, guest::load_u32(base, kPointDeclaration));
  set_render_target(ctx, base, 0, guest::load_u32(base, kSurfaceTexel));
  set_render_target(ctx, base, 1, 0);
  set_depth_surface(ctx, base, 0);
  aim_clear_record(base, rectangle, 1, 1);
  packed_clear(ctx, base);
  set_render_states(
      ctx, base,
      {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 1}, {56, 0}});
  bind_shaders(ctx, base, guest::load_u32(base, kVertexShaders[1]),
               guest::load_u32(base, kPixelShaders[1]));
  set_sampler_filters(ctx, base, 0, 0);
  velra::game::render_helpers::set_sampler_mip_filter(base, device, 0, 2);
  set_texture(ctx, base, 0, guest::load_u32(base, kTextureA));
  if (!draw_reduction_points(ctx, base, w8, h8)) return false;
  resolve_with_clear_values(ctx, base, frame, 0, guest::load_u32(base, kTextureSA));

  // Step 3: B the same way.
  set_texture(ctx, base, 0, guest::load_u32(base, kTextureB));
  packed_clear(ctx, base);
  if (!draw_reduction_points(ctx, base, w8, h8)) return false;
  resolve_with_clear_values(ctx, base, frame, 0, guest::load_u32(base, kTextureSB));

  // Step 4: the two texels combined into R.
  packed_clear(ctx, base);
  set_render_states(ctx, base, {{72, 6}, {76, 0}});
  bind_shaders(ctx, base, guest::load_u32(base, kVertexShaders[1]),
               guest::load_u32(base, kPixelShaders[2]));
  set_texture(ctx, base, 0, guest::load_u32(base, kTextureSA));
  set_texture(ctx, base, 1, guest::load_u32(base, kTextureSB));
  const uint32_t out = rh::begin_inline_vertices(ctx, base, device, kPrimitivePointList, 1, 20);
  if (out == 0) return false;
  const float z = guest::load_f32(base, ep::kK0);
  const float x = guest::load_f32(base, kPointCoordinate);
  guest::at<ScreenQuadVertex>(base, out) = {z, z, z, x, x};
  platform::d3d::end_inline_vertices(base, device);
  resolve_with_clear_values(ctx, base, frame, 0, guest::load_u32(base, kTextureR));
  return true;
}

}  // namespace

// Sets up the reduction pass once (gate: the vertex shader word 0x83984AD0):
// three vertex and four pixel shaders, the eighth-size textures A and B and
// the one-texel textures SA, SB and R, the surfaces (two eighth-size ones
// behind two display-size surfaces in EDRAM, and the one-texel one) and the
// two vertex declarations.
PPC_FUNC_IMPL(__imp__sub_82542D38) {
  if (guest::load_u32(base, kVertexShaders[0]) != 0) return;
  guest::Frame frame(ctx, base, kPassLocals);
  const uint32_t w = display_width(base), h = display_height(base);
  for (uint32_t i = 0; i < 3; ++i)
    create_vertex_shader(ctx, base, kVertexMicrocode[i], kVertexShaders[i]);
  for (uint32_t i = 0; i < 4; ++i)
    create_pixel_shader(ctx, base, kPixelMicrocode[i], kPixelShaders[i]);
  create_texture(ctx, base, w >> 3, h >> 3, 1, kFormatColour32OpaqueAlpha, kTextureA);
  create_texture(ctx, base, w >> 3, h >> 3, 1, kFormatColour32OpaqueAlpha, kTextureB);
  for (uint32_t word : {kTextureSA, kTextureSB, kTextureR})
    create_texture(ctx, base, 1, 1, 1, kFormatTexel, word);
  const uint32_t first = 2 * edram_tiles(w, h);
  const uint32_t second = first + edram_tiles(w >> 3, h >> 3);
  create_surface(ctx, base, frame, w >> 3, h >> 3, kFormatColour32OpaqueAlpha, kSurfaceA, first);
  create_surface(ctx, base, frame, w >> 3, h >> 3, kFormatColour32OpaqueAlpha, kSurfaceB, second);
  create_surface(ctx, base, frame, 1, 1, kFormatTexel, kSurfaceTexel, second);
  create_declaration(ctx, base, 0x821EAE04, kPointDeclaration);
  create_declaration(ctx, base, 0x821ED654, kSpriteDeclaration);
}

// First stage of the reduction pass: renders through the requester's
// callback (word 0x834566FC) into the two eighth-size targets, reduces each
// to a texel and combines them into texture R (word 0x83456708). The clear
// record holds its own six words again at the end, also when a vertex block
// was refused, and the context's render targets are bound again.
PPC_FUNC_IMPL(__imp__sub_825431A0) {
  guest::Frame frame(ctx, base, kPassLocals + 0x20);
  {
    ep::SavedClearRecord saved(base);
    reduce(ctx, base, frame, frame.local(kPassLocals));
  }
  rebind_render_targets(ctx, base);
}
