// The collision triangle shape of the mesh probes: construction, assignment
// and the set-up from three corners (unit normal, centre, bounding radius).
#include <cmath>

#include "core/engine/vector_lanes.h"
#include "scene/scene_stages/collision_mesh.h"
#include "scene/soft_body/vector_math.h"

using namespace velra::game;
using guest::r32;
using soft_body::flush;
using soft_body::load_vec;
using soft_body::store_vec;
using soft_body::Vec4;
namespace lanes = velra::game::engine::lanes;
using lanes::Lanes;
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

// dot3 of soft_body in lane 0: the products flushed, then
// flush(flush(p.x + p.y) + p.z).
__attribute__((always_inline)) inline Lanes dot3(Lanes a, Lanes b) {
  const Lanes p = lanes::mul(a, b);
  const Lanes xy = lanes::flush(_mm_add_ss(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1))));
  return lanes::flush(_mm_add_ss(xy, _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2))));
}

// refined_rsqrt of soft_body in lane 0: e = 1 / sqrt(s), then
// e - e (s/2 e e - 1/2), each step rounded and flushed.
__attribute__((always_inline)) inline Lanes refined_rsqrt(Lanes s) {
  const Lanes one = _mm_set_ss(1.0f), half = _mm_set_ss(0.5f);
  const Lanes e = lanes::flush(_mm_div_ss(one, _mm_sqrt_ss(lanes::flush(s))));
  const Lanes t = lanes::flush(_mm_sub_ss(
      lanes::flush(_mm_mul_ss(lanes::flush(_mm_mul_ss(half, s)), lanes::flush(_mm_mul_ss(e, e)))),
      half));
  return lanes::flush(_mm_sub_ss(e, lanes::flush(_mm_mul_ss(e, t))));
}

__attribute__((always_inline)) inline float squared_distance(Lanes a, Lanes b) {
  const Lanes d = lanes::sub(a, b);
  return _mm_cvtss_f32(dot3(d, d));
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

namespace {

// The set-up's values before they are stored.
struct SetUp {
  Lanes normal, centre;
  float radius;
};

// Lanes of results that were denormals, as OR-ed masks: each lane of `seen`
// all ones once a denormal went by in it. A zero is not one.
__attribute__((always_inline)) inline Lanes watched(Lanes v, __m128i& seen) {
  // |bits| - 1 with the top bit turned, so that the signed compare orders
  // the values as unsigned ones: below 0x007FFFFF only for a denormal.
  const __m128i t = _mm_add_epi32(_mm_and_si128(_mm_castps_si128(v), _mm_set1_epi32(0x7FFFFFFF)),
                                  _mm_set1_epi32(0x7FFFFFFF));
  seen = _mm_or_si128(seen, _mm_cmpgt_epi32(_mm_set1_epi32(static_cast<int>(0x807FFFFFu)), t));
  return v;
}

// The set-up of the corners a, b, c formed with nothing flushed, every
// result watched, step for step as the flushed form below takes it. False
// when a value was a denormal or a result is a NaN: then every flush would
// not have kept its value, or an operand order could pick a NaN's sign, and
// the flushed form is to run.
bool watched_set_up(Lanes a, Lanes b, Lanes c, float k3, SetUp& out) {
  __m128i seen = _mm_setzero_si128();
  const auto w = [&seen](Lanes v) { return watched(v, seen); };
  const Lanes e = w(_mm_sub_ps(b, a)), f = w(_mm_sub_ps(c, a));
  const Lanes up = w(_mm_mul_ps(_mm_shuffle_ps(f, f, _MM_SHUFFLE(3, 0, 2, 1)),
                                _mm_shuffle_ps(e, e, _MM_SHUFFLE(3, 1, 0, 2))));
  const Lanes down = w(_mm_mul_ps(_mm_shuffle_ps(f, f, _MM_SHUFFLE(3, 1, 0, 2)),
                                  _mm_shuffle_ps(e, e, _MM_SHUFFLE(3, 0, 2, 1))));
  const Lanes xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const Lanes cross = _mm_xor_ps(_mm_and_ps(w(_mm_sub_ps(up, down)), xyz), _mm_set1_ps(-0.0f));
  const auto dot = [&w](Lanes x, Lanes y) {
    const Lanes p = w(_mm_mul_ps(x, y));
    const Lanes sum = w(_mm_add_ss(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1))));
    return w(_mm_add_ss(sum, _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2))));
  };
  const Lanes s = dot(cross, cross);
  if (_mm_cvtss_f32(s) == 0.0f) {
    out.normal = _mm_setzero_ps();
  } else {
    const Lanes one = _mm_set_ss(1.0f), half = _mm_set_ss(0.5f);
    const Lanes e0 = w(_mm_div_ss(one, w(_mm_sqrt_ss(s))));
    const Lanes t =
        w(_mm_sub_ss(w(_mm_mul_ss(w(_mm_mul_ss(half, s)), w(_mm_mul_ss(e0, e0)))), half));
    const Lanes r = w(_mm_sub_ss(e0, w(_mm_mul_ss(e0, t))));
    out.normal = w(_mm_mul_ps(cross, _mm_set1_ps(_mm_cvtss_f32(r))));
  }
  out.centre = w(_mm_mul_ps(w(_mm_add_ps(c, w(_mm_add_ps(b, a)))), _mm_set1_ps(k3)));
  const auto distance = [&](Lanes x) {
    const Lanes d = w(_mm_sub_ps(x, out.centre));
    return _mm_cvtss_f32(dot(d, d));
  };
  float q = distance(a);
  const float qb = distance(b);
  if (qb > q) q = qb;
  const float qc = distance(c);
  if (qc > q) q = qc;
  out.radius = _mm_cvtss_f32(w(_mm_sqrt_ss(_mm_set_ss(q))));
  const Lanes nan = _mm_or_ps(
      _mm_or_ps(_mm_cmpunord_ps(out.normal, out.normal), _mm_cmpunord_ps(out.centre, out.centre)),
      _mm_cmpunord_ss(_mm_set_ss(out.radius), _mm_set_ss(out.radius)));
  return _mm_movemask_epi8(_mm_or_si128(seen, _mm_castps_si128(nan))) == 0;
}

}  // namespace

