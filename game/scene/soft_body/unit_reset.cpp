// Reset, pin update and normal rebuild of a soft-body unit: the routines that
// keep a unit's points consistent with the model instance that carries it.
// A reset places every point at its rest position under the current anchor
// (bone x instance), clears the motion state, marks the pinned points and
// starts the settings' bookkeeping afresh; the pin update moves pinned points
// (or, for direction pins, their normals) to where their bones carry them;
// the normal rebuild makes every point's normal the mean direction of the
// triangles around it. All arithmetic is four-lane single precision, every
// product and sum rounded on its own.
#include <bit>
#include <cmath>
#include <limits>

#include "core/engine/shader_state.h"
#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;
using velra::game::engine::Mat4;
using velra::game::engine::Vec4;

namespace {

namespace engine = velra::game::engine;

constexpr uint32_t kGroundLift = 0x8228A5F0;  // added to the ground height under a pin
constexpr uint32_t kFrameSize = 0x100;

// ---- Lane-wise vector arithmetic ----

// Lane-wise maximum as the vector unit forms it (a NaN lane stays NaN).
Vec4 lane_max(const Vec4& a, const Vec4& b) {
  Vec4 out;
  for (int l = 0; l < 4; ++l) {
    if (std::isnan(a[l]) || std::isnan(b[l])) {
      out[l] = std::numeric_limits<float>::quiet_NaN();
    } else {
      out[l] = a[l] < b[l] ? b[l] : a[l];
    }
  }
  return out;
}

// ---- Unit records ----

uint32_t unit_word(const uint8_t* base, uint32_t unit, size_t field) {
  return guest::load_u32(base, unit + static_cast<uint32_t>(field));
}

// Calls the unit's callback, when it has settings and one is installed, with
// r3 = phase, r4 = unit, r5 = its word.
void report(PPCContext& ctx, uint8_t* base, uint32_t unit, uint32_t phase) {
  const uint32_t settings = unit_word(base, unit, offsetof(DeformUnit, settings));
  if (settings == 0) return;
  const auto& s = guest::at<DeformSettings>(base, settings);
  const uint32_t callback = s.callback;
  if (callback == 0) return;
  ctx.r3 = phase;
  ctx.r4 = unit;
  ctx.r5 = s.callbackArg.get();
  guest::call_indirect(ctx, base, callback);
}

// Passes r3 = unit or node, r4 = palette and the instance matrix by value
// from r5 on (row 3 in the open frame's argument area at r1 + 80).
void pass_placement(PPCContext& ctx, uint8_t* base, uint32_t subject, uint32_t palette,
                    const Mat4& instance) {
  engine::pass_matrix(ctx, base, instance, 2);
  ctx.r3 = subject;
  ctx.r4 = palette;
}

}  // namespace

