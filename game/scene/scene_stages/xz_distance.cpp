// The horizontal distance test of the ground queries, with the shared zero
// vector it measures heights against.
#include "scene/scene_stages/xz_distance.h"

#include <cmath>

namespace velra::game::scene {

using soft_body::dot3;
using soft_body::Vec4;

namespace {

constexpr uint32_t kZeroGuard = 0x83DC8A9C;
constexpr uint32_t kZeroVector = 0x83DC8AA0;

float fms(float a, float b, float c) { return guest::flush_denormal(guest::fma(a, b, -c)); }
float flush(float v) { return guest::flush_denormal(v); }

// Nearest point of the edge from s to e to P, measured in the XZ plane; Q
// keeps the height interpolated along the full edge.
Vec4 nearest_on_edge(const Vec4& s, const Vec4& e_end, const Vec4& p, float zero_y) {
  const Vec4 e = soft_body::sub(e_end, s);
  Vec4 flat = e;
  flat[1] = zero_y;
  const float l2 = dot3(flat, flat);
  const float y0 = flush(1.0f / std::sqrt(l2));
  const float half = flush(0.5f * l2);
  const float y1 = flush(y0 - flush(y0 * flush(flush(flush(y0 * y0) * half) - 0.5f)));
  const float len = l2 == 0.0f ? l2 : flush(y1 * l2);
  const float r0 = flush(1.0f / len);
  const float r1 = flush(r0 - flush(r0 * flush(flush(len * r0) - 1.0f)));
  const float r2 = flush(r1 - flush(r1 * flush(flush(len * r1) - 1.0f)));
  const float ilen = std::isnan(r1) ? r0 : r2;
  const Vec4 n = soft_body::scale(flat, ilen);
  const float lambda = flush(dot3(n, p) - dot3(n, s));
  if (lambda < 0.0f) return s;
  if (lambda > len) return e_end;
  return soft_body::add(s, soft_body::scale(e, flush(ilen * lambda)));
}

}  // namespace

Vec4 xz_zero_vector(uint8_t* base) {
  const uint32_t guard = guest::load_u32(base, kZeroGuard);
  if ((guard & 1) == 0) {
    guest::store_u32(base, kZeroGuard, guard | 1);
    soft_body::store_vec(base, kZeroVector, soft_body::splat(0.0f));
  }
  return soft_body::load_vec(base, kZeroVector);
}

XzDistance xz_distance(const Vec4& p, const Vec4& a, const Vec4& b, const Vec4& c,
                       const XzConstants& k) {
  const Vec4 e0 = soft_body::sub(b, a), e1 = soft_body::sub(c, a);
  Vec4 f0 = e0, f1 = e1;
  f0[1] = f1[1] = k.zero_y;
  const float cross = fms(f1[2], f0[0], flush(f1[0] * f0[2]));
  if (cross == k.c0) return {k.dmax, a};
  const float inv = flush(k.k1 / cross);
  const float px = p[0], pz = p[2];
  const float dz = flush(pz - a[2]), dx = flush(px - a[0]);
  const float sn = fms(dx, e1[2], flush(dz * e1[0]));
  const float tn = fms(dz, e0[0], flush(dx * e0[2]));
  const float s = flush(sn * inv), t = flush(inv * tn);
  Vec4 q;
  if (s < k.c0 && t < k.c0) {
    q = a;
  } else if (s < k.c0) {
    q = nearest_on_edge(a, c, p, k.zero_y);
  } else if (t < k.c0) {
    q = nearest_on_edge(a, b, p, k.zero_y);
  } else if (flush(t + s) > k.k1) {
    q = nearest_on_edge(b, c, p, k.zero_y);
  } else {
    // Over the triangle: Q on the triangle's plane below or above P.
    return {k.c0,
            soft_body::add(soft_body::add(a, soft_body::scale(e0, s)), soft_body::scale(e1, t))};
  }
  const Vec4 d{flush(px - q[0]), k.c0, flush(pz - q[2]), 0.0f};
  return {dot3(d, d), q};
}

}  // namespace velra::game::scene
