// The draw of the location scenes' particle emitter: the quads its builder
// left in the draw buffer go out in two passes with the engine's quad shader
// pair, the camera matrix and the emitter's sprite texture, the streak array
// blended over the scene and the quad array blended or, for an additive
// emitter, added. Every draw ends by flipping the draw buffer, so that
// consecutive frames submit alternate buffers.
#include <cstddef>
#include <utility>

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "guest.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"
#include "scene/location_scenes/particle_emitter.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
namespace engine = velra::game::engine;
namespace d3d = velra::platform::d3d;
namespace helpers = velra::game::render_helpers;
namespace ls = velra::game::location_scenes;

constexpr uint32_t kZero = 0x823E9434;  // Z
constexpr uint32_t kOne = 0x82063DE0;   // F

constexpr uint32_t kCameraMatrix = 0x839BC3B0;
constexpr uint32_t kCache = engine::kShaderStateCache;
constexpr uint32_t kCacheWorldMatrix = kCache + offsetof(engine::ShaderStateCache, last_wvp);
constexpr uint32_t kCacheSecondMatrix = kCache + offsetof(engine::ShaderStateCache, wv_t3);
constexpr uint32_t kCacheAmbientA = kCache + offsetof(engine::ShaderStateCache, ambient_a);
constexpr uint32_t kCacheAmbientB = kCache + offsetof(engine::ShaderStateCache, ambient_b);

constexpr uint32_t kDestinationFactor = 76;
constexpr uint32_t kBlendFactor = 7, kAddFactor = 1;
constexpr uint32_t kLinear = 1;

void set_render_state(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t value) {
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = state;
  ctx.r5 = value;
  guest::call_indirect(ctx, base, 0x8273C920);
}

// One vertex array as a quad list; false when the device gave no room.
bool draw_quads(PPCContext& ctx, uint8_t* base, uint32_t vertices, uint32_t quads) {
  return helpers::copy_inline_vertices(ctx, base, helpers::kPrimitiveQuadList, vertices,
                                       ls::kQuadVertices * quads, ls::kQuadVertexBytes);
}

void submit(PPCContext& ctx, uint8_t* base, uint32_t emitter, uint32_t owner, uint32_t quads) {
  auto& context = engine::render_context(base, engine::kRenderContext);
  if (context.tracking == 0) context.tracking = 1;
  const uint32_t device = helpers::gpu_device(base);

  ctx.r3 = 0;
  guest::call_indirect(ctx, base, 0x82554C58);
  d3d::write_vertex_declaration(base, device, load_u32(base, ls::kEmitterDeclaration));

  auto& cache = engine::shader_cache(base, kCache);
  if (cache.publish_gate != 0) {
    guest::copy_guest(base, kCacheWorldMatrix, kCameraMatrix, 64);
    const uint32_t uploads[2][3] = {{21, kCacheWorldMatrix, 57}, {25, kCacheSecondMatrix, 56}};
    for (const auto& upload : uploads) {
      ctx.r3 = device;
      ctx.r4 = upload[0];
      ctx.r5 = upload[1];
      ctx.r6 = 4;
      ctx.r7 = uint64_t{3} << upload[2];
      sub_826FA7D0(ctx, base);
    }
  }
  const float zero = load_f32(base, kZero), one = load_f32(base, kOne);
  d3d::store_float4(base, kCacheAmbientA, zero, zero, one, zero);
  d3d::store_float4(base, kCacheAmbientB, zero, zero, one, zero);
  ctx.r3 = kCache;
  guest::call_indirect(ctx, base, 0x8273E018);
  if (cache.vertex_bool1 != 0) {
    const uint32_t off[1] = {0};
    engine::send_vertex_booleans(ctx, base, 1, off, 1);
    cache.vertex_bool1 = 0;
  }
  for (const auto& [state, value] :
       {std::pair{96u, 0u}, std::pair{40u, 1u}, std::pair{48u, 0u}, std::pair{108u, 0u},
        std::pair{60u, 1u}, std::pair{56u, 0u}, std::pair{80u, 0u}, std::pair{72u, 6u}})
    set_render_state(ctx, base, state, value);

  const auto& record = guest::at<ls::ParticleEmitter>(base, emitter);
  const uint32_t texture = load_u32(base, owner + 40) == 0
                               ? 0
                               : ls::object_resource_entry(base, owner, record.texture_index);
  helpers::set_sampler_texture(ctx, base, device, 0, texture);
  helpers::set_sampler_filter(ctx, base, 0, helpers::kSamplerMagFilter, kLinear);
  helpers::set_sampler_filter(ctx, base, 0, helpers::kSamplerMinFilter, kLinear);

  set_render_state(ctx, base, kDestinationFactor, kBlendFactor);
  const uint32_t index = record.draw_index;
  const uint32_t streaks = load_u32(base, emitter + 24 + 4 * index);
  const uint32_t blocks = load_u32(base, emitter + 16 + 4 * index);
  // A pass the device has no room for ends the quads of this draw.
  if (streaks == 0 || draw_quads(ctx, base, streaks, quads)) {
    if (record.additive == 1) set_render_state(ctx, base, kDestinationFactor, kAddFactor);
    if (blocks != 0) draw_quads(ctx, base, blocks, quads);
  }
  ctx.r3 = engine::kRenderContext;
  guest::call_indirect(ctx, base, 0x8273C830);
}

}  // namespace

// Draw: r3 = the emitter, r4 = its owner (the scene object whose word +40
// holds the handle of its packed resource block, or 0 for no texture).
PPC_FUNC_IMPL(__imp__sub_826291D8) {
  const uint32_t emitter = r32(ctx.r3), owner = r32(ctx.r4);
  auto& record = guest::at<ls::ParticleEmitter>(base, emitter);
  const uint32_t index = record.draw_index;
  const uint32_t quads = load_u32(base, emitter + 32 + 4 * index);
  if (quads != 0) submit(ctx, base, emitter, owner, quads);
  guest::at<ls::ParticleEmitter>(base, emitter).draw_index = index ^ 1;
}
