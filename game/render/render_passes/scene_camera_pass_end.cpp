// End of the scene-camera pass: the scene's current camera comes back,
// what the pass drew may be resolved into a texture, and the frame's targets
// and the viewport kept when the pass began are restored.
#include "render/render_passes/offscreen_targets.h"

namespace {

namespace rp = velra::game::render_passes;

constexpr uint32_t kSavedViewport = 0x83459AC8;  // filled by the pass's begin

}  // namespace

// r3 = the texture that receives the pass's picture, or 0 for none. Publishes
// the current track slot's view and projection as transform slots 0 and 1,
// turns vertex boolean 65 off, resolves colour target 0 into the texture
// (with the context's clear values, which ask for no clear), rebinds the
// frame's targets and sets the saved viewport again. Without a begin before
// it, the viewport is whatever the saved words last held. No result.
PPC_FUNC_IMPL(__imp__sub_8254D2C0) {
  const uint32_t texture = guest::r32(ctx.r3);
  rp::publish_scene_camera(ctx, base);
  rp::set_offscreen_boolean(ctx, base, 0);
  if (texture != 0) rp::resolve_with_context_clear(ctx, base, 0, texture);
  rp::end_target(ctx, base, {kSavedViewport, 0, 0, 0, 0});
}
