// Link relaxation of point grids: chains of links along a row or across the
// rows, and the closing links of a band between its first and last row. Both
// work in place on the points' 16-byte positions.
#include "render/model_slots/model_slot_math.h"
#include "render/models/grid_points.h"
#include "render/models/model_layer.h"
#include "velra_pch.h"

namespace velra::game::model_slots {

namespace {

// A length of K0 divides as K1.
float guarded(const uint8_t* base, float length) {
  return length == image_float(base, kLayerZero) ? image_float(base, kLayerOne) : length;
}

Vec4 position(const uint8_t* base, uint32_t point) { return load_vec4(base, point & ~15u); }
void set_position(uint8_t* base, uint32_t point, const Vec4& v) {
  store_vec4(base, point & ~15u, v);
}

}  // namespace

void relax_grid_chain(uint8_t* base, uint32_t first, int32_t step, int32_t links, float r) {
  const bool rigid = guest::load_u32(base, kConstraintMode) != 0;
  const uint32_t bytes = static_cast<uint32_t>(64 * step);
  // From the first fixed point on, each free point is drawn to (or, with
  // rigid links, also pushed from) its already corrected predecessor.
  bool seen = false;
  uint32_t a = first;
  for (int32_t i = 0; i < links; ++i, a += bytes) {
    const uint32_t b = a + bytes;
    if (!grid_point_free(base, a)) {
      seen = true;
    } else if (!seen) {
      continue;
    }
    if (!grid_point_free(base, b)) continue;
    const Vec4 pb = position(base, b);
    const Vec4 d = sub(pb, position(base, a));
    const float length = length3(d);
    if (!rigid && !(r < length)) continue;
    const float l = guarded(base, length);
    const float t = flush(flush(l - r) / l);
    set_position(base, b, sub(pb, scale(d, t)));
  }
  if (seen) return;
  // No fixed point: every stretched link moves both of its ends by the share.
  const float share = image_float(base, kLayerCorrection);
  a = first;
  for (int32_t i = 0; i < links; ++i, a += bytes) {
    const uint32_t b = a + bytes;
    const Vec4 pb = position(base, b);
    const Vec4 d = sub(pb, position(base, a));
    const float length = length3(d);
    if (!rigid && !(r < length)) continue;
    const float l = guarded(base, length);
    const float t = flush(flush(flush(l - r) / l) * share);
    const Vec4 td = scale(d, t);
    set_position(base, b, sub(pb, td));
    set_position(base, a, add(position(base, a), td));
  }
}

void hold_grid_pair(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b, float r) {
  const bool free_a = grid_point_free(base, a), free_b = grid_point_free(base, b);
  if (free_a && free_b) {
    const Vec4 pa = position(base, a);
    const Vec4 d = sub(pa, position(base, b));
    const float length = length3(d);
    if (!(length > r)) return;
    const float l = guarded(base, length);
    const float t = flush(flush(flush(l - r) / l) * image_float(base, kLayerCorrection));
    const Vec4 td = scale(d, t);
    set_position(base, a, sub(pa, td));
    set_position(base, b, add(position(base, b), td));
  } else if (free_a || free_b) {
    ctx.r3 = free_a ? a : b;
    ctx.r4 = free_a ? b : a;
    ctx.f1 = r;
    sub_82471EB0(ctx, base);
  }
}

}  // namespace velra::game::model_slots

using namespace velra::game::model_slots;
using guest::r32;

// Relaxes one chain of grid links: r3 = the chain's first point, r4 = the
// step between its points (in points, signed), r5 = the number of links, f1 =
// the link length. Links before the chain's first fixed point are left
// alone; a chain without a fixed point shares each correction between both
// ends. With the rigid-link word (0x8335865C) set, short links are
// lengthened too.
PPC_FUNC_IMPL(__imp__sub_82486560) {
  relax_grid_chain(base, r32(ctx.r3), static_cast<int32_t>(r32(ctx.r4)),
                   static_cast<int32_t>(r32(ctx.r5)), static_cast<float>(ctx.f1));
}

// Keeps grid points r3 and r4 at most f1 apart: two free points share the
// correction, a free point is drawn to a fixed one, two fixed points stay.
PPC_FUNC_IMPL(__imp__sub_82486440) {
  hold_grid_pair(ctx, base, r32(ctx.r3), r32(ctx.r4), static_cast<float>(ctx.f1));
}
