// Geometry of the volume slices: the depth range that the light camera's
// frustum occupies as the viewing camera sees it, cut into screen-filling
// quads of the viewing camera at evenly spaced viewer depths. More slices are
// used the closer the two cameras look the same way.
#include <cmath>

#include "core/engine/shader_state.h"
#include "render/render_helpers/positional_math.h"
#include "render/render_passes/render_pass_records.h"

namespace {

using namespace velra::game::render_passes;
using velra::game::audio::normalise3;
using velra::game::audio::Vec3;
using velra::game::engine::Mat4;
using velra::game::engine::Vec4;
namespace engine = velra::game::engine;

// The viewing camera of the scene timeline player.
constexpr uint32_t kViewProjection = 0x839BC250;  // C
constexpr uint32_t kEye = 0x839BC290;
constexpr uint32_t kLookAt = 0x839BC2A0;
constexpr uint32_t kNear = 0x839BC2DC;
constexpr uint32_t kFar = 0x839BC2E0;

// Slice count range and the constants of the count and depth rules.
constexpr uint32_t kMaxSlices = 0x82B8CE50;
constexpr uint32_t kMinSlices = 0x82B8CE54;
constexpr uint32_t kCosineThreshold = 0x8228BBA8;  // T
constexpr uint32_t kCosineScale = 0x823EBE1C;      // S
constexpr uint32_t kZeroDepth = 0x823EB93C;        // E, used for a depth equal to Z
constexpr uint32_t kK = engine::kImageOne;
constexpr uint32_t kZ = engine::kImageZero;
constexpr uint32_t kA = kImageMinusOne;

constexpr uint32_t kCompare = 0x82548A00;
constexpr uint32_t kCorners = 8;

// Working storage in the routine's frame.
constexpr uint32_t kFrameSize = 0x300;
constexpr uint32_t kDeterminant = 0x60;  // 16 bytes
constexpr uint32_t kInverse = 0x80;      // 64 bytes
constexpr uint32_t kClipCorners = 0xC0;  // 8 x 16 bytes

// inverse(m) through the scene code's matrix services.
Mat4 inverse(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, const Mat4& m) {
  engine::pass_matrix(ctx, base, m, 2);
  ctx.r3 = frame.local(kInverse);
  ctx.r4 = frame.local(kDeterminant);
  sub_8241E808(ctx, base);
  return engine::load_mat4(base, frame.local(kInverse));
}

// v x m with all four components of v.
Vec4 transform4(const Vec4& v, const Mat4& m) {
  Vec4 out;
  for (int l = 0; l < 4; ++l) {
    float e = v[3] * m.m[3][l];
    e = guest::fma(v[2], m.m[2][l], e);
    e = guest::fma(v[1], m.m[1][l], e);
    e = guest::fma(v[0], m.m[0][l], e);
    out[l] = guest::flush_denormal(e);
  }
  return out;
}

Vec3 difference(const uint8_t* base, uint32_t to, uint32_t from) {
  return {guest::load_f32(base, to) - guest::load_f32(base, from),
          guest::load_f32(base, to + 4) - guest::load_f32(base, from + 4),
          guest::load_f32(base, to + 8) - guest::load_f32(base, from + 8)};
}

// Slice count from the cosine between the two viewing directions.
uint32_t slice_count(const uint8_t* base) {
  const Vec3 light = normalise3(difference(base, kVolumeCamera + 28, kVolumeCamera + 16));
  const Vec3 view = normalise3(difference(base, kLookAt, kEye));
  const float d = std::fabs(light.x * view.x + light.y * view.y + light.z * view.z);
  const uint32_t most = guest::load_u32(base, kMaxSlices);
  const uint32_t least = guest::load_u32(base, kMinSlices);
  if (d > guest::load_f32(base, kCosineThreshold)) return most;
  const float scaled = guest::load_f32(base, kCosineScale) * d;
  const float extra = static_cast<float>(most - least) * scaled;
  return least + static_cast<uint32_t>(guest::to_s64(extra));
}

}  // namespace

// Fills the SliceQuads of the VolumePassBlock (world space, four corners of
// four floats) and their count at 0x82B8CDAC, far to near. No arguments, no
// result. The count is held to the 200 quads the array has room for.
PPC_FUNC_IMPL(__imp__sub_825481A8) {
  guest::Frame frame(ctx, base, kFrameSize);
  const float k = guest::load_f32(base, kK), z = guest::load_f32(base, kZ),
              a = guest::load_f32(base, kA);

  // The light frustum's world corners, then the viewing camera's clip space.
  const Mat4 inverse_view = inverse(ctx, base, frame, engine::load_mat4(base, kVolumeCamera + 128));
  const Mat4 inverse_projection =
      inverse(ctx, base, frame, engine::load_mat4(base, kVolumeCamera + 192));
  const Mat4 unproject = engine::multiply(inverse_projection, inverse_view);
  const Mat4 view_projection = engine::load_mat4(base, kViewProjection);
  const float corners[kCorners][3] = {{a, k, z}, {a, a, z}, {k, a, z}, {k, k, z},
                                      {a, k, k}, {a, a, k}, {k, a, k}, {k, k, k}};
  for (uint32_t i = 0; i < kCorners; ++i) {
    Vec4 p = transform4({corners[i][0], corners[i][1], corners[i][2], k}, unproject);
    const float scale = k / p[3];
    for (float& lane : p) lane = lane * scale;
    const Vec4 c = transform4({p[0], p[1], p[2], k}, view_projection);
    engine::store_vec4(base, frame.local(kClipCorners + 16 * i), c);
  }
  ctx.r3 = frame.local(kClipCorners);
  ctx.r4 = kCorners;
  ctx.r5 = 16;
  ctx.r6 = kCompare;
  sub_829EC180(ctx, base);
  const float far_extent = guest::load_f32(base, frame.local(kClipCorners + 12));
  const float near_extent = guest::load_f32(base, frame.local(kClipCorners + 16 * 7 + 12));
  const float range = far_extent - near_extent;

  uint32_t count = slice_count(base);
  if (count > kSliceCapacity) count = kSliceCapacity;
  guest::store_u32(base, kSliceCount, count);

  const float n = guest::load_f32(base, kNear), f = guest::load_f32(base, kFar);
  const float depth_scale = f / (f - n);
  const Mat4 inverse_clip = inverse(ctx, base, frame, view_projection);
  for (uint32_t i = 0; i < count; ++i) {
    float w = static_cast<float>(count - i) * range / static_cast<float>(count) + near_extent;
    if (w == z) w = guest::load_f32(base, kZeroDepth);
    const float depth = (w - n) * depth_scale;
    const Vec4 quad[4] = {
        {-w, w, depth, w}, {w, w, depth, w}, {w, -w, depth, w}, {-w, -w, depth, w}};
    for (uint32_t c = 0; c < 4; ++c) {
      engine::store_vec4(base, kSliceQuads + 64 * i + 16 * c, transform4(quad[c], inverse_clip));
    }
  }
}

// qsort comparison of two 16-byte records by their fourth float, largest
// first: r3 = 1 when the second's is greater, else -1 (also when equal).
PPC_FUNC_IMPL(__imp__sub_82548A00) {
  const float first = guest::load_f32(base, guest::r32(ctx.r3) + 12);
  const float second = guest::load_f32(base, guest::r32(ctx.r4) + 12);
  ctx.r3 = second > first ? 1 : guest::sign_extend(-1);
}
