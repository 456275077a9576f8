// Transform constants of a model draw rendered into one of the two global
// off-screen targets: the preview target's loader, which the model draws
// call directly, and the reflection target's, which the render queue runs
// for draws queued with it.
#include "core/engine/shader_state.h"
#include "render/render_passes/offscreen_targets.h"

namespace velra::game::render_passes {

void upload_target_constants(PPCContext& ctx, uint8_t* base, uint32_t target,
                             uint32_t object_matrix) {
  const uint32_t view_projection = target + offsetof(OffscreenTarget, view_projection);
  const uint32_t cache = engine::kShaderStateCache;
  engine::Mat4 product = engine::load_mat4(base, view_projection);
  if (object_matrix != 0)
    product = engine::multiply(engine::load_mat4(base, object_matrix), product);
  if (guest::load_u32(base, cache + 2748) != 0) {
    const uint32_t kept = cache + 1088;
    engine::store_mat4(base, kept, product);
    engine::send_vertex_constants(ctx, base, 21, kept, 4, engine::group_mask(21, 4));
    engine::send_vertex_constants(ctx, base, 25, cache + 1216, 4, engine::group_mask(25, 4));
  }
  engine::send_vertex_constants(ctx, base, 29, view_projection, 4, engine::group_mask(29, 4));
}

}  // namespace velra::game::render_passes

namespace rp = velra::game::render_passes;

// Constants of a draw into the preview target 0x82E27FB0: r4 = the object's
// world matrix or 0. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825492D8) {
  ctx.r3 = rp::kPreviewTarget;
  sub_8254A168(ctx, base);
  ctx.r3 = 1;
}

// Render-queue callback of draws into the reflection target 0x82E28180:
// r4 = the queue entry's argument, the object's world matrix or 0. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8254C040) {
  ctx.r3 = rp::kMirrorTarget;
  sub_8254C1E8(ctx, base);
  ctx.r3 = 1;
}

// Bodies of the two loaders: r3 = the target, r4 = the object matrix or 0.
PPC_FUNC_IMPL(__imp__sub_8254A168) {
  rp::upload_target_constants(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4));
}
PPC_FUNC_IMPL(__imp__sub_8254C1E8) {
  rp::upload_target_constants(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4));
}
