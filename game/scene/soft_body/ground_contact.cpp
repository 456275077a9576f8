// The ground stage of a sub-step: keeps a unit's points above the scene's
// ground. Per point, the surface height and normal under each point give an
// offset surface that a point below it is put back onto, keeping a share of
// its sliding motion; flat, one height under the unit's anchor point is a
// level that only lifts the points' y. Only positions change.
#include <algorithm>
#include <cstdint>

#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;

namespace {

constexpr uint32_t kSceneOverride = 0x834204BC;  // non-zero with kSceneMode 1: no ground
constexpr uint32_t kSceneMode = 0x833B7454;
constexpr uint32_t kPerPointScene = 0x833B4C68;  // byte: 1 = per-point ground
constexpr uint32_t kVenueKind = 0x833B851B;      // signed byte: 4 or 5 = per-point ground
constexpr uint32_t kSlideKeep = 0x823EC388;      // share of the tangential motion kept
constexpr uint32_t kApproach = 0x821CB0B4;       // per-step limit of the way back out
constexpr uint32_t kSurfaceOffset = 0x8228A5F0;  // distance kept above the surface
constexpr uint32_t kFrameBytes = 0x80;
constexpr uint32_t kNormalSlot = 0x50;  // frame offset of the queried normal

struct Ground {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t points;
  int32_t count;
  float zero, one, keep, offset;

  float image(uint32_t address) const { return guest::load_f32(base, address); }
  void per_point();
  void flat(const Vec4& anchor);
};

void Ground::per_point() {
  float step = guest::load_f32(base, kFrameStep);
  if (step == zero) step = one;
  const float approach = step * image(kApproach);
  if (count <= 0) return;
  guest::Frame frame(ctx, base, kFrameBytes);
  const uint32_t normal_slot = frame.local(kNormalSlot);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t pt = points + sizeof(DeformPoint) * static_cast<uint32_t>(i);
    const Vec4 pos = load_vec(base, pt), prev = load_vec(base, pt + 48);
    ctx.f1 = pos[0];
    ctx.f2 = pos[2];
    ctx.r5 = normal_slot;
    sub_82489988(ctx, base);
    const float h = static_cast<float>(ctx.f1);
    const Vec4 n = load_vec(base, normal_slot);

    Vec4 surface = madd(n, offset, {pos[0], h, pos[2], zero});
    if (dot3(load_vec(base, pt + 32), n) > 0.0f) surface = madd(n, offset, surface);
    const float depth = dot3(sub(surface, pos), n);
    if (!(depth > zero)) continue;
    const float e = dot3(sub(surface, prev), n);
    const Vec4 vel = sub(pos, prev);
    const float along = dot3(vel, n);
    Vec4 slide;
    for (int l = 0; l < 4; ++l) slide[l] = flush(guest::fma(-n[l], along, vel[l]));

    Vec4 moved;
    if (e <= zero) {
      // Came from the free side: back out along n, at most the step's limit.
      moved = madd(n, std::min(e, approach), madd(slide, keep, prev));
    } else {
      // Was below already: to where the motion crosses the offset surface.
      const float t = flush(e * refined_reciprocal(along));
      moved = madd(slide, flush(keep * flush(one - t)), madd(vel, t, prev));
    }
    store_locked(base, pt, moved);
  }
}

void Ground::flat(const Vec4& anchor) {
  ctx.f1 = anchor[0];
  ctx.f2 = anchor[2];
  sub_82489918(ctx, base);
  const float level = static_cast<float>(ctx.f1) + offset;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t pt = points + sizeof(DeformPoint) * static_cast<uint32_t>(i);
    Vec4 target = load_vec(base, pt);
    const float floor = guest::load_f32(base, pt + 36) > 0.0f ? level + offset : level;
    target[1] = std::max(target[1], floor);
    store_locked(base, pt, target);
  }
}

}  // namespace

// Ground stage of unit r3 (already checked); v1 = the unit's anchor point in
// world space. Nothing happens for a unit without collision nodes unless its
// parameters ask for ground contact anyway (flag 0x80), nor while the scene
// turns the ground off.
PPC_FUNC_IMPL(__imp__sub_824944A8) {
  const uint32_t unit = r32(ctx.r3);
  const Vec4 anchor = engine::vreg(ctx, 1);
  const auto& u = guest::at<DeformUnit>(base, unit);
  const auto& p = guest::at<DeformParams>(base, u.params);
  if (!(p.flags & kParamGroundWithoutNodes) && u.attachList == 0) return;
  if (guest::load_u32(base, kSceneOverride) != 0 && guest::load_u32(base, kSceneMode) == 1) return;

  Ground g{ctx,
           base,
           u.points,
           guest::at<DeformMesh>(base, u.mesh).pointCount,
           guest::load_f32(base, kZero),
           guest::load_f32(base, kOne),
           guest::load_f32(base, kSlideKeep),
           guest::load_f32(base, kSurfaceOffset)};
  const int8_t venue = static_cast<int8_t>(guest::load_u8(base, kVenueKind));
  if (guest::load_u8(base, kPerPointScene) == 1 || venue == 5 || venue == 4) {
    g.per_point();
  } else {
    g.flat(anchor);
  }
}
