// Collision advance of a unit's points: every point moves by its step vector
// and is kept out of the unit's collision shapes. The shapes are the nodes of
// the attach list, a tree flattened into a list: a group node's cheap
// bounding test lets the walk pass over its members through the skip link, a
// leaf's swept test yields a contact that is resolved into a candidate
// position (slid along the contact normal), and the candidate nearest to the
// segment's start wins. Shapes that the triangle stage found resting on the
// point are handled as resting contacts. Pinned lanes keep their position.
//
// The per-kind tests and normals are kernels of the shape code; the stage
// reaches them by address through the table of attach kinds.
#include <cmath>
#include <cstddef>

#include "guest.h"
#include "scene/soft_body/attach_kinds.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body/soft_body.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;
using velra::game::engine::Mat4;

namespace {

constexpr uint32_t kC = 0x82063DE0;   // f32: the slide factor is C - contactFriction
constexpr uint32_t kD0 = 0x823EB800;  // f64: slide factor below 0
constexpr uint32_t kD1 = 0x823EB870;  // f64: slide factor at C or above
constexpr uint32_t kT = 0x823E9434;   // f32: contact threshold

constexpr uint32_t kFrameSize = 0x80;
constexpr uint32_t kContactLocal = 0x50;
constexpr uint32_t kNormalLocal = 0x60;

struct Shape {
  uint32_t node;
  const AttachKindInfo* kind;  // null for a kind the stage does not know
  uint32_t data;
};

class Advance {
 public:
  Advance(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, float slide)
      : ctx_(ctx),
        base_(base),
        contact_(frame.local(kContactLocal)),
        normal_(frame.local(kNormalLocal)),
        slide_(slide),
        threshold_(guest::load_f32(base, kT)) {}

  // The resolved position of a point moving from start0 to target.
  Vec4 resolve(const Vec4& start0, const Vec4& target, uint32_t hit_mask, uint32_t list) {
    Vec4 best = target;
    for (uint32_t node = list; node != 0;) {
      const Shape shape = shape_of(node);
      const Vec4 start =
          shape.kind
              ? transform_point_z_first(
                    velra::game::engine::load_mat4(base_, shape.data + kShapeMotionMatrix), start0)
              : start0;
      if (guest::load_u32(base_, node + offsetof(DeformAttach, groupFlag)) != 0) {
        node = guest::load_u32(
            base_, node + (bounds(shape, start, target) ? offsetof(DeformAttach, next)
                                                        : offsetof(DeformAttach, skip)));
        continue;
      }
      const uint32_t bit = guest::load_u32(base_, node + offsetof(DeformAttach, hitBit)) & 63;
      const bool resting = bit < 32 && ((hit_mask >> bit) & 1) != 0;
      Vec4 candidate;
      if (shape.kind && (resting ? resting_contact(shape, start, target, candidate)
                                 : fresh_contact(shape, start, target, candidate))) {
        const Vec4 to_candidate = sub(start, candidate), to_best = sub(start, best);
        if (dot3(to_candidate, to_candidate) < dot3(to_best, to_best)) best = candidate;
      }
      node = guest::load_u32(base_, node + offsetof(DeformAttach, next));
    }
    return best;
  }

 private:
  Shape shape_of(uint32_t node) const {
    const AttachKindInfo* kind = attach_kind(guest::load_u32(base_, node));
    return {node, kind, kind ? guest::load_u32(base_, node + kind->shapeOffset) : 0};
  }

  void set_segment(const Vec4& start, const Vec4& end) {
    velra::game::engine::set_vreg(ctx_, 1, start);
    velra::game::engine::set_vreg(ctx_, 2, end);
  }

  bool bounds(const Shape& shape, const Vec4& start, const Vec4& target) {
    if (!shape.kind) return false;
    switch (shape.kind->boundForm) {
      case BoundForm::kPlane: {
        const Vec4 n = load_vec(base_, shape.data + kPlaneNormal);
        const Vec4 p = load_vec(base_, shape.data + kPlanePoint);
        return dot3(sub(start, p), n) < threshold_ || dot3(sub(target, p), n) < threshold_;
      }
      case BoundForm::kGuest:
        ctx_.r3 = shape.kind->shapeInR3 ? shape.data : shape.node;
        set_segment(start, target);
        guest::call_indirect(ctx_, base_, shape.kind->boundTest);
        return r32(ctx_.r3) != 0;
    }
    return false;
  }

  // The leaf's swept test from start to end; the contact point on a hit.
  bool sweep(const Shape& shape, const Vec4& start, const Vec4& end, Vec4& contact) {
    store_vec(base_, contact_, end);
    ctx_.r3 = shape.kind->shapeInR3 ? shape.data : shape.node;
    ctx_.r4 = contact_;
    set_segment(start, end);
    guest::call_indirect(ctx_, base_, shape.kind->sweep);
    contact = load_vec(base_, contact_);
    return r32(ctx_.r3) != 0;
  }

