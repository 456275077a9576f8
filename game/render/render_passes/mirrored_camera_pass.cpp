// The reflection pass of the location scenes: the scene drawn a second time
// with its camera mirrored in a plane, into the 800 x 464 target 0x82E28180,
// before the main view. The scene's draw routine clears the target, sets up
// the mirrored camera, draws, and finishes into its texture (or resolves
// later); the finish gives back the frame's targets, viewport and camera and
// drops every command queued for the mirrored view.
#include "core/engine/shader_state.h"
#include "platform/kernel/kernel_exports.h"
#include "render/render_helpers/render_helpers.h"
#include "render/render_passes/offscreen_targets.h"
#include "render/render_passes/particle_effect.h"

namespace {

namespace rp = velra::game::render_passes;
namespace engine = velra::game::engine;
using guest::r32;

// Image floats of the mirrored camera.
constexpr uint32_t kMirrorFactor = 0x821CE4A4;
constexpr uint32_t kWideAspect = 0x823EBBCC;
constexpr uint32_t kNarrowAspect = 0x82E71AB4;

// Player fields.
constexpr uint32_t kEye = rp::kScenePlayer + 416;
constexpr uint32_t kLookAt = rp::kScenePlayer + 432;
constexpr uint32_t kOrientation = rp::kScenePlayer + 448;
constexpr uint32_t kFieldOfView = rp::kScenePlayer + 464;
constexpr uint32_t kNear = rp::kScenePlayer + 492;
constexpr uint32_t kFar = rp::kScenePlayer + 496;
constexpr uint32_t kViewBlock = rp::kScenePlayer + 512;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// A point mirrored in the plane of height h and normal n: p - k (p.y - h) n,
// with w = 0.
rp::Vec4 mirrored(const rp::Vec4& p, float k, float h, const rp::Vec4& n) {
  const float s = k * (p.y - h);
  return {p.x - s * n.x, p.y - s * n.y, p.z - s * n.z, 0.0f};
}

float display_aspect(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t mode = frame.local(0x50);
  ctx.r3 = mode;
  XGetVideoMode(ctx, base);
  return image(base, guest::load_u32(base, mode + 12) != 0 ? kWideAspect : kNarrowAspect);
}

}  // namespace

// Clear of the reflection target: r3 = target. Colour, depth and stencil to
// 0, one and 0; the frame's targets and viewport are back after.
PPC_FUNC_IMPL(__imp__sub_8254C438) {
  const uint32_t target = r32(ctx.r3);
  rp::clear_target(ctx, base, rp::offscreen_view(base, target), 0);
}

// Mirrored camera: r3 = target, r4 = the MirrorPlane (+20 height, +32
// normal), r5 = track slot (8 or more: the current one). Builds the
// mirrored view and its projection into the target's view-projection and
// the player's view block, then redirects opaque drawing into the target
// with vertex boolean 65 on. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8254C590) {
  const uint32_t target = r32(ctx.r3), plane = r32(ctx.r4), slot = r32(ctx.r5);
  rp::evaluate_camera_slot(ctx, base, rp::chosen_slot(base, slot));
  const float aspect = display_aspect(ctx, base);
  {
    guest::Frame frame(ctx, base, 0x100);
    const uint32_t projection = frame.local(0x60), view = frame.local(0xA0);
    const float one = image(base, engine::kImageOne), zero = image(base, engine::kImageZero);
    const float fov = image(base, kFieldOfView), near = image(base, kNear);
    const float far = image(base, kFar);
    ctx.r3 = projection;
    ctx.f1 = fov;
    ctx.f2 = aspect;
    ctx.f3 = near;
    ctx.f4 = far;
    rp::set_vector_register(ctx, 1, {zero, zero, zero, zero});
    rp::set_vector_register(ctx, 2, {one, one, one, zero});
    sub_82419DF0(ctx, base);

    const float k = image(base, kMirrorFactor), h = image(base, plane + 20);
    const rp::Vec4 normal = rp::load_vec4(base, plane + 32);
    const rp::Vec4 eye = mirrored(rp::load_vec4(base, kEye), k, h, normal);
    const rp::Vec4 look_at = mirrored(rp::load_vec4(base, kLookAt), k, h, normal);
    const float roll = -image(base, kOrientation + 8);
    ctx.r3 = view;
    rp::set_vector_register(ctx, 1, eye);
    rp::set_vector_register(ctx, 2, look_at);
    ctx.f1 = roll;
    sub_824199B0(ctx, base);
    engine::store_mat4(
        base, target + offsetof(rp::OffscreenTarget, view_projection),
        engine::multiply(engine::load_mat4(base, view), engine::load_mat4(base, projection)));

    ctx.r3 = kViewBlock;
    ctx.f1 = fov;
    ctx.f2 = roll;
    ctx.f3 = aspect;
    ctx.f4 = near;
    ctx.f5 = far;
    rp::set_vector_register(ctx, 1, eye);
    rp::set_vector_register(ctx, 2, look_at);
    sub_82419F68(ctx, base);
  }
  rp::begin_opaque_target(ctx, base, rp::offscreen_view(base, target));
  rp::set_offscreen_boolean(ctx, base, 1);
  ctx.r3 = 1;
}

// Finish of the reflection: r3 = target, r4 = destination texture or 0.
// Resolves into the texture with the context's clear values, gives back the
// frame's targets and viewport, republishes the scene camera, turns vertex
// boolean 65 off and drops what was queued for the mirrored view.
PPC_FUNC_IMPL(__imp__sub_8254C988) {
  const uint32_t target = r32(ctx.r3), texture = r32(ctx.r4);
  if (texture != 0) rp::resolve_with_context_clear(ctx, base, 0, texture);
  rp::end_target(ctx, base, rp::offscreen_view(base, target));
  rp::publish_scene_camera(ctx, base);
  rp::set_offscreen_boolean(ctx, base, 0);
  rp::rewind_frame_queue(ctx, base);
}

// Late resolve of the reflection: r3 = target, r4 = destination texture or
// 0. Binds the target again, copies it into the texture (clearing it after)
// and gives back targets and viewport.
PPC_FUNC_IMPL(__imp__sub_8254CAE0) {
  const uint32_t target = r32(ctx.r3), texture = r32(ctx.r4);
  const rp::TargetView view = rp::offscreen_view(base, target);
  rp::begin_opaque_target(ctx, base, view);
  if (texture != 0) rp::resolve_and_clear(ctx, base, texture);
  rp::end_target(ctx, base, view);
}

// Object constants of a draw into the reflection: r3 = target, r4 = the
// object's world matrix or 0. A given matrix is published as transform
// slot 2 first; then the uploads of the view constant loaders.
PPC_FUNC_IMPL(__imp__sub_8254CCF8) {
  const uint32_t target = r32(ctx.r3), object = r32(ctx.r4);
  if (object != 0) rp::publish_transform(ctx, base, 2, object);
  rp::upload_target_constants(ctx, base, target, object);
}
