// The camera stage of the off-screen character view 0x82E28200: the
// location scenes clear its surfaces first, then this stage picks the
// off-screen camera (an eye and target the scene gives, or a framing of the
// two positions the game keeps), stores its view, projection and
// view-projection in the scene's view object, points the scene camera record
// that model draws read at it, redirects drawing into the object's 1024 x
// 1024 surfaces and lets the object draw. Last it publishes the
// view-projection, alone and with the texture-space bias, for the later
// draws that sample the off-screen picture.
#include <algorithm>
#include <cmath>

#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"
#include "render/render_passes/offscreen_targets.h"
#include "render/render_passes/particle_effect.h"

namespace {

namespace rp = velra::game::render_passes;
namespace engine = velra::game::engine;
using guest::r32;

// Image constants.
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kSpreadFactor = 0x823EB99C;
constexpr uint32_t kDistanceLimit = 0x82200B40;
constexpr uint32_t kFarDistance = 0x823EB870;   // double
constexpr uint32_t kNearDistance = 0x823EB9A0;  // double
constexpr uint32_t kTargetHeight = 0x823EB800;  // double

// What the game keeps for the framing.
constexpr uint32_t kFirstPosition = 0x833B53C0;
constexpr uint32_t kSecondPosition = 0x833B5BC0;
constexpr uint32_t kFramingDirection = 0x82E2DD60;
constexpr uint32_t kViewMode = 0x833B4C68;

// Scene camera block fields.
constexpr uint32_t kSceneTarget = rp::kScenePlayer + 432;
constexpr uint32_t kSceneFieldOfView = rp::kScenePlayer + 464;
constexpr uint32_t kSceneNear = rp::kScenePlayer + 492;
constexpr uint32_t kSceneFar = rp::kScenePlayer + 496;
constexpr uint32_t kSceneCameraRecord = rp::kScenePlayer + 512;

// The view object a scene hands over.
constexpr uint32_t kCameraSource = 12, kViewEye = 16, kViewTarget = 28, kViewAngle = 40;
constexpr uint32_t kViewNear = 44, kViewFar = 48;
constexpr uint32_t kViewProjection = 64, kViewMatrix = 128, kProjectionMatrix = 192;

// The effect object's drawing step for the off-screen view.
constexpr uint32_t kDrawMethodSlot = 36 / 4;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

struct Camera {
  rp::Vec4 eye, target;
};

// The eye seen along the kept direction from the mid-point of the two kept
// positions, further off as they spread, raised by their height; it looks
// at the mid-point (view mode 1) or at the scene camera's target.
Camera framing_camera(const uint8_t* base) {
  const float k0 = f32(base, engine::kImageZero), k1 = f32(base, engine::kImageOne);
  const float half = f32(base, kHalf);
  const rp::Vec4 p1 = rp::load_vec4(base, kFirstPosition);
  const rp::Vec4 p2 = rp::load_vec4(base, kSecondPosition);
  const rp::Vec4 mid{(p1.x + p2.x) * half, k0, (p1.z + p2.z) * half, k0};
  const float spread = std::max(std::fabs(p1.x - p2.x), std::fabs(p1.z - p2.z));
  double t = spread * f32(base, kSpreadFactor);
  if (!(double{k1} - t >= 0.0)) t = guest::load_f64(base, kFarDistance);
  if (double{f32(base, kDistanceLimit)} - t >= 0.0) t = guest::load_f64(base, kNearDistance);
  const float distance = static_cast<float>(t);
  const rp::Vec4 dir = rp::load_vec4(base, kFramingDirection);
  Camera camera;
  camera.eye = {guest::fma(distance, dir.x, mid.x), guest::fma(distance, dir.y, mid.y),
                guest::fma(distance, dir.z, mid.z), guest::fma(distance, k0, mid.w)};
  if (p1.y > k0 || p2.y > k0) camera.eye.y = guest::fma(std::fabs(p1.y + p2.y), half, camera.eye.y);
  if (guest::load_u8(base, kViewMode) == 1) {
    camera.target = {mid.x, static_cast<float>(guest::load_f64(base, kTargetHeight)), mid.z, k0};
  } else {
    camera.target = rp::load_vec4(base, kSceneTarget);
  }
  return camera;
}

Camera chosen_camera(const uint8_t* base, uint32_t view) {
  if (guest::load_u32(base, view + kCameraSource) == 0) return framing_camera(base);
  const float k0 = f32(base, engine::kImageZero);
  const auto point = [&](uint32_t at) {
    return rp::Vec4{f32(base, at), f32(base, at + 4), f32(base, at + 8), k0};
  };
  return {point(view + kViewEye), point(view + kViewTarget)};
}

// The guest C runtime's memory copy.
void copy_bytes(PPCContext& ctx, uint8_t* base, uint32_t dest, uint32_t source, uint32_t size) {
  ctx.r3 = dest;
  ctx.r4 = source;
  ctx.r5 = size;
  sub_829EFE60(ctx, base);
}

}  // namespace