// Reset of unit r3 under palette r4 (0 = none) and the instance matrix passed
// by value from r5 (row 3 at r1 + 80). The anchor (the unit's bone, or the
// identity, times the instance matrix) becomes the settings' last anchor;
// the template is copied over the parameters and the bookkeeping starts
// afresh (reference step = the current frame step); every point is placed at
// its rest position under the anchor with its motion, masks and contact words
// cleared; pinned points get their pin flags and an all-ones mask; the
// collision nodes are placed twice (so that their previous placement equals
// the new one) and the anchors once; then the pin update and the normal
// rebuild run and the callback hears phase 1. Nothing for a null, foreign or
// unbound unit; a unit without settings skips the settings' part.
PPC_FUNC_IMPL(__imp__sub_82493398) {
  const uint32_t unit = r32(ctx.r3), palette = r32(ctx.r4);
  if (!unit_usable(base, unit)) return;
  const Mat4 instance = engine::matrix_argument(ctx, base, 2);
  guest::Frame frame(ctx, base, kFrameSize);

  const auto& u = guest::at<DeformUnit>(base, unit);
  const uint32_t params = u.params, settings = u.settings;
  const int32_t bone = guest::at<DeformParams>(base, params).boneIndex;
  const Mat4 anchor = bone_times(base, palette, bone, instance);
  // A unit without settings keeps no anchor, template or bookkeeping; its
  // points are reset all the same.
  if (settings != 0) {
    engine::store_mat4(base, settings + offsetof(DeformSettings, lastAnchor), anchor);
    guest::copy_guest(base, params, settings, sizeof(DeformParams));

    auto& s = guest::at<DeformSettings>(base, settings);
    const uint32_t zero = guest::load_u32(base, kZero), one = guest::load_u32(base, kOne);
    guest::store_u32(base, settings + offsetof(DeformSettings, referenceStep),
                     guest::load_u32(base, kFrameStep));
    guest::store_u32(base, settings + offsetof(DeformSettings, scaleB), one);
    for (uint32_t l = 0; l < 4; ++l)
      guest::store_u32(base, settings + offsetof(DeformSettings, followScale) + 4 * l, zero);
    guest::store_u32(base, settings + offsetof(DeformSettings, scaleA), one);
    s.skipLimit = 0;
    s.skipCounter = 0;
  }

  const auto& mesh = guest::at<DeformMesh>(base, u.mesh);
  const uint32_t points = u.points;
  for (int32_t i = 0; i < mesh.pointCount.get(); ++i) {
    const uint32_t p = points + sizeof(DeformPoint) * static_cast<uint32_t>(i);
    auto& point = guest::at<DeformPoint>(base, p);
    const Vec4 rest = load_vec(base, point.meshNode);
    const Vec4 at = transform_point_z_first(anchor, rest);
    store_vec(base, p + offsetof(DeformPoint, position), at);
    store_vec(base, p + offsetof(DeformPoint, prevPosition), at);
    guest::fill_guest(base, p + offsetof(DeformPoint, stepVector), 0, 16);
    guest::fill_guest(base, p + offsetof(DeformPoint, positionMask), 0, 32);
    point.touched = 0;
    point.hitMask = 0;
    point.word116 = 0;
  }

  if (const uint32_t pin_set = u.pinSet; pin_set != 0) {
    const auto& set = guest::at<DeformPinSet>(base, pin_set);
    for (int32_t i = 0; i < set.pinCount.get(); ++i) {
      const auto& pin =
          guest::at<DeformPin>(base, set.pins + sizeof(DeformPin) * static_cast<uint32_t>(i));
      const uint32_t p = guest::at<DeformNode>(base, pin.pinNode).point;
      auto& point = guest::at<DeformPoint>(base, p);
      const uint32_t flags = pin.pinFlags;
      const bool direction = (flags & 1) != 0;
      point.pointFlags = point.pointFlags | (direction ? kPointDirectionPin : kPointPositionPin);
      guest::fill_guest(
          base,
          p + (direction ? offsetof(DeformPoint, normalMask) : offsetof(DeformPoint, positionMask)),
          0xFF, 16);
      if ((flags & 2) != 0) point.pointFlags = point.pointFlags | kPointSeed;
    }
  }

  for (uint32_t node = u.attachList; node != 0; node = guest::at<DeformAttach>(base, node).next) {
    for (int pass = 0; pass < 2; ++pass) {
      pass_placement(ctx, base, node, palette, instance);
      guest::call_indirect(ctx, base, 0x824A15C8);
    }
  }

  for (uint32_t node = u.anchorList; node != 0; node = guest::at<DeformAnchor>(base, node).next) {
    const uint32_t kind = guest::at<DeformAnchor>(base, node).kind;
    if (kind != 1 && kind != 2) continue;
    ctx.r3 = node;
    ctx.r4 = palette;
    if (kind == 1) {
      sub_824AABD0(ctx, base);
    } else {
      sub_824AADB0(ctx, base);
    }
  }

  pass_placement(ctx, base, unit, palette, instance);
  sub_824970D8(ctx, base);
  ctx.r3 = unit;
  sub_82497450(ctx, base);
  report(ctx, base, unit, kCallbackReset);
}

