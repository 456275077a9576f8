// The depth capture: the scene's depth buffer copied into the scene depth
// texture, which the depth-of-field passes and other render passes read.
#include "render/effect_passes/depth_of_field.h"

using namespace velra::game::effect_passes;

// Depth capture: makes the depth-of-field resources on first use, then
// resolves the depth-stencil buffer (flags 0x14, no clear) into the scene
// depth texture with the clear record's values.
PPC_FUNC_IMPL(__imp__sub_82536158) {
  sub_82535D00(ctx, base);
  resolve_with_clear_record(ctx, base, 0x14, dof_resources(base).scene_depth);
}

// Render-queue callback of the depth capture (r3 = 1, r4 = the command's
// word, both ignored): the capture itself.
PPC_FUNC_IMPL(__imp__sub_82538040) { sub_82536158(ctx, base); }