// Camera stage of the off-screen character view: r3 = effect object, r4 =
// the scene's view object (camera fields +12 to +48 filled by the caller).
// Writes the view object's view-projection (+64), view (+128) and projection
// (+192), rebuilds the scene camera record 0x839BC2F0 for this camera,
// binds the effect's colour (+20) and depth (+16) surfaces with the viewport
// {0, 0, 1024, 1024} (the context's viewport waits at effect +32), sets
// blending (source alpha, zero) and depth test and writes on, calls the
// effect's method +36 with the view object and publishes the view-projection
// at the cache's +2672 and with the texture-space bias at +2608.
PPC_FUNC_IMPL(__imp__sub_8254F378) {
  const uint32_t effect = r32(ctx.r3), view = r32(ctx.r4);
  const float k0 = f32(base, engine::kImageZero), k1 = f32(base, engine::kImageOne);
  const Camera camera = chosen_camera(base, view);
  {
    guest::Frame frame(ctx, base, 0x130);
    const uint32_t view_local = frame.local(0x60), projection_local = frame.local(0xA0);
    const uint32_t vp_local = frame.local(0xE0), sine = frame.local(0x50);
    const uint32_t cosine = frame.local(0x54);

    ctx.r3 = view_local;
    rp::set_vector_register(ctx, 1, camera.eye);
    rp::set_vector_register(ctx, 2,
                            {camera.target.x - camera.eye.x, camera.target.y - camera.eye.y,
                             camera.target.z - camera.eye.z, camera.target.w - camera.eye.w});
    rp::set_vector_register(ctx, 3, {k0, k1, k0, k0});
    sub_825491F0(ctx, base);
    copy_bytes(ctx, base, view + kViewMatrix, view_local, 64);

    ctx.r3 = kSceneCameraRecord;
    rp::set_vector_register(ctx, 1, camera.eye);
    rp::set_vector_register(ctx, 2, camera.target);
    ctx.f1 = f32(base, kSceneFieldOfView);
    ctx.f2 = rp::current_track_roll(base);
    ctx.f3 = k1;
    ctx.f4 = f32(base, kSceneNear);
    ctx.f5 = f32(base, kSceneFar);
    sub_82419F68(ctx, base);

    ctx.r3 = sine;
    ctx.r4 = cosine;
    ctx.f1 = f32(base, view + kViewAngle) * f32(base, kHalf);
    sub_82417BF8(ctx, base);
    const float s = f32(base, cosine) / f32(base, sine);
    const float n = f32(base, view + kViewNear), f = f32(base, view + kViewFar);
    const float q = f / (f - n);
    const engine::Mat4 projection{{{s, 0.0f, 0.0f, 0.0f},
                                   {0.0f, s, 0.0f, 0.0f},
                                   {0.0f, 0.0f, q, 1.0f},
                                   {0.0f, 0.0f, -(q * n), 0.0f}}};
    engine::store_mat4(base, projection_local, projection);
    copy_bytes(ctx, base, view + kProjectionMatrix, projection_local, 64);
    engine::store_mat4(base, vp_local,
                       engine::multiply(engine::load_mat4(base, view_local), projection));
    copy_bytes(ctx, base, view + kViewProjection, vp_local, 64);
  }

  rp::begin_target(ctx, base, rp::shadow_view(base, effect));
  for (const auto& [state, value] :
       {std::pair{60u, 1u}, {40u, 1u}, {48u, 1u}, {80u, 0u}, {72u, 6u}, {76u, 0u}})
    velra::game::render_helpers::set_render_state(ctx, base, state, value);

  ctx.r4 = view;
  guest::call_virtual(ctx, base, effect, kDrawMethodSlot);

  guest::store_u32(base, engine::kShaderStateCache + 2740, 0);
  guest::store_u32(base, engine::kShaderStateCache + 2744, 0);
  rp::publish_texture_projection(base, view + kViewProjection);
}
