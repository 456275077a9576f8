// Point write-back of a soft-body unit into the vertex streams of the model
// instance: the unit's chain of blocks is walked in order; a transform block
// chooses the bone whose space the following vertices are written in, an
// output block writes selected points' positions (through the inverse of
// bone x instance) and normals (through the inverse of the bone, plain or
// packed into one word) into the vertices its command words name.
#include <cmath>

#include "core/engine/shader_state.h"
#include "scene/soft_body/matrix_points.h"
#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vertex_views.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;
using velra::game::engine::Mat4;
using velra::game::engine::Vec4;

namespace {

namespace engine = velra::game::engine;

constexpr uint32_t kRecords = 0x80;  // frame offset of the access records
constexpr uint32_t kFrameSize = 0x100 + kVertexAccessRecords * sizeof(VertexAccessRecord);
constexpr uint32_t kPaletteIndexMask = 0x03FFFFFF;
constexpr int32_t kUnitBone = -2;

constexpr uint32_t kMeshLevel = 0x823EB7BC;      // H: stored into the selected mesh record
constexpr uint32_t kNormalPacking = 0x822A7880;  // x, w scales (floats); y, z shifts and masks
constexpr uint32_t kMeshRecordLevel = 108, kMeshRecordVector = 128;

constexpr uint32_t kPointSelect = 0x80000000u;
constexpr uint32_t kPointIndexMask = 0x01FFFFFF;

// Working matrices of the current bone: B^-1 carries normals, C^-1 (C = B x
// instance) carries positions.
struct BoneSpace {
  Mat4 inverse_bone, inverse_combined;
};

BoneSpace bone_space(PPCContext& ctx, uint8_t* base, uint32_t palette, int32_t bone,
                     const Mat4& instance) {
  Mat4 b{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  if (palette != 0 && bone >= 0)
    b = engine::load_mat4(base, palette + 64 * (static_cast<uint32_t>(bone) & kPaletteIndexMask));
  BoneSpace s;
  s.inverse_bone = engine::scene_inverse(ctx, base, b);
  s.inverse_combined = engine::scene_inverse(ctx, base, engine::multiply(b, instance));
  return s;
}

// (z * r2 + y * r1) + x * r0 lane by lane, the sums fused with their products.
Vec4 transform_direction_z_first(const Mat4& m, const Vec4& v) {
  Vec4 out;
  for (int l = 0; l < 4; ++l) {
    float e = guest::flush_denormal(v[2] * m.m[2][l]);
    e = guest::flush_denormal(guest::fma(v[1], m.m[1][l], e));
    out[l] = guest::flush_denormal(guest::fma(v[0], m.m[0][l], e));
  }
  return out;
}

// Rounded to the nearest integer (ties to even), saturated to 32 bits; a
// value that is not a number gives 0.
int32_t rounded_s32(float v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(static_cast<double>(v));
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(r);
}

// A normal packed into one word with the packing vector K: components scaled
// by K.x, K.x and K.w, rounded, shifted left by the low five bits of the
// lanes x, y and z of K, and merged under the masks K.y >> 8 and K.z >> 8.
uint32_t packed_normal(const uint8_t* base, const Vec4& n) {
  const float sx = guest::load_f32(base, kNormalPacking),
              sw = guest::load_f32(base, kNormalPacking + 12);
  const uint32_t kx = guest::load_u32(base, kNormalPacking),
                 ky = guest::load_u32(base, kNormalPacking + 4);
  const uint32_t kz = guest::load_u32(base, kNormalPacking + 8);
  const uint32_t qx = static_cast<uint32_t>(rounded_s32(guest::flush_denormal(n[0] * sx)))
                      << (kx & 31);
  const uint32_t qy = static_cast<uint32_t>(rounded_s32(guest::flush_denormal(n[1] * sx)))
                      << (ky & 31);
  const uint32_t qz = static_cast<uint32_t>(rounded_s32(guest::flush_denormal(n[2] * sw)))
                      << (kz & 31);
  const uint32_t m1 = ky >> 8, m2 = kz >> 8;
  const uint32_t t = (qx & m1) | (qy & ~m1);
  return (t & m2) | (qz & ~m2);
}

// The per-mesh record of stream selector `selector` in the model data gets
// the level H and the vector (H, H, H, K0); a selector beyond the mesh table
// changes nothing.
void mark_mesh_record(uint8_t* base, uint32_t model, uint32_t selector) {
  const uint32_t y = guest::load_u32(base, guest::load_u32(base, model));
  const uint32_t table = y + guest::load_u32(base, y + 52);
  if (selector >= guest::load_u32(base, table + 32)) return;
  const uint32_t record =
      guest::load_u32(base, table + guest::load_u32(base, table + 44) + 4 * selector);
  const uint32_t h = guest::load_u32(base, kMeshLevel);
  guest::store_u32(base, record + kMeshRecordLevel, h);
  for (uint32_t l = 0; l < 3; ++l) guest::store_u32(base, record + kMeshRecordVector + 4 * l, h);
  guest::store_u32(base, record + kMeshRecordVector + 12, guest::load_u32(base, kZero));
}

// Writes the points that an output block's command words select into the
// vertices they name, through the access records of its stream.
void write_block(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t points, uint32_t model,
                 uint32_t second, uint32_t records, const BoneSpace& space) {
  const auto& b = guest::at<DeformChainBlock>(base, block);
  const uint32_t selector = b.stream;
  mark_mesh_record(base, model, selector);
  const VertexViews views(ctx, base, records, model, selector, second);
  const bool negate = (b.options & 1) != 0;

  uint32_t point = points;
  for (uint32_t at = b.payload;; at += 4) {
    const uint32_t word = guest::load_u32(base, at);
    if (word == kVertexRefNone) break;
    if ((word & kPointSelect) != 0) {
      point = points + sizeof(DeformPoint) * (word & kPointIndexMask);
      continue;
    }
    // A code whose record was not filled names no vertex.
    const uint32_t r = views.record(word);
    if (r == 0) continue;
    const auto& record = guest::at<VertexAccessRecord>(base, r);
    const uint32_t v = record.data + vertex_offset(word);
    const Vec4 p = engine::load_vec4(base, point + offsetof(DeformPoint, position));
    const Mat4& c = space.inverse_combined;
    const Vec4 at_p = point_through(c, p);
    for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, v + 4 * l, at_p[l]);
    Vec4 n = transform_direction_z_first(
        space.inverse_bone, engine::load_vec4(base, point + offsetof(DeformPoint, normal)));
    if (negate)
      for (float& x : n) x = -x;
    if (record.hasNormal == 0u) continue;
    if (record.packedNormal == 0u) {
      for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, v + 12 + 4 * l, n[l]);
    } else {
      guest::store_u32(base, v + 12, packed_normal(base, n));
    }
  }
}

}  // namespace

