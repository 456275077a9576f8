// Drawing of the particle quads: a state and shader pass that sets the render
// states, vertex declaration, shaders and shader constants shared by all
// particles, and a geometry pass that sends each draw kind's quads as one
// inline quad-list draw with the kind's blending and texture. The draw entry
// runs both and switches alpha blending off afterwards; some location scene
// classes store the draw mode and run the two passes themselves.
#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "platform/d3d/d3d.h"
#include "render/effect_passes/particle_passes.h"
#include "render/render_helpers/render_helpers.h"
#include "scene/effect_emitters/effect_records.h"
#include "velra_pch.h"

using namespace velra::game::effects;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

namespace {

namespace engine = velra::game::engine;
namespace helpers = velra::game::render_helpers;
namespace d3d = velra::platform::d3d;

// The draw mode of the current draw, read by both passes.
constexpr uint32_t kEffectDrawMode = 0x839478AC;
// The scene-timeline player's camera matrix the shader pass uploads.
constexpr uint32_t kCameraMatrix = 0x839BC250;

// ShaderStateCache words.
constexpr uint32_t kCacheWorldMatrix = engine::kShaderStateCache + 1088;
constexpr uint32_t kCacheSecondMatrix = engine::kShaderStateCache + 1216;
constexpr uint32_t kCacheVectorA = engine::kShaderStateCache + 1328;
constexpr uint32_t kCacheVectorB = engine::kShaderStateCache + 1344;
constexpr uint32_t kCacheVertexPairEnable = engine::kShaderStateCache + 2740;
constexpr uint32_t kCachePixelPairEnable = engine::kShaderStateCache + 2744;
constexpr uint32_t kCacheMatrixUpload = engine::kShaderStateCache + 2748;

// Render states.
constexpr uint32_t kDepthTest = 40;
constexpr uint32_t kDepthWrite = 48;
constexpr uint32_t kCullMode = 56;
constexpr uint32_t kAlphaBlend = 60;
constexpr uint32_t kSourceBlend = 72;
constexpr uint32_t kDestinationBlend = 76;
constexpr uint32_t kBlendOperation = 80;
constexpr uint32_t kBlendSourceAlpha = 6;
constexpr uint32_t kBlendInverseSourceAlpha = 7;
constexpr uint32_t kBlendOne = 1;

constexpr uint32_t kQuadVertexSize = 24;

void set_state(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t value) {
  helpers::set_render_state(ctx, base, state, value);
}

// Both vectors of the cache set to (w, w, w, last), then vertex shader
// constants 68 and 69 derived from them.
void set_cache_vectors(PPCContext& ctx, uint8_t* base, float w, float last) {
  d3d::store_float4(base, kCacheVectorA, w, w, w, last);
  d3d::store_float4(base, kCacheVectorB, w, w, w, last);
  ctx.r3 = engine::kShaderStateCache;
  sub_8273E018(ctx, base);
}

// Four vertex shader float constants from first on, out of source.
void upload_matrix(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t first, uint32_t source,
                   uint64_t dirty) {
  ctx.r3 = device;
  ctx.r4 = first;
  ctx.r5 = source;
  ctx.r6 = 4;
  ctx.r7 = dirty;
  sub_826FA7D0(ctx, base);
}

}  // namespace