// r3 = the shape, r4, r5, r6 = corner vectors A, B, C: stores the corners,
// the unit normal of (B - A) x (C - A) (zero for collinear corners), the
// centre (A + B + C) * k3 and the largest corner distance from it. Formed on
// four lanes with the same roundings and flushes, step for step, as
// soft_body's cross3, normalized, dot3 and scale.
PPC_FUNC_IMPL(__imp__sub_825BB0A8) {
  const uint32_t object = r32(ctx.r3);
  const Lanes a = lanes::load_vec(base, r32(ctx.r4));
  const Lanes b = lanes::load_vec(base, r32(ctx.r5));
  const Lanes c = lanes::load_vec(base, r32(ctx.r6));
  // Most shapes meet no denormal and no NaN on the way: their values are
  // formed without the flushes.
  SetUp set_up;
  if (watched_set_up(a, b, c, guest::load_f32(base, kK3), set_up)) {
    lanes::store_vec(base, object + shape::kCornerA, a);
    lanes::store_vec(base, object + shape::kCornerB, b);
    lanes::store_vec(base, object + shape::kCornerC, c);
    lanes::store_vec(base, object + shape::kNormal, set_up.normal);
    lanes::store_vec(base, object + shape::kCentre, set_up.centre);
    guest::store_f32(base, object + shape::kRadius, set_up.radius);
    return;
  }
  lanes::store_vec(base, object + shape::kCornerA, a);
  lanes::store_vec(base, object + shape::kCornerB, b);
  lanes::store_vec(base, object + shape::kCornerC, c);
  const Lanes e = lanes::sub(b, a), f = lanes::sub(c, a);
  // f x e: f.yzx * e.zxy - f.zxy * e.yzx, the w lane zero; then negated.
  const Lanes up = lanes::mul(_mm_shuffle_ps(f, f, _MM_SHUFFLE(3, 0, 2, 1)),
                              _mm_shuffle_ps(e, e, _MM_SHUFFLE(3, 1, 0, 2)));
  const Lanes down = lanes::mul(_mm_shuffle_ps(f, f, _MM_SHUFFLE(3, 1, 0, 2)),
                                _mm_shuffle_ps(e, e, _MM_SHUFFLE(3, 0, 2, 1)));
  const Lanes xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const Lanes cross = _mm_xor_ps(_mm_and_ps(lanes::sub(up, down), xyz), _mm_set1_ps(-0.0f));
  const Lanes s = dot3(cross, cross);
  const Lanes normal = _mm_cvtss_f32(s) == 0.0f
                           ? _mm_setzero_ps()
                           : lanes::mul(cross, lanes::splat(_mm_cvtss_f32(refined_rsqrt(s))));
  lanes::store_vec(base, object + shape::kNormal, normal);
  const Lanes centre =
      lanes::mul(lanes::add(c, lanes::add(b, a)), lanes::splat(guest::load_f32(base, kK3)));
  lanes::store_vec(base, object + shape::kCentre, centre);
  float q = squared_distance(a, centre);
  const float qb = squared_distance(b, centre);
  if (qb > q) q = qb;
  const float qc = squared_distance(c, centre);
  if (qc > q) q = qc;
  guest::store_f32(base, object + shape::kRadius, flush(std::sqrt(q)));
}
