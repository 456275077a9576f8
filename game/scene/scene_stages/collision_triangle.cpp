// The collision triangle shape of the mesh probes: construction, assignment
// and the set-up from three corners (unit normal, centre, bounding radius).
#include <cmath>

#include "scene/scene_stages/collision_mesh.h"
#include "scene/soft_body/vector_math.h"

using namespace velra::game;
using guest::r32;
using soft_body::flush;
using soft_body::load_vec;
using soft_body::store_vec;
using soft_body::Vec4;
namespace shape = scene::collision::triangle;

namespace {

constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0, kK3 = 0x823FB984;
constexpr uint32_t kKind = 3;

void construct(PPCContext& ctx, uint8_t* base, uint32_t object) {
  const float k0 = guest::load_f32(base, kK0);
  const float k1 = guest::load_f32(base, kK1);
  guest::store_u32(base, object, shape::kClassTable);
  guest::store_u32(base, object + shape::kKind, kKind);
  // The normal is assembled in the 16 bytes below the stack pointer.
  const uint32_t scratch = r32(ctx.r1) - 16;
  store_vec(base, scratch, {k0, k1, k0, k0});
  guest::fill_guest(base, object + shape::kCornerA, 0, 48);
  guest::copy_guest(base, object + shape::kNormal, scratch, 16);
  guest::store_f32(base, object + shape::kRadius, k0);
}

float squared_distance(const Vec4& a, const Vec4& b) {
  const Vec4 d = soft_body::sub(a, b);
  return soft_body::dot3(d, d);
}

}  // namespace

// r3 = the shape: the table pointer, kind 3, zero corners, normal
// (k0, k1, k0, k0) and radius k0; the centre and the words between are kept.
// r3 is returned unchanged.
PPC_FUNC_IMPL(__imp__sub_825BB2A8) { construct(ctx, base, r32(ctx.r3)); }

// r4 = memory for a shape: constructs it there; r3 = r4 (0 for null memory,
// which is left alone).
PPC_FUNC_IMPL(__imp__sub_825BB208) {
  const uint32_t object = r32(ctx.r4);
  if (object != 0) construct(ctx, base, object);
  ctx.r3 = object;
}

// r3 = destination, r4 = source: copies the kind, the shape data, corners,
// normal, centre and radius; the destination keeps its own table pointer.
PPC_FUNC_IMPL(__imp__sub_825BB220) {
  const uint32_t dest = r32(ctx.r3), src = r32(ctx.r4);
  guest::store_u32(base, dest + shape::kKind, guest::load_u32(base, src + shape::kKind));
  for (uint32_t k = 0; k < 10; ++k)
    guest::store_u64(base, dest + shape::kShapeData + 8 * k,
                     guest::load_u64(base, src + shape::kShapeData + 8 * k));
  guest::copy_guest(base, dest + shape::kCornerA, src + shape::kCornerA, 80);
  guest::store_u32(base, dest + shape::kRadius, guest::load_u32(base, src + shape::kRadius));
}

// r3 = the shape, r4, r5, r6 = corner vectors A, B, C: stores the corners,
// the unit normal of (B - A) x (C - A) (zero for collinear corners), the
// centre (A + B + C) * k3 and the largest corner distance from it.
PPC_FUNC_IMPL(__imp__sub_825BB0A8) {
  const uint32_t object = r32(ctx.r3);
  const Vec4 a = load_vec(base, r32(ctx.r4));
  const Vec4 b = load_vec(base, r32(ctx.r5));
  const Vec4 c = load_vec(base, r32(ctx.r6));
  store_vec(base, object + shape::kCornerA, a);
  store_vec(base, object + shape::kCornerB, b);
  store_vec(base, object + shape::kCornerC, c);
  const Vec4 e = soft_body::sub(b, a), f = soft_body::sub(c, a);
  const Vec4 cross = soft_body::negate(soft_body::cross3(f, e));
  store_vec(base, object + shape::kNormal, soft_body::normalized(cross));
  const Vec4 centre =
      soft_body::scale(soft_body::add(c, soft_body::add(b, a)), guest::load_f32(base, kK3));
  store_vec(base, object + shape::kCentre, centre);
  float q = squared_distance(a, centre);
  const float qb = squared_distance(b, centre);
  if (qb > q) q = qb;
  const float qc = squared_distance(c, centre);
  if (qc > q) q = qc;
  guest::store_f32(base, object + shape::kRadius, flush(std::sqrt(q)));
}
