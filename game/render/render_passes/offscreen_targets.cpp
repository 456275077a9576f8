// Off-screen target objects: the steps every render-to-texture stage shares,
// and the generic methods of the two target classes (clear, finish, resolve
// and reset, release, deleting destructors). The classes' tables are the
// only way into the methods.
#include "render/render_passes/offscreen_targets.h"

#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"
#include "render/render_passes/render_pass_records.h"

namespace velra::game::render_passes {

namespace {

using render_helpers::gpu_device;

void set_context_viewport(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = gpu_device(base);
  ctx.r4 = kContextViewport;
  sub_82703060(ctx, base);
}

void resolve(PPCContext& ctx, uint8_t* base, uint32_t flags, uint32_t texture, uint32_t colour,
             double depth, uint32_t stencil) {
  guest::Frame frame(ctx, base, 0x70);
  guest::set_stack_arg(base, frame.sp(), 9, stencil);
  guest::set_stack_arg(base, frame.sp(), 10, 0u);  // no parameter block
  ctx.r3 = gpu_device(base);
  ctx.r4 = flags;
  ctx.r5 = 0;  // whole target
  ctx.r6 = texture;
  ctx.r7 = 0;  // no destination point
  ctx.r8 = 0;  // level
  ctx.r9 = 0;  // slice
  ctx.r10 = colour;
  ctx.f1 = depth;
  sub_826F90B0(ctx, base);
}

}  // namespace

TargetView offscreen_view(uint8_t* base, uint32_t target) {
  const auto& t = guest::at<OffscreenTarget>(base, target);
  return {target + 32, t.colour_surface, t.depth_surface, t.width, t.height};
}

TargetView compact_view(uint8_t* base, uint32_t target) {
  const auto& t = guest::at<CompactOffscreenTarget>(base, target);
  return {target + 24, t.colour_surface, t.depth_surface, t.width, t.height};
}

TargetView shadow_view(uint8_t* base, uint32_t target) {
  const auto& t = guest::at<ShadowMapTarget>(base, target);
  return {target + 32, t.colour_surface, t.depth_surface, kShadowMapEdge, kShadowMapEdge};
}

void begin_target(PPCContext& ctx, uint8_t* base, const TargetView& view) {
  guest::copy_guest(base, view.saved_viewport, kContextViewport, 24);
  const uint32_t device = gpu_device(base);
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = view.colour_surface;
  sub_82703438(ctx, base);
  ctx.r3 = device;
  ctx.r4 = view.depth_surface;
  sub_82703768(ctx, base);
  guest::store_u32(base, kContextViewport, 0);
  guest::store_u32(base, kContextViewport + 4, 0);
  guest::store_u32(base, kContextViewport + 8, view.width);
  guest::store_u32(base, kContextViewport + 12, view.height);
  guest::store_u32(base, kContextViewport + 16, guest::load_u32(base, engine::kImageZero));
  guest::store_u32(base, kContextViewport + 20, guest::load_u32(base, engine::kImageOne));
  set_context_viewport(ctx, base);
}

void end_target(PPCContext& ctx, uint8_t* base, const TargetView& view) {
  ctx.r3 = engine::kRenderContext;
  sub_8273C720(ctx, base);
  guest::copy_guest(base, kContextViewport, view.saved_viewport, 24);
  set_context_viewport(ctx, base);
}

void clear_target(PPCContext& ctx, uint8_t* base, const TargetView& view, uint32_t packed) {
  begin_target(ctx, base, view);
  {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t colour = frame.local(0x50);
    engine::packed_colour_to_floats(base, packed, colour, engine::UnpackVectors::kFlushed);
    ctx.r3 = gpu_device(base);
    ctx.r4 = 31;
    ctx.r5 = 0;
    ctx.r6 = colour;
    ctx.f1 = guest::load_f32(base, engine::kImageOne);
    ctx.r8 = 0;
    sub_826F86D0(ctx, base);
  }
  end_target(ctx, base, view);
}

void begin_opaque_target(PPCContext& ctx, uint8_t* base, const TargetView& view) {
  begin_target(ctx, base, view);
  render_helpers::set_render_state(ctx, base, 60, 0);
  render_helpers::set_render_state(ctx, base, 40, 1);
  render_helpers::set_render_state(ctx, base, 48, 1);
}

void resolve_with_context_clear(PPCContext& ctx, uint8_t* base, uint32_t flags, uint32_t texture) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t colour = frame.local(0x70);
  ctx.r3 = colour;
  ctx.r4 = engine::kRenderContext + 1236;
  sub_8273BAC8(ctx, base);
  const auto& context = engine::render_context(base, engine::kRenderContext);
  resolve(ctx, base, flags, texture, colour, context.clear_depth, context.clear_stencil);
}

void resolve_and_clear(PPCContext& ctx, uint8_t* base, uint32_t texture) {
  resolve(ctx, base, 0x300, texture, 0, guest::load_f32(base, engine::kImageOne), 0);
}

