// Limb collider posing: once per deformation kernel call every collider node
// of a simulation block's list is brought into the current pose. A single
// limb poses its three anchor points; a limb pair poses both limbs' points and
// bend hints into its LimbPairPoints, makes the hints unit length and pushes
// the middle point of a nearly straight limb off the line of its end points,
// so that the pair solver always finds a bend to work with.
#include <algorithm>

#include "render/model_instances/limb_colliders.h"
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

using namespace velra::game::model_instances;
using namespace velra::game::model_slots;
using guest::r32;

namespace {

constexpr uint32_t kStraightLimit = 0x823EC1A4;  // squared distance below which a limb is straight
constexpr uint32_t kStraightPush = 0x822414CC;   // how far along its hint B is then pushed
constexpr uint32_t kBoneIndexMask = 0x03FFFFFF;

// The matrix that binds a vector, or 0 when the vector is not bound (no
// array, or a negative bone index).
uint32_t bone_matrix(uint32_t bones, int32_t bone) {
  if (bones == 0 || bone < 0) return 0;
  return bones + 64 * (static_cast<uint32_t>(bone) & kBoneIndexMask);
}

// A point through its bone: ((z * R2 + R3) + y * R1) + x * R0.
Vec4 pose_point(const uint8_t* base, uint32_t bones, const BoundVector& v) {
  const Vec4 s = engine::get(v.source);
  const uint32_t m = bone_matrix(bones, v.bone);
  if (m == 0) return s;
  return through_matrix(engine::load_mat4(base, m), s[0], s[1], s[2]);
}

// A direction through its bone: (z * R2 + y * R1) + x * R0.
Vec4 pose_direction(const uint8_t* base, uint32_t bones, const BoundVector& v) {
  const Vec4 s = engine::get(v.source);
  const uint32_t m = bone_matrix(bones, v.bone);
  if (m == 0) return s;
  const engine::Mat4 r = engine::load_mat4(base, m);
  const Vec4 d = scale(engine::row(r, 2), s[2]);
  return madd(engine::row(r, 0), s[0], madd(engine::row(r, 1), s[1], d));
}

// The middle point of a limb that lies (nearly) on the segment between its
// end points, moved k along the hint; any other middle point as it is.
Vec4 bent_middle(const uint8_t* base, const Vec4& a, const Vec4& b, const Vec4& c,
                 const Vec4& hint) {
  const Vec4 e = sub(c, a);
  const float l = dot3(e, e);
  Vec4 q = a;
  if (l != 0.0f) {
    float t = dot3(e, sub(b, a)) / l;
    t = std::max(t, 0.0f);
    t = std::min(t, 1.0f);
    q = madd(e, t, a);
  }
  const Vec4 d = sub(b, q);
  if (!(dot3(d, d) < image_float(base, kStraightLimit))) return b;
  return madd(hint, image_float(base, kStraightPush), b);
}

}  // namespace

// Single limb posing: r3 = LimbCollider, r4 = bone matrix array or 0. The
// anchors A, C and B are posed in that order into the node's posed points; an
// unbound anchor is copied as it stands. A bone index beyond the array is
// not known here (only its low 26 bits are used).
PPC_FUNC_IMPL(__imp__sub_824AABD0) {
  auto& node = guest::at<LimbCollider>(base, r32(ctx.r3));
  const uint32_t bones = r32(ctx.r4);
  for (const int k : {0, 2, 1})
    engine::put(node.posed[k], pose_point(base, bones, node.anchors[k]));
}

// Limb pair posing: r3 = LimbPairCollider, r4 = bone matrix array or 0. Each
// limb's A, C and B are posed as points and its hint as a direction made
// unit length (a zero hint stays zero), all into the node's LimbPairPoints;
// then, limb by limb, a middle point closer than the straight limit to the
// segment A-C is pushed along the hint.
PPC_FUNC_IMPL(__imp__sub_824AADB0) {
  auto& node = guest::at<LimbPairCollider>(base, r32(ctx.r3));
  auto& points = guest::at<LimbPairPoints>(base, node.points);
  const uint32_t bones = r32(ctx.r4);
  for (int i = 0; i < 2; ++i) {
    for (const int k : {kLimbRoot, kLimbEnd, kLimbMiddle})
      engine::put(points.limbs[i][k], pose_point(base, bones, node.limbs[i][k]));
    engine::put(points.limbs[i][kLimbHint],
                normalize3(pose_direction(base, bones, node.limbs[i][kLimbHint])));
  }
  for (auto& limb : points.limbs) {
    engine::put(limb[kLimbMiddle],
                bent_middle(base, engine::get(limb[kLimbRoot]), engine::get(limb[kLimbMiddle]),
                            engine::get(limb[kLimbEnd]), engine::get(limb[kLimbHint])));
  }
}

// Single limb solver pass: r3 = LimbCollider (its owner word set). A single
// limb pushes no points: the pass reads nothing it acts on and changes
// nothing.
PPC_FUNC_IMPL(__imp__sub_824AB4B8) {}