// Point write-back of unit r3 into the vertex streams of model data word r4:
// r5 = bone palette (0 = none), the instance matrix by value from r6 (r6 to
// r10, then the caller's +88 to +111), the second model word after it (the
// caller's +116). The
// unit's own bone sets up the working matrices; along the chain a transform
// block (kind 96) chooses its bone (-2 = the unit's own again) and an output
// block, while the parameters ask for streams, marks its mesh record and
// writes its points. Nothing for a null, foreign or unbound unit, no model
// data or frozen parameters.
PPC_FUNC_IMPL(__imp__sub_824974F8) {
  const uint32_t unit = r32(ctx.r3), model = r32(ctx.r4), palette = r32(ctx.r5);
  if (!unit_usable(base, unit) || model == 0) return;
  const auto& u = guest::at<DeformUnit>(base, unit);
  const auto& params = guest::at<DeformParams>(base, u.params);
  if ((params.flags & kParamFrozen) != 0) return;

  const Mat4 instance = velra::game::engine::matrix_argument(ctx, base, 3);
  const uint32_t second = velra::game::engine::word_after_matrix(ctx, base, 3, 11);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t records = frame.local(kRecords);

  BoneSpace space = bone_space(ctx, base, palette, params.boneIndex, instance);
  for (uint32_t block = u.chain; block != 0;
       block = guest::at<DeformChainBlock>(base, block).nextBlock) {
    const auto& b = guest::at<DeformChainBlock>(base, block);
    if (b.blockKind == kTransformBlock) {
      int32_t bone = b.boneIndex;
      if (bone == kUnitBone) bone = params.boneIndex;
      space = bone_space(ctx, base, palette, bone, instance);
    } else if ((params.flags & kParamChainStreams) != 0) {
      write_block(ctx, base, block, u.points, model, second, records, space);
    }
  }
}