// Pin update of unit r3 under palette r4 and the instance matrix by value
// from r5 (row 3 at r1 + 80): every pin's vector is carried by its bone
// times the instance matrix (the identity for a pin without a bone or
// palette, so its vector stands as given); a direction pin sets its point's
// normal (no translation, not normalised), a position pin its point's
// position, raised to at least the ground height plus a lift when the
// parameters ask for clamped pins. Ends with the callback's phase 2. Nothing
// (and no callback) without a pin set.
PPC_FUNC_IMPL(__imp__sub_824970D8) {
  const uint32_t unit = r32(ctx.r3), palette = r32(ctx.r4);
  if (!unit_usable(base, unit)) return;
  const Mat4 instance = engine::matrix_argument(ctx, base, 2);
  const auto& u = guest::at<DeformUnit>(base, unit);
  const bool clamp = (guest::load_u8(base, u.params + offsetof(DeformParams, flags) + 2) & 1) != 0;
  const uint32_t pin_set = u.pinSet;
  if (pin_set == 0) return;
  guest::Frame frame(ctx, base, kFrameSize);

  const auto& set = guest::at<DeformPinSet>(base, pin_set);
  for (int32_t i = 0; i < set.pinCount.get(); ++i) {
    const uint32_t e = set.pins + sizeof(DeformPin) * static_cast<uint32_t>(i);
    const auto& pin = guest::at<DeformPin>(base, e);
    const int32_t bone = pin.pinBone;
    const Mat4 q =
        (bone >= 0 && palette != 0) ? bone_times(base, palette, bone, instance) : identity_matrix();
    const Vec4 v = load_vec(base, e);
    const uint32_t p = guest::at<DeformNode>(base, pin.pinNode).point;
    if ((pin.pinFlags & 1) != 0) {
      store_vec(base, p + offsetof(DeformPoint, normal), transform_direction_z_first(q, v));
      continue;
    }
    Vec4 at = transform_point_z_first(q, v);
    if (clamp) {
      ctx.f1 = at[0];
      ctx.f2 = at[2];
      sub_82489918(ctx, base);
      const float floor_y = static_cast<float>(ctx.f1) + guest::load_f32(base, kGroundLift);
      at = lane_max(at, {at[0], floor_y, at[2], at[3]});
    }
    store_vec(base, p + offsetof(DeformPoint, position), at);
  }
  report(ctx, base, unit, kCallbackPinUpdate);
}

// Normal rebuild of unit r3: the normal of every node's point, in node order.
PPC_FUNC_IMPL(__imp__sub_82497450) {
  const uint32_t unit = r32(ctx.r3);
  if (!unit_usable(base, unit)) return;
  const auto& mesh = guest::at<DeformMesh>(base, guest::at<DeformUnit>(base, unit).mesh);
  const uint32_t nodes = mesh.nodes;
  for (int32_t i = 0; i < mesh.pointCount.get(); ++i) {
    ctx.r3 = nodes + sizeof(DeformNode) * static_cast<uint32_t>(i);
    sub_8249A100(ctx, base);
  }
}

// Normal of the point of node r3: the sum of the unit normals of the fan's
// triangles (node, a, b), made unit length, written through the point's
// normal mask. A degenerate triangle adds nothing; an empty fan, or one whose
// normals cancel, gives the zero normal. r3 is returned unchanged.
PPC_FUNC_IMPL(__imp__sub_8249A100) {
  const auto& node = guest::at<DeformNode>(base, r32(ctx.r3));
  const uint32_t p = node.point;
  const Vec4 c = load_vec(base, p);
  Vec4 sum{0.0f, 0.0f, 0.0f, 0.0f};
  const uint32_t fan = node.fan;
  for (int32_t k = 0; k < node.fanCount.get(); ++k) {
    const uint32_t pair = fan + 8 * static_cast<uint32_t>(k);
    const uint32_t a = guest::at<DeformNode>(base, guest::load_u32(base, pair)).point;
    const uint32_t b = guest::at<DeformNode>(base, guest::load_u32(base, pair + 4)).point;
    const Vec4 n = cross3(sub(load_vec(base, a), c), sub(load_vec(base, b), c));
    sum = add(sum, normalized(n));
  }
  store_masked(base, p + offsetof(DeformPoint, normal), p + offsetof(DeformPoint, normalMask),
               normalized(sum));
}
