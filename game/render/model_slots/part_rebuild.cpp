// Rebuild of a part: a hidden part's nodes cleared; otherwise its anchor
// taken afresh from its mesh vertex (blended over the morph targets by the
// character's body-shape weights) or from the costume anchor, its frame
// matrix from its bone (or the tilt-only frame), its chain laid out in the
// rest pose and the part drawn with its draw set and its second draw set.
#include <algorithm>

#include "render/model_slots/chain_rest_pose.h"
#include "render/model_slots/model_slots.h"
#include "render/model_slots/part_frames.h"
#include "velra_pch.h"

namespace velra::game::model_slots {
namespace {

using engine::Mat4;

constexpr uint32_t kCostumeCharacter = 0x83358650;
constexpr uint32_t kBodyShapeRows = 0x833A0FE8;  // 14 floats per row
constexpr uint32_t kShapeOffset = 0x821CE3C0;    // c
constexpr uint32_t kShapeScale = 0x8228B96C;     // k
constexpr uint32_t kShapeFloor = 0x823EB800;     // D1, a double
constexpr uint32_t kShapeCeiling = 0x823EB870;   // D2, a double
constexpr uint32_t kMorphGroup = 7;
constexpr uint32_t kMorphTargets = 6;
constexpr uint8_t kHiddenBone = 128;
constexpr uint32_t kDivideByZeroTrap = 6;
constexpr uint32_t kDerivedFromTail = 53392 - 64 * 128;  // bone b >= 128 at +53392 + 64 (b - 128)

constexpr uint32_t kFrameBytes = 0x600;
constexpr uint32_t kLocalRecords = 0x80;  // 32 records of 40 bytes

// A body-shape weight: below zero the floor D1, then D2 once it reaches K1.
float shape_weight(const uint8_t* base, float a, float k1) {
  const float floor = static_cast<float>(guest::load_f64(base, kShapeFloor));
  const float ceiling = static_cast<float>(guest::load_f64(base, kShapeCeiling));
  const float w = a >= 0.0f ? a : floor;
  return flush(w - k1) >= 0.0f ? ceiling : w;
}

// The anchor of a vertex with morph targets: the base vertex and the six
// targets of the same vertex, weighted by the owner's body-shape row.
void morph_anchor(PPCContext& ctx, uint8_t* base, uint32_t p, ModelPart& part,
                  const ModelSlot& owner, uint32_t records, uint32_t n, uint32_t r, uint32_t off,
                  float k1) {
  const uint32_t stride = guest::load_u32(base, r + 12);
  // A zero stride traps in the guest's divide check, which goes on with vertex 0.
  if (stride == 0) guest::trap(ctx, kDivideByZeroTrap);
  const uint32_t v = guest::divwu(off, stride);
  const uint32_t vertices = guest::load_u32(base, r + 4);
  const Vec4 p0 = load_vec4(base, vertices + off);
  for (int l = 0; l < 3; ++l) part.morph[0].v[l] = p0[l];
  const uint32_t usage = guest::load_u32(base, r + 16);
  for (uint32_t i = 1; i <= kMorphTargets; ++i) {
    part.morph[i] = part.morph[0];
    for (uint32_t e = 0; e < n; ++e) {
      const uint32_t rec = records + kMeshRecordSize * e;
      if (guest::load_u32(base, rec + 16) != usage || guest::load_u32(base, rec + 24) != i)
        continue;
      const uint32_t at =
          guest::load_u32(base, rec + 4) +
          static_cast<uint32_t>(static_cast<int32_t>(guest::load_u32(base, rec + 12)) *
                                static_cast<int32_t>(v));
      for (uint32_t l = 0; l < 3; ++l) part.morph[i].v[l] = guest::load_f32(base, at + 4 * l);
    }
  }
  const float c = guest::load_f32(base, kShapeOffset), k = guest::load_f32(base, kShapeScale);
  const float x = part.morph[0].v[0];
  const float w0 = shape_weight(base, flush(flush(x + c) * k), k1);
  const float w1 = shape_weight(base, flush(flush(c - x) * k), k1);
  const uint32_t row = kBodyShapeRows + 56 * owner.first_body;
  Vec4 sum = splat(0.0f);
  for (uint32_t half = 0; half < 2; ++half) {
    const float w = half == 0 ? w0 : w1;
    for (uint32_t j = 0; j <= kMorphTargets; ++j) {
      const float f = flush(w * guest::load_f32(base, row + 4 * (7 * half + j)));
      sum = madd(load_vec4(base, p + 128 + 16 * j), f, sum);
    }
  }
  for (int l = 0; l < 3; ++l) part.anchor[l] = sum[l];
}

// Step 2: the anchor from the part's vertex, when it has one.
void rebuild_anchor(PPCContext& ctx, uint8_t* base, uint32_t p, const guest::Frame& frame,
                    float k1) {
  ModelPart& part = guest::at<ModelPart>(base, p);
  const uint32_t w = part.vertex_anchor;
  if (w == 0) return;
  if (part.flags & kPartCostumeAnchor) {
    ctx.r3 = p;
    ctx.r4 = guest::load_u32(base, kCostumeCharacter);
    sub_824788E8(ctx, base);
    return;
  }
  const uint32_t owner = part.owner;
  const ModelSlot& o = slot_at(base, owner);
  const uint32_t model_data = sub_record_model_data(base, owner, part.model_index);
  // The local array holds 32 records: a mesh that would need more (or that
  // the model data lacks) keeps its stored anchor.
  const int64_t needed = mesh_record_count(base, model_data, part.mesh_index);
  if (needed < 0 || needed > kMeshRecordBudget) return;
  const uint32_t records = frame.local(kLocalRecords);
  ctx.r3 = records;
  ctx.r4 = model_data;
  ctx.r5 = part.mesh_index;
  ctx.r6 = (w & 0x80000000) ? 0 : uint32_t{o.buffer_index_word};
  ctx.r7 = 1;
  sub_824B5608(ctx, base);
  const uint32_t built = guest::r32(ctx.r3);
  const uint32_t n = std::min(built, kMeshRecordBudget);
  const uint32_t idx = (w >> 24) & 0x7F, off = w & 0xFFFFFF;
  // A record index past the records built leaves the anchor as it is.
  if (idx < n) {
    const uint32_t r = records + kMeshRecordSize * idx;
    if ((w & 0x80000000) && guest::load_u32(base, r + 28) == kMorphGroup) {
      morph_anchor(ctx, base, p, part, o, records, n, r, off, k1);
    } else {
      const uint32_t e = guest::load_u32(base, r + 4) + off;
      if (e % 4 == 0)
        for (uint32_t l = 0; l < 3; ++l) part.anchor[l] = guest::load_f32(base, e + 4 * l);
    }
  }
  ctx.r3 = records;
  ctx.r4 = built;
  sub_824B5A40(ctx, base);
}

// Step 5: draws the part with the draw set now in place.
void dispatch_draw(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const ModelPart& part = guest::at<ModelPart>(base, p);
  const auto id = [&] { return guest::load_u16(base, part.draw_set[0]); };
  if (id() == kDrawBendMesh || id() == kDrawBendMeshAlt) {
    ctx.r3 = p;
    ctx.r4 = 1;
    ctx.r5 = 0;
    sub_8247AFC0(ctx, base);
    if (id() == kDrawBendMesh && part.hidden != 1) {
      ctx.r3 = p;
      sub_8247BC88(ctx, base);
    }
  } else if (part.hidden != 1) {
    ctx.r3 = p;
    sub_82479F98(ctx, base);
  }
}

}  // namespace
}  // namespace velra::game::model_slots

