// The scene's triangle distance queries: the distance from a point to a
// triangle in space (over its inside, to an edge foot, or to the nearest
// corner) and the per-triangle callback of the nearest-hit walk.
#include <cmath>

#include "scene/soft_body/vector_math.h"

using namespace velra::game;
using guest::r32;
using soft_body::add;
using soft_body::cross3;
using soft_body::dot3;
using soft_body::flush;
using soft_body::length3;
using soft_body::load_vec;
using soft_body::scale;
using soft_body::store_vec;
using soft_body::sub;
using soft_body::Vec4;

namespace {

constexpr uint32_t kK = 0x823E9434;
constexpr uint32_t kK1 = 0x82063DE0;
constexpr uint32_t kCornerStart = 0x823EBEBC;
constexpr uint32_t kHitTest = 0x825C1320;
constexpr uint32_t kPlaneProjection = 0x825C11F0;

// The hit query record the walk hands to the callback.
constexpr uint32_t kQueryFirst = 0, kQuerySecond = 4, kQueryNearest = 8, kQueryStop = 12;

}  // namespace

// r3 = hit query, r4, r5, r6 = the triangle's vertices (three floats each):
// keeps the nearest hit of the query's hit test; r3 = 1 while the nearest
// distance is above the stop distance, 0 once the walk may stop.
PPC_FUNC_IMPL(__imp__sub_825C0EF8) {
  const uint32_t query = r32(ctx.r3);
  const uint32_t vertices[3] = {r32(ctx.r4), r32(ctx.r5), r32(ctx.r6)};
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t distance = frame.local(0x50);
  const uint32_t vectors = frame.local(0x60);
  const float k = guest::load_f32(base, kK);
  for (uint32_t i = 0; i < 3; ++i) {
    const Vec4 v = {guest::load_f32(base, vertices[i]), guest::load_f32(base, vertices[i] + 4),
                    guest::load_f32(base, vertices[i] + 8), k};
    store_vec(base, vectors + 16 * i, v);
  }
  ctx.r3 = distance;
  ctx.r4 = guest::load_u32(base, query + kQueryFirst);
  ctx.r5 = guest::load_u32(base, query + kQuerySecond);
  ctx.r6 = vectors;
  ctx.r7 = vectors + 16;
  ctx.r8 = vectors + 32;
  guest::call_indirect(ctx, base, kHitTest);
  if (r32(ctx.r3) != 0) {
    const float hit = guest::load_f32(base, distance);
    if (hit < guest::load_f32(base, query + kQueryNearest))
      guest::store_f32(base, query + kQueryNearest, hit);
  }
  ctx.r3 = guest::load_f32(base, query + kQueryNearest) > guest::load_f32(base, query + kQueryStop)
               ? 1
               : 0;
}

// r3 = f32 out, r4 = point P, r5, r6, r7 = corners A, B, C (vectors).
// Projects P onto the triangle's plane; when the projection lies inside all
// three edges the distance is to the projected point, otherwise to the foot
// point on the first outside edge in A-B, B-C, C-A order whose foot falls
// within the edge, otherwise to the nearest corner. r3 = 0 (nothing written)
// when the projection is undefined or an edge has no length; otherwise the
// projection's result, with the distance stored.
PPC_FUNC_IMPL(__imp__sub_825C1578) {
  const uint32_t out = r32(ctx.r3);
  const uint32_t point = r32(ctx.r4);
  const Vec4 p = load_vec(base, point);
  const Vec4 corners[3] = {load_vec(base, r32(ctx.r5)), load_vec(base, r32(ctx.r6)),
                           load_vec(base, r32(ctx.r7))};
  const uint32_t first_corner = r32(ctx.r5);
  const Vec4 ab = sub(corners[1], corners[0]);
  const Vec4 ac = sub(corners[2], corners[0]);

  uint64_t projected;
  Vec4 q;
  {
    guest::Frame frame(ctx, base, 0xA0);
    const uint32_t q_slot = frame.local(0x50), n_slot = frame.local(0x60);
    const uint32_t ab_slot = frame.local(0x70), ac_slot = frame.local(0x80);
    store_vec(base, n_slot, cross3(ab, ac));
    store_vec(base, ab_slot, ab);
    store_vec(base, ac_slot, ac);
    ctx.r3 = q_slot;
    ctx.r4 = n_slot;
    ctx.r5 = point;
    ctx.r6 = ab_slot;
    ctx.r7 = ac_slot;
    ctx.r8 = first_corner;
    guest::call_indirect(ctx, base, kPlaneProjection);
    projected = ctx.r3;
    q = load_vec(base, q_slot);
  }
  if (r32(projected) == 0) {
    ctx.r3 = 0;
    return;
  }

  const float k = guest::load_f32(base, kK);
  const float k1 = guest::load_f32(base, kK1);
  constexpr int kEdges[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};  // start, end, opposite
  bool passed[3];
  for (int e = 0; e < 3; ++e) {
    const Vec4& s = corners[kEdges[e][0]];
    const Vec4 d = sub(corners[kEdges[e][1]], s);
    const float l2 = dot3(d, d);
    if (l2 == k) {
      ctx.r3 = 0;
      return;
    }
    const Vec4 qs = sub(q, s);
    float along = flush(qs[1] * d[1]);
    along = guest::fma(qs[2], d[2], along);
    along = guest::fma(qs[0], d[0], along);
    const float t = flush(along * flush(k1 / l2));
    const Vec4 foot = add(s, scale(d, t));
    const float side = dot3(sub(q, foot), sub(corners[kEdges[e][2]], foot));
    passed[e] = !(side < k);
  }

  auto finish = [&](float distance) {
    guest::store_f32(base, out, distance);
    ctx.r3 = projected;
  };
  if (passed[0] && passed[1] && passed[2]) return finish(length3(sub(q, p)));

  for (int e = 0; e < 3; ++e) {
    if (passed[e]) continue;
    const Vec4& s = corners[kEdges[e][0]];
    const Vec4 d = sub(corners[kEdges[e][1]], s);
    const float l2 = dot3(d, d);
    if (l2 == k) {
      ctx.r3 = 0;
      return;
    }
    float along = flush(flush(p[1] - s[1]) * d[1]);
    along = flush(along + flush(flush(p[2] - s[2]) * d[2]));
    along = flush(along + flush(flush(p[0] - s[0]) * d[0]));
    const float t = flush(along / l2);
    if (t < k || t > k1) continue;
    return finish(length3(sub(add(s, scale(d, t)), p)));
  }

  float best = guest::load_f32(base, kCornerStart);
  for (const Vec4& v : corners) {
    const float dx = flush(v[0] - p[0]), dy = flush(v[1] - p[1]), dz = flush(v[2] - p[2]);
    float d2 = flush(dx * dx);
    d2 = guest::fma(dy, dy, d2);
    d2 = guest::fma(dz, dz, d2);
    if (best > d2) best = d2;
  }
  finish(std::sqrt(best));
}
