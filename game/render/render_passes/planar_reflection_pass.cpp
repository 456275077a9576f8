// The 256 x 256 reflection pass object 0x82E27FB0: the scene drawn from the
// scene-timeline player's camera mirrored in a plane. Its methods are reached
// only through the class tables of the off-screen pass objects: the opening
// of the pass, the texture-space projection of its picture for the draws
// that sample it, and the word +208.
#include <cmath>

#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"
#include "render/render_passes/offscreen_targets.h"
#include "render/render_passes/particle_effect.h"

namespace {

namespace rp = velra::game::render_passes;
namespace engine = velra::game::engine;
using guest::r32;

// Image floats of the mirrored camera and of the texture-space matrix.
constexpr uint32_t kMirrorFactor = 0x821CE4A4;
constexpr uint32_t kFixedAspect = 0x823EBBCC;
constexpr uint32_t kVariableAspect = 0x82E71AB4;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kTextureScaleY = 0x821CE398;
constexpr uint32_t kTextureOffset = 0x823EBF9C;

// Fields of the scene-timeline player.
constexpr uint32_t kEye = rp::kScenePlayer + 416;
constexpr uint32_t kLookAt = rp::kScenePlayer + 432;
constexpr uint32_t kFieldOfView = rp::kScenePlayer + 464;
constexpr uint32_t kNear = rp::kScenePlayer + 492;
constexpr uint32_t kFar = rp::kScenePlayer + 496;
constexpr uint32_t kCameraBlock = rp::kScenePlayer + 512;

// Fields of the ShaderStateCache the texture-space step writes.
constexpr uint32_t kTextureMatrix = engine::kShaderStateCache + 2608;
constexpr uint32_t kPassMatrix = engine::kShaderStateCache + 2672;

// The aspect-ratio words of the render context.
constexpr uint32_t kAspectWordA = engine::kRenderContext + 1200;
constexpr uint32_t kAspectWordB = engine::kRenderContext + 1204;

// Fields of the reflection plane record.
constexpr uint32_t kPlaneNear = 4, kPlaneFar = 8, kPlanePoint = 64, kPlaneDirection = 80;
constexpr uint32_t kPlaneAxis = 96;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The lane of a point that the plane axis names: 1 x, 2 z, y otherwise (an
// axis outside 0 to 2 is taken as the y axis).
float axis_lane(const rp::Vec4& p, uint32_t axis) {
  return axis == 1 ? p.x : axis == 2 ? p.z : p.y;
}

// A camera point moved along -N by M times its distance from the plane, w
// set to the unit float.
rp::Vec4 mirrored(const uint8_t* base, const rp::Vec4& p, uint32_t plane) {
  const uint32_t axis = guest::load_u32(base, plane + kPlaneAxis);
  const float h = axis_lane(rp::load_vec4(base, plane + kPlanePoint), axis);
  const float distance = std::fabs(axis_lane(p, axis) - h);
  const float s = image(base, kMirrorFactor) * distance;
  const rp::Vec4 n = rp::load_vec4(base, plane + kPlaneDirection);
  return {p.x - s * n.x, p.y - s * n.y, p.z - s * n.z, image(base, engine::kImageOne)};
}

}  // namespace

namespace velra::game::render_passes {

float current_track_roll(const uint8_t* base) {
  const uint32_t index = guest::load_u32(base, kCurrentSlot);
  const uint32_t slots = guest::load_u32(base, kScenePlayer + 928);
  if (index < 8 && slots != 0) {
    const uint32_t slot = slots + 4144 * index;
    if (guest::load_u32(base, slot + 3620) != 0) return guest::load_f32(base, slot + 244);
  }
  return guest::load_f32(base, engine::kImageZero);
}

void publish_texture_projection(uint8_t* base, uint32_t matrix) {
  const float z = image(base, engine::kImageZero), one = image(base, engine::kImageOne);
  const float offset = image(base, kTextureOffset);
  const engine::Mat4 bias{{{image(base, kHalf), z, z, z},
                           {z, image(base, kTextureScaleY), z, z},
                           {z, z, z, z},
                           {offset, offset, z, one}}};
  const engine::Mat4 t = engine::load_mat4(base, matrix);
  engine::store_mat4(base, kTextureMatrix, engine::multiply(t, bias));
  engine::store_mat4(base, kPassMatrix, engine::load_mat4(base, matrix));
}

}  // namespace velra::game::render_passes

// Opening of the reflection pass: r3 = pass object, r4 = reflection plane
// record. Mirrors the player's two camera points in the plane, stores the
// mirrored view times its projection at +64, redirects drawing into the
// object's surfaces with a full-surface viewport (the context's viewport kept
// at +32 for the closing routine), builds the mirrored camera into the
// player's camera block and turns depth test and depth writes on.
PPC_FUNC_IMPL(__imp__sub_825495F8) {
  const uint32_t object = r32(ctx.r3), plane = r32(ctx.r4);
  const rp::Vec4 eye = mirrored(base, rp::load_vec4(base, kEye), plane);
  const rp::Vec4 look_at = mirrored(base, rp::load_vec4(base, kLookAt), plane);
  const float roll = rp::current_track_roll(base);
  const bool fixed =
      guest::load_u32(base, kAspectWordA) != 0 || guest::load_u32(base, kAspectWordB) != 0;
  const float aspect = image(base, fixed ? kFixedAspect : kVariableAspect);
  const float zero = image(base, engine::kImageZero), one = image(base, engine::kImageOne);
  const float fov = image(base, kFieldOfView);
  {
    guest::Frame frame(ctx, base, 0x120);
    const uint32_t view = frame.local(0x60), projection = frame.local(0xA0);
    ctx.r3 = view;
    rp::set_vector_register(ctx, 1, eye);
    rp::set_vector_register(ctx, 2, look_at);
    ctx.f1 = roll;
    sub_824199B0(ctx, base);
    ctx.r3 = projection;
    ctx.f1 = fov;
    ctx.f2 = aspect;
    ctx.f3 = image(base, plane + kPlaneNear);
    ctx.f4 = image(base, plane + kPlaneFar);
    rp::set_vector_register(ctx, 1, {zero, zero, zero, zero});
    rp::set_vector_register(ctx, 2, {one, one, one, zero});
    sub_82419DF0(ctx, base);
    engine::store_mat4(
        base, object + offsetof(rp::OffscreenTarget, view_projection),
        engine::multiply(engine::load_mat4(base, view), engine::load_mat4(base, projection)));
  }
  rp::begin_target(ctx, base, rp::offscreen_view(base, object));
  ctx.r3 = kCameraBlock;
  rp::set_vector_register(ctx, 1, eye);
  rp::set_vector_register(ctx, 2, look_at);
  ctx.f1 = fov;
  ctx.f2 = roll;
  ctx.f3 = aspect;
  ctx.f4 = image(base, kNear);
  ctx.f5 = image(base, kFar);
  sub_82419F68(ctx, base);
  velra::game::render_helpers::set_render_state(ctx, base, 40, 1);
  velra::game::render_helpers::set_render_state(ctx, base, 48, 1);
}

// Texture-space projection of a pass's picture: r4 = pass object (r3 is not
// used); its view-projection at +64.
PPC_FUNC_IMPL(__imp__sub_8254FF68) { rp::publish_texture_projection(base, r32(ctx.r4) + 64); }

// The word +208 of a pass object: r3 = object, r3 = the word.
PPC_FUNC_IMPL(__imp__sub_8254FD00) { ctx.r3 = guest::load_u32(base, r32(ctx.r3) + 208); }
