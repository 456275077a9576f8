// The depth-of-field frame driver: runs the frame's depth of field once after
// the pass dispatcher, in the lens mode when it was asked for this frame,
// else in the focus-band mode while the current parameter block enables it.
#include "render/effect_passes/depth_of_field.h"

using namespace velra::game::effect_passes;

// Depth-of-field driver. Only in a frame with a pass request (RenderContext
// +0x504) and with the lens request word or the enable byte set: makes the
// resources on first use, runs the lens pass (and clears its request word)
// or the focus-band pass, and resolves render target 0 into the frame
// texture with the clear record's values (no clear).
PPC_FUNC_IMPL(__imp__sub_82537E70) {
  if (guest::load_u32(base, velra::game::engine::kRenderContext + 0x504) == 0) return;
  if (dof_resources(base).lens_request == 0 && current_params(base).enable == 0) return;
  sub_82535D00(ctx, base);
  if (dof_resources(base).lens_request == 0) {
    sub_825361D0(ctx, base);
  } else {
    sub_82536C60(ctx, base);
    dof_resources(base).lens_request = 0;
  }
  resolve_to_texture(ctx, base, frame_texture(base));
}