  Vec4 normal_at(const Shape& shape, const Vec4& point) {
    switch (shape.kind->normalForm) {
      case NormalForm::kGuest:
        store_vec(base_, normal_, Vec4{});
        ctx_.r3 = normal_;
        ctx_.r4 = shape.node;
        velra::game::engine::set_vreg(ctx_, 1, point);
        guest::call_indirect(ctx_, base_, shape.kind->normalKernel);
        return load_vec(base_, normal_);
      case NormalForm::kFrames: {
        using velra::game::engine::load_mat4;
        const Mat4 local = load_mat4(base_, shape.data + offsetof(CylinderFrame, localFromOuter));
        const Mat4 outer = load_mat4(base_, shape.data + offsetof(CylinderFrame, outerFromLocal));
        return normalized(
            transform_direction_z_first(outer, negate(transform_point_z_first(local, point))));
      }
      case NormalForm::kPlane: return negate(load_vec(base_, shape.data + kPlaneNormal));
    }
    return Vec4{};
  }

  // c + k (v - (n . v) n), v = end - c: the rest of the step slid along the
  // surface at the contact c.
  Vec4 slid(const Vec4& c, const Vec4& end, const Vec4& n, bool with_factor) {
    const Vec4 v = sub(end, c);
    const Vec4 along = sub(v, scale(n, dot3(n, v)));
    return add(c, with_factor ? scale(along, slide_) : along);
  }

  bool fresh_contact(const Shape& shape, const Vec4& start, const Vec4& target, Vec4& candidate) {
    Vec4 c;
    if (!sweep(shape, start, target, c)) return false;
    candidate = slid(c, target, normal_at(shape, c), true);
    return true;
  }

  // A shape already touching the point: a step into it (n . v at or above
  // the threshold) is split into its normal part and the slid rest, and the
  // result tested again against the shape.
  bool resting_contact(const Shape& shape, const Vec4& start, const Vec4& target, Vec4& candidate) {
    const Vec4 v = sub(target, start);
    const Vec4 n = normal_at(shape, start);
    const float d = dot3(n, v);
    if (d < threshold_) return false;
    const Vec4 normal_part = scale(n, d);
    candidate = add(add(start, normal_part), scale(sub(v, normal_part), slide_));
    Vec4 c;
    if (sweep(shape, start, candidate, c))
      candidate = slid(c, candidate, normal_at(shape, c), false);
    return true;
  }

  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t contact_, normal_;
  float slide_;
  float threshold_;
};

// C - contactFriction, D0 below 0 (or not a number), D1 at C or above.
float slide_factor(const uint8_t* base, uint32_t params) {
  const float c = guest::load_f32(base, kC);
  double k = static_cast<float>(
      c - guest::load_f32(base, params + offsetof(DeformParams, contactFriction)));
  if (!(k >= 0.0)) k = guest::load_f64(base, kD0);
  if (static_cast<float>(k - c) >= 0.0f) k = guest::load_f64(base, kD1);
  return static_cast<float>(k);
}

}  // namespace

// Collision advance: r3 = the unit (checked by the caller). Without shapes,
// or with collision switched off (parameter flag 0x4), every point moves by
// its step vector through its lock mask. Otherwise each point's segment from
// its position (carried by each shape's motion since its last placement) to
// position + step is walked through the attach list; `touched` records
// whether a shape changed the point's target.
PPC_FUNC_IMPL(__imp__sub_82495030) {
  const uint32_t unit = r32(ctx.r3);
  const uint32_t params = guest::load_u32(base, unit + offsetof(DeformUnit, params));
  const uint32_t mesh = guest::load_u32(base, unit + offsetof(DeformUnit, mesh));
  const int32_t count =
      static_cast<int32_t>(guest::load_u32(base, mesh + offsetof(DeformMesh, pointCount)));
  const uint32_t points = guest::load_u32(base, unit + offsetof(DeformUnit, points));
  const uint32_t list = guest::load_u32(base, unit + offsetof(DeformUnit, attachList));
  const bool plain = list == 0 || (guest::load_u32(base, params + offsetof(DeformParams, flags)) &
                                   kParamNoCollision) != 0;
  const auto point_at = [&](int32_t i) { return points + sizeof(DeformPoint) * i; };
  if (plain) {
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t p = point_at(i);
      store_locked(base, p,
                   add(load_vec(base, p), load_vec(base, p + offsetof(DeformPoint, stepVector))));
    }
    return;
  }
  const float slide = slide_factor(base, params);
  if (count <= 0) return;
  guest::Frame frame(ctx, base, kFrameSize);
  Advance advance(ctx, base, frame, slide);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t p = point_at(i);
    guest::store_u32(base, p + offsetof(DeformPoint, touched), 0);
    const Vec4 start = load_vec(base, p);
    const Vec4 target = add(start, load_vec(base, p + offsetof(DeformPoint, stepVector)));
    const Vec4 best = advance.resolve(
        start, target, guest::load_u32(base, p + offsetof(DeformPoint, hitMask)), list);
    const bool moved = best[0] != target[0] || best[1] != target[1] || best[2] != target[2];
    guest::store_u32(base, p + offsetof(DeformPoint, touched), moved ? 1 : 0);
    store_locked(base, p, best);
  }
}