using namespace velra::game::model_slots;

// Rebuild of one part (r3 = the ModelPart): the anchor, the frame matrix,
// the chain's rest pose and the part's draws. A part on bone 128 while its
// owner is not visible only has its nodes cleared and is not drawn.
PPC_FUNC_IMPL(__imp__sub_82476220) {
  const uint32_t p = guest::r32(ctx.r3);
  ModelPart& part = guest::at<ModelPart>(base, p);
  const uint32_t owner = part.owner;
  const ModelSlot& o = slot_at(base, owner);
  const uint8_t b = part.bone;
  if (b == kHiddenBone && o.visibility == 0) {
    ctx.r3 = part.nodes;
    ctx.r4 = 0;
    ctx.r5 = sizeof(ChainNode) * part.node_count;
    sub_829F0480(ctx, base);
    return;
  }
  const float k1 = image_float(base, kK1);
  guest::Frame frame(ctx, base, kFrameBytes);
  rebuild_anchor(ctx, base, p, frame, k1);

  const uint32_t table = o.bone_matrices;
  Mat4 m = engine::load_mat4(base, b < 128 ? table + 64 * b : owner + kDerivedFromTail + 64 * b);
  if ((part.flags & kPartTiltOnly) && (b == 8 || b == 14))
    m = velra::game::model_slots::tilt_only_frame(ctx, base, table, b);

  lay_chain_rest_pose(ctx, base, p, m);
  dispatch_draw(ctx, base, p);
  if (part.second_draw_set != 0) {
    uint32_t saved[5];
    for (uint32_t i = 0; i < 5; ++i) saved[i] = part.draw_set[i];
    const uint32_t second = part.second_draw_set;
    for (uint32_t i = 0; i < 5; ++i) part.draw_set[i] = guest::load_u32(base, second + 4 * i);
    dispatch_draw(ctx, base, p);
    for (uint32_t i = 0; i < 5; ++i) part.draw_set[i] = saved[i];
  }
}
