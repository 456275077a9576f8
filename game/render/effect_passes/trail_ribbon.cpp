// The first two trail passes: the camera-facing ribbon through the five
// history positions with the direction, length and strength of the newest
// segment, and the ribbon's depth drawn into the full-size depth surface and
// copied into the trail depth texture as the composite's mask.
#include <cmath>

#include "core/engine/shader_state.h"
#include "render/effect_passes/trail.h"

using namespace velra::game::effect_passes;
using namespace velra::game::effect_passes::trail;

namespace {

// The camera block's point, the vector the ribbon faces away from, and the
// projection matrix the segment is measured with.
constexpr uint32_t kCameraTarget = 0x839BC290;
constexpr uint32_t kSegmentMatrix = 0x839BC250;

// Image constants: ribbon half width (also the short-segment limit), facing
// threshold, facing slope, short-segment factor, segment length scale.
constexpr uint32_t kHalfWidth = 0x821CE4B8;
constexpr uint32_t kFacingThreshold = 0x82064468;
constexpr uint32_t kFacingSlope = 0x821CE610;
constexpr uint32_t kShortFactor = 0x823EBD8C;
constexpr uint32_t kLengthScale = 0x8228A5C0;

constexpr uint32_t kPrimitiveTriangleStrip = 6;
constexpr uint32_t kClearDepthStencil = 16;
constexpr uint32_t kResolveDepthStencil = 0x14;

struct Vec3 {
  float x, y, z;
};

Vec3 load3(const uint8_t* base, uint32_t address) {
  return {guest::load_f32(base, address), guest::load_f32(base, address + 4),
          guest::load_f32(base, address + 8)};
}
void store3(uint8_t* base, uint32_t address, const Vec3& v) {
  guest::store_f32(base, address, v.x);
  guest::store_f32(base, address + 4, v.y);
  guest::store_f32(base, address + 8, v.z);
}
Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 add_scaled(const Vec3& a, const Vec3& v, float s) {
  return {a.x + s * v.x, a.y + s * v.y, a.z + s * v.z};
}
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(const Vec3& v) { return std::sqrt(dot(v, v)); }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// v / |v|; a zero vector stays zero.
Vec3 normalise(const Vec3& v) {
  const float l = length(v);
  if (l == 0.0f) return {0.0f, 0.0f, 0.0f};
  return {v.x / l, v.y / l, v.z / l};
}

Vec3 position(const uint8_t* base, uint32_t slot) { return load3(base, kHistory + 16 * slot); }

// A point through the segment matrix as a row vector, scaled by K1 and
// divided by its own w.
Vec3 project(const uint8_t* base, const Vec3& p, float one) {
  float q[4];
  for (uint32_t c = 0; c < 4; ++c) {
    const auto m = [&](uint32_t r) {
      return guest::load_f32(base, kSegmentMatrix + 16 * r + 4 * c);
    };
    q[c] = p.x * m(0) + p.y * m(1) + p.z * m(2) + m(3);
  }
  return {q[0] * one / q[3], q[1] * one / q[3], q[2] * one / q[3]};
}

}  // namespace

// Ribbon geometry of the trail: ten vertices, two per history position,
// R to each side of the position along the normalised cross product of the
// camera direction and the segment that leaves it (the newest two use the
// first segment); the trail strength (lowered when the newest segment points
// along the view, scaled down for short segments while no trail is
// requested), the screen angle of the newest segment and its scaled screen
// length. No platform call but the C runtime's atan2.
PPC_FUNC_IMPL(__imp__sub_82530820) {
  const float half = guest::load_f32(base, kHalfWidth);
  const float one = guest::load_f32(base, kK1);
  const Vec3 view = normalise(sub(load3(base, kCameraPoint), load3(base, kCameraTarget)));

  Vec3 side[4];
  for (uint32_t i = 0; i < 4; ++i) {
    const Vec3 d = normalise(sub(position(base, i + 1), position(base, i)));
    side[i] = normalise(cross(view, d));
  }
  for (uint32_t k = 0; k < kHistorySlots; ++k) {
    const Vec3 p = position(base, k);
    const Vec3& s = side[k == 0 ? 0 : k - 1];
    store3(base, kRibbon + 24 * k, add_scaled(p, s, half));
    store3(base, kRibbon + 24 * k + 12, add_scaled(p, s, -half));
  }

  const Vec3 p0 = position(base, 0), p1 = position(base, 1);
  float strength = one;
  const float facing = std::fabs(dot(normalise(sub(p0, p1)), view));
  const float threshold = guest::load_f32(base, kFacingThreshold);
  if (facing >= threshold)
    strength = one - (facing - threshold) * guest::load_f32(base, kFacingSlope);

  const Vec3 screen = sub(project(base, p0, one), project(base, p1, one));
  ctx.f1 = -screen.y;
  ctx.f2 = screen.x;
  sub_829ECD18(ctx, base);
  guest::store_f32(base, kSegmentAngle, static_cast<float>(ctx.f1));

  const float distance = length(sub(p0, p1));
  if (guest::load_u32(base, kRequestWord) == 0 && distance < half)
    strength = strength * (guest::load_f32(base, kShortFactor) * distance);
  guest::store_f32(base, kStrength, strength);
  guest::store_f32(base, kSegmentLength, guest::load_f32(base, kLengthScale) * length(screen));
}

// Depth mask of the trail: clears the W x H depth-stencil surface, draws the
// ribbon's ten vertices into it as a triangle strip (object transform the
// identity, the ribbon vertex shader, no pixel shader, depth test and write
// on) and resolves the depth buffer into the trail depth texture. The clear
// record, pointed at the pass's own rectangle meanwhile, is put back on every
// path and the render context's targets are bound again. Without vertex
// space nothing is drawn or resolved.
PPC_FUNC_IMPL(__imp__sub_82530CA0) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t device = gpu_device(base);
  const uint32_t rect = frame.local(0x70), colour = frame.local(0x80);
  ctx.r3 = device;
  ctx.r4 = guest::load_u32(base, kDepthSurface);
  sub_82703768(ctx, base);
  {
    SavedClearRecord saved(base);
    engine::packed_colour_to_floats(
        base, engine::render_context(base, engine::kRenderContext).clear_colour, colour);
    clear_own_rectangle(ctx, base, device, rect, guest::load_u32(base, kDisplayWidth),
                        guest::load_u32(base, kDisplayHeight), kClearDepthStencil, colour);

    engine::Mat4 identity{};
    for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
    ctx.r3 = engine::kTransformSlots;
    ctx.r4 = 2;
    engine::pass_matrix(ctx, base, identity, 2);
    sub_82740E08(ctx, base);

    bind_shader_pair(ctx, base, guest::load_u32(base, kRibbonVertexShader), 0);
    set_render_states(ctx, base, {{96, 0}, {40, 1}, {48, 1}, {108, 0}, {60, 0}});
    d3d::write_vertex_declaration(base, device, 0);

    const uint32_t out = render_helpers::begin_inline_vertices(
        ctx, base, device, kPrimitiveTriangleStrip, kRibbonVertices, 12);
    if (out != 0) {
      guest::copy_guest(base, out, kRibbon, 12 * kRibbonVertices);
      d3d::end_inline_vertices(base, device);
      resolve_with_record(ctx, base, frame.sp(), device, kResolveDepthStencil,
                          guest::load_u32(base, kDepthTexture), colour);
    }
  }
  ctx.r3 = engine::kRenderContext;
  sub_8273C720(ctx, base);
}
