// The scene's triangle distance queries: the distance from a point to a
// triangle in space (over its inside, to an edge foot, or to the nearest
// corner) and the per-triangle callback of the nearest-hit walk.
#include <cmath>

#include "scene/scene_stages/triangle_list.h"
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
using velra::game::scene::triangle_list::edge_sides;
using velra::game::scene::triangle_list::kEdgeCorners;
using velra::game::scene::triangle_list::lower_nearest;
using velra::game::scene::triangle_list::meet_plane;

namespace {

constexpr uint32_t kK = 0x823E9434;
constexpr uint32_t kK1 = 0x82063DE0;
constexpr uint32_t kCornerStart = 0x823EBEBC;
constexpr uint32_t kHitTest = 0x825C1320;

// The hit query record the walk hands to the callback.
constexpr uint32_t kQueryFirst = 0, kQuerySecond = 4, kQueryNearest = 8, kQueryStop = 12;

}  // namespace

// r3 = hit query, r4, r5, r6 = the triangle's vertices (three floats each):
// keeps the nearest hit of the query's hit test; r3 = 1 while the nearest
// distance is above the stop distance, 0 once the walk may stop.
PPC_FUNC_IMPL(__imp__sub_825C0EF8) {
  const uint32_t query = r32(ctx.r3);
  const uint32_t vertices[3] = {r32(ctx.r4), r32(ctx.r5), r32(ctx.r6)};
  lower_nearest(ctx, base, vertices, kHitTest, query + kQueryNearest, query + kQueryStop,
                [&](uint32_t vectors) {
                  ctx.r4 = guest::load_u32(base, query + kQueryFirst);
                  ctx.r5 = guest::load_u32(base, query + kQuerySecond);
                  ctx.r6 = vectors;
                  ctx.r7 = vectors + 16;
                  ctx.r8 = vectors + 32;
                });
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

  Vec4 q;
  const uint64_t projected = meet_plane(ctx, base, cross3(ab, ac), point, ab, ac, first_corner, q);
  if (r32(projected) == 0) {
    ctx.r3 = 0;
    return;
  }

  const float k = guest::load_f32(base, kK);
  const float k1 = guest::load_f32(base, kK1);
  bool passed[3];
  if (!edge_sides(base, corners, q, passed)) {
    ctx.r3 = 0;
    return;
  }

  auto finish = [&](float distance) {
    guest::store_f32(base, out, distance);
    ctx.r3 = projected;
  };
  if (passed[0] && passed[1] && passed[2]) return finish(length3(sub(q, p)));

  for (int e = 0; e < 3; ++e) {
    if (passed[e]) continue;
    const Vec4& s = corners[kEdgeCorners[e][0]];
    const Vec4 d = sub(corners[kEdgeCorners[e][1]], s);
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
