// MultiModeScene quad pools and sampler reset: the render-queue callback that
// draws the table game's two quad-node pools as textured quad lists, and the
// reset of sampler 3's addressing (under the sampler change rule) before the
// first element's slot 5.
#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"
#include "scene/water_slide_scenes/multi_mode_scene.h"
#include "velra_pch.h"

namespace rh = velra::game::render_helpers;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kQuadPools[2] = {0x83A404A0, 0x83A584B0};
constexpr uint32_t kPoolTextures[2] = {6720, 6704};
constexpr uint32_t kUsedCount = 0x1800C;
constexpr uint32_t kQuadList = 13;
constexpr uint32_t kQuadVertexSize = 24;

void quad_states(PPCContext& ctx, uint8_t* base) {
  rh::set_render_state(ctx, base, 60, 1);
  rh::set_render_state(ctx, base, 72, 6);
  rh::set_render_state(ctx, base, 76, 1);
  rh::set_render_state(ctx, base, 80, 0);
}

}  // namespace

// Quad-pool callback (r4 = the scene object): each pool with used nodes is
// drawn as four vertices a node under the identity transform, with its
// texture; a failed vertex reservation ends the callback.
PPC_FUNC_IMPL(__imp__sub_825F9CB8) {
  const uint32_t object = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 288);
  rh::set_render_state(ctx, base, 40, 0);
  quad_states(ctx, base);
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t pool = kQuadPools[k];
    const uint32_t used = guest::load_u32(base, pool + kUsedCount);
    if (used == 0) continue;
    engine::Mat4 identity{};
    for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
    ctx.r3 = engine::kTransformSlots;
    ctx.r4 = 2;
    engine::pass_matrix(ctx, base, identity, 2);
    sub_82740E08(ctx, base);
    sub_825550F8(ctx, base);
    const uint32_t device = rh::gpu_device(base);
    rh::write_vertex_declaration(base, device, guest::r32(ctx.r3));
    ctx.r3 = 3;
    sub_82554C58(ctx, base);
    quad_states(ctx, base);
    ctx.r3 = device;
    ctx.r4 = 0;
    ctx.r5 = velra::game::location_scenes::multi_mode_resource(base, object, kPoolTextures[k]);
    sub_826F6F88(ctx, base);
    const uint32_t out =
        rh::begin_inline_vertices(ctx, base, device, kQuadList, 4 * used, kQuadVertexSize);
    if (out == 0) return;
    ctx.r3 = pool;
    ctx.r4 = out;
    guest::call_indirect(ctx, base, 0x82446F58);
    rh::end_inline_vertices(base, device);
  }
}

PPC_FUNC_IMPL(__imp__sub_825F9BB8) {
  const uint32_t device = rh::gpu_device(base);
  rh::set_sampler_addressing(base, device, 3, rh::kSamplerAddressU, 0);
  rh::set_sampler_addressing(base, device, 3, rh::kSamplerAddressV, 0);
  const uint32_t first = guest::load_u32(base, guest::r32(ctx.r3) + 4);
  if (first != 0) guest::call_virtual(ctx, base, first, 5);
}