// State and shader pass of the particle draw: no arguments. Sets the quad
// vertex declaration, culling off, alpha blending on (source alpha over
// inverse source alpha, add), depth writes off and depth tests on, clears the
// render parameter block's vector and scalar, binds the effect shaders of
// the current draw mode, uploads the camera matrix when the cache asks for
// matrix constants, and sets the cache vectors to (0, 0, 0, 1).
PPC_FUNC_IMPL(__imp__sub_826717D8) {
  const float zero = guest::load_f32(base, engine::kImageZero);
  const float one = guest::load_f32(base, engine::kImageOne);

  sub_825550F8(ctx, base);
  const uint32_t declaration = r32(ctx.r3);
  d3d::write_vertex_declaration(base, helpers::gpu_device(base), declaration);

  const uint32_t states[][2] = {{kCullMode, 0},
                                {kAlphaBlend, 1},
                                {kDepthWrite, 0},
                                {kDepthTest, 1},
                                {kSourceBlend, kBlendSourceAlpha},
                                {kDestinationBlend, kBlendInverseSourceAlpha},
                                {kBlendOperation, 0}};
  for (const auto& state : states) set_state(ctx, base, state[0], state[1]);

  ctx.r3 = engine::kLightSet;
  ctx.v[1] = guest::v128{};
  sub_827458E0(ctx, base);
  ctx.r3 = engine::kLightSet;
  ctx.f1 = zero;
  sub_82745A38(ctx, base);

  ctx.r3 = load_u32(base, kEffectDrawMode);
  sub_82554C58(ctx, base);

  if (load_u32(base, kCacheMatrixUpload) != 0) {
    guest::copy_guest(base, kCacheWorldMatrix, kCameraMatrix, 64);
    const uint32_t device = helpers::gpu_device(base);
    upload_matrix(ctx, base, device, 21, kCacheWorldMatrix, uint64_t{3} << 57);
    upload_matrix(ctx, base, device, 25, kCacheSecondMatrix, uint64_t{3} << 56);
  }

  set_cache_vectors(ctx, base, zero, one);
}

// Geometry pass of the particle draw: no arguments. Draws, kind by kind, the
// quads that the last walk of the other parity built for the active scene
// slot: destination blend additive for kinds with a blend word, else inverse
// source alpha (set for every kind); a kind with quads binds its texture on
// sampler 0 and copies them into one inline quad-list block. Mode 1 draws
// without depth test and with full cache vectors. When the device has no room
// for a block, the pass stops there and keeps DrawParity, so that the next
// draw shows the same quads; a complete pass toggles DrawParity.
PPC_FUNC_IMPL(__imp__sub_826738A8) {
  set_state(ctx, base, kSourceBlend, kBlendSourceAlpha);
  set_state(ctx, base, kBlendOperation, 0);
  set_state(ctx, base, kAlphaBlend, 1);
  if (load_u32(base, kEffectDrawMode) == 1) {
    set_state(ctx, base, kDepthTest, 0);
    const float one = guest::load_f32(base, engine::kImageOne);
    set_cache_vectors(ctx, base, one, one);
  } else {
    set_state(ctx, base, kDepthTest, 1);
  }

  // The quad vertices are already in world space.
  velra::game::effect_passes::publish_identity_object(ctx, base);

  const uint32_t parity = load_u32(base, kDrawParity);
  const uint32_t slot = guest::load_u8(base, kActiveSlotByte);
  for (uint32_t k = 0; k < kKindCount; ++k) {
    const bool additive = load_u32(base, kKindBlendWord + 4 * k) != 0;
    set_state(ctx, base, kDestinationBlend, additive ? kBlendOne : kBlendInverseSourceAlpha);
    const uint32_t quads = load_u32(base, quad_count_slot(parity, k));
    if (quads == 0) continue;
    const uint32_t device = helpers::gpu_device(base);
    helpers::set_sampler_texture(ctx, base, device, 0, load_u32(base, kKindTexture + 4 * k));
    if (!helpers::copy_inline_vertices(ctx, base, helpers::kPrimitiveQuadList,
                                       load_u32(base, quad_array_slot(slot, parity, k)), 4 * quads,
                                       kQuadVertexSize))
      return;
  }
  store_u32(base, kDrawParity, parity ^ 1);
}

// Particle draw entry: r3 = draw mode (1 from every caller). Keeps the mode
// for both passes, runs the state and shader pass and the geometry pass,
// turns the cache's shader-pair switches back on and alpha blending off.
PPC_FUNC_IMPL(__imp__sub_82672CB8) {
  store_u32(base, kEffectDrawMode, r32(ctx.r3));
  sub_826717D8(ctx, base);
  sub_826738A8(ctx, base);
  store_u32(base, kCacheVertexPairEnable, 1);
  store_u32(base, kCachePixelPairEnable, 1);
  set_state(ctx, base, kAlphaBlend, 0);
}
