// The line-plane intersection and the segment-triangle test of the scene's
// triangle queries.
#include "core/engine/shader_state.h"
#include "scene/scene_stages/triangle_list.h"

using namespace velra::game;
using namespace velra::game::scene::triangle_list;
using guest::r32;
using soft_body::cross3;
using soft_body::dot3;
using soft_body::flush;
using soft_body::load_vec;
using soft_body::normalized;
using soft_body::scale;
using soft_body::store_vec;
using soft_body::sub;
using soft_body::Vec4;

// r3 = out point, r4 = direction d, r5 = origin O, r6 and r7 = the edges
// e1, e2 spanning the plane, r8 = a point V0 of the plane (all vectors).
// The plane is (m, V0.m times the plane factor) with m the unit normal
// e1 x e2 (zero for parallel edges); the line O + t d meets it where the
// four-component dot of the plane with (O.xyz, one) + t d is zero. Writes
// that point (all four components) and returns r3 = 1; r3 = 0 without
// writing when the line runs parallel to the plane.
PPC_FUNC_IMPL(__imp__sub_825C11F0) {
  const uint32_t out = r32(ctx.r3);
  const Vec4 d = load_vec(base, r32(ctx.r4));
  const Vec4 o = load_vec(base, r32(ctx.r5));
  const Vec4 m = normalized(cross3(load_vec(base, r32(ctx.r6)), load_vec(base, r32(ctx.r7))));
  const Vec4 v0 = load_vec(base, r32(ctx.r8));
  const Vec4 plane = {m[0], m[1], m[2], flush(dot3(v0, m) * guest::load_f32(base, kPlaneFactor))};
  const float denom = engine::dot4(plane, d);
  if (denom == guest::load_f32(base, kZero)) {
    ctx.r3 = 0;
    return;
  }
  const Vec4 origin = {o[0], o[1], o[2], guest::load_f32(base, kOne)};
  const float t = flush(-engine::dot4(plane, origin) / denom);
  store_vec(base, out, soft_body::add(origin, scale(d, t)));
  ctx.r3 = 1;
}

// r3 = f32 out, r4 = A, r5 = B (vectors), r6, r7, r8 = the corners V0, V1,
// V2 (vectors). Where the segment A-B meets the triangle's plane, writes the
// zero float when the meeting point lies inside all three edges and the one
// float when it lies outside, and returns the intersection's non-zero
// answer. r3 = 0 without writing when both ends lie strictly on one side of
// the plane (an end on the plane counts as crossing), when the line runs
// parallel to it or when an edge has no length.
PPC_FUNC_IMPL(__imp__sub_825C1320) {
  const uint32_t out = r32(ctx.r3);
  const uint32_t start = r32(ctx.r4), first_corner = r32(ctx.r6);
  const Vec4 a = load_vec(base, start);
  const Vec4 b = load_vec(base, r32(ctx.r5));
  const Vec4 corners[3] = {load_vec(base, first_corner), load_vec(base, r32(ctx.r7)),
                           load_vec(base, r32(ctx.r8))};
  const Vec4 e1 = sub(corners[1], corners[0]);
  const Vec4 e2 = sub(corners[2], corners[0]);
  const Vec4 n = cross3(e1, e2);
  const float zero = guest::load_f32(base, kZero);
  const float side_a = dot3(sub(a, corners[0]), n);
  const float side_b = dot3(sub(b, corners[0]), n);
  if (flush(side_a * side_b) > zero) {
    ctx.r3 = 0;
    return;
  }

  Vec4 p;
  const uint64_t met = meet_plane(ctx, base, sub(b, a), start, e1, e2, first_corner, p);
  bool inside[3];
  if (r32(met) == 0 || !edge_sides(base, corners, p, inside)) {
    ctx.r3 = 0;
    return;
  }
  const bool within = inside[0] && inside[1] && inside[2];
  guest::store_f32(base, out, within ? zero : guest::load_f32(base, kOne));
  ctx.r3 = met;
}