void evaluate_camera_slot(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = kScenePlayer;
  ctx.r4 = slot;
  sub_824187E0(ctx, base);
}

void publish_transform(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t matrix) {
  guest::Frame frame(ctx, base, 0x70);
  engine::pass_matrix(ctx, base, engine::load_mat4(base, matrix), 2);
  ctx.r3 = engine::kTransformSlots;
  ctx.r4 = slot;
  sub_82740E08(ctx, base);
}

void publish_scene_camera(PPCContext& ctx, uint8_t* base) {
  evaluate_camera_slot(ctx, base, guest::load_u32(base, kCurrentSlot));
  publish_transform(ctx, base, 0, kScenePlayer + 224);
  publish_transform(ctx, base, 1, kScenePlayer + 288);
}

void set_offscreen_boolean(PPCContext& ctx, uint8_t* base, uint32_t value) {
  engine::send_vertex_booleans(ctx, base, 65, &value, 1);
}

void release_resource(PPCContext& ctx, uint8_t* base, be<uint32_t>& word) {
  if (word == 0) return;
  ctx.r3 = word;
  sub_826F4DB0(ctx, base);
  word = 0;
}

void rewind_frame_queue(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0x83DC8780;
  sub_82757028(ctx, base);
  sub_8275AE18(ctx, base);
}

}  // namespace velra::game::render_passes

namespace {

namespace rp = velra::game::render_passes;

// Puts the class's own table back into the object and frees it when bit 0
// of the flags asks for it; the object stays in r3.
void destroy(PPCContext& ctx, uint8_t* base, uint32_t vtable) {
  const uint32_t object = guest::r32(ctx.r3), flags = guest::r32(ctx.r4);
  guest::store_u32(base, object, vtable);
  if (flags & 1) {
    ctx.r3 = object;
    sub_829EE200(ctx, base);
  }
  ctx.r3 = object;
}

}  // namespace

// Clear of an OffscreenTarget: r3 = target. Colour black with alpha 0xA0,
// depth one, stencil 0; the frame's targets and viewport are back after.
PPC_FUNC_IMPL(__imp__sub_825494A0) {
  const uint32_t target = guest::r32(ctx.r3);
  rp::clear_target(ctx, base, rp::offscreen_view(base, target), 0xA0000000u);
}

// Clear of a CompactOffscreenTarget: r3 = target. As the clear above, with
// the packed colour 0.
PPC_FUNC_IMPL(__imp__sub_8254D550) {
  const uint32_t target = guest::r32(ctx.r3);
  rp::clear_target(ctx, base, rp::compact_view(base, target), 0);
}

// Finish of an OffscreenTarget without a resolve: r3 = target. Gives back
// the frame's targets and viewport, brings back the scene camera and drops
// what was queued for the off-screen view.
PPC_FUNC_IMPL(__imp__sub_82549A40) {
  const uint32_t target = guest::r32(ctx.r3);
  rp::end_target(ctx, base, rp::offscreen_view(base, target));
  rp::publish_scene_camera(ctx, base);
  rp::rewind_frame_queue(ctx, base);
}

// Resolve and reset of an OffscreenTarget: r3 = target, r4 = destination
// texture or 0. Copies the target into the texture (clearing it after),
// gives back targets and viewport, evaluates the current camera slot without
// publishing it and resets every render and sampler state.
PPC_FUNC_IMPL(__imp__sub_82549B38) {
  const uint32_t target = guest::r32(ctx.r3), texture = guest::r32(ctx.r4);
  const rp::TargetView view = rp::offscreen_view(base, target);
  rp::begin_opaque_target(ctx, base, view);
  if (texture != 0) rp::resolve_and_clear(ctx, base, texture);
  rp::end_target(ctx, base, view);
  rp::evaluate_camera_slot(ctx, base, guest::load_u32(base, rp::kCurrentSlot));
  ctx.r3 = velra::game::engine::kRenderContext;
  sub_8273CA00(ctx, base);
  ctx.r3 = velra::game::engine::kRenderContext;
  sub_8273CA68(ctx, base);
}

// Release of an OffscreenTarget's surfaces: r3 = target. Colour, then depth;
// a zero word is skipped, so a second release does nothing.
PPC_FUNC_IMPL(__imp__sub_8254C188) {
  auto& target = guest::at<rp::OffscreenTarget>(base, guest::r32(ctx.r3));
  rp::release_resource(ctx, base, target.colour_surface);
  rp::release_resource(ctx, base, target.depth_surface);
}

// Deleting destructors: r3 = object, r4 = flags (bit 0: free the memory).
PPC_FUNC_IMPL(__imp__sub_8254A668) { destroy(ctx, base, rp::kOffscreenTargetClass); }
PPC_FUNC_IMPL(__imp__sub_8254D968) { destroy(ctx, base, rp::kCompactTargetClass); }
PPC_FUNC_IMPL(__imp__sub_82550160) { destroy(ctx, base, rp::kShadowMapTargetClass); }
