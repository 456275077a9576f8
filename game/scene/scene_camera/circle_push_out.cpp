// Push-out of a point (the camera eye) from the vertical cylinders of up to
// two characters, used by the camera constraint step and the scene camera.
#include <array>
#include <cmath>

#include "scene/scene_timeline/camera_math.h"

namespace {

constexpr uint32_t kRest = 0x823E9434;   // c0
constexpr uint32_t kHigh = 0x821CE4A4;   // c1: above it the radius is R c0
constexpr uint32_t kTaper = 0x82200B94;  // c2: from it to c1 the radius tapers
constexpr uint32_t kHalf = 0x820BD90C;   // c3

using Vec = std::array<float, 4>;

constexpr auto vmul = velra::game::scene_timeline::lane_mul;
constexpr auto vadd = velra::game::scene_timeline::lane_add;
constexpr auto vsub = velra::game::scene_timeline::lane_sub;
using velra::game::scene_timeline::lane_refined_rsqrt;

Vec sub(const Vec& a, const Vec& b) {
  return {vsub(a[0], b[0]), vsub(a[1], b[1]), vsub(a[2], b[2]), vsub(a[3], b[3])};
}
Vec scaled(const Vec& a, float k) {
  return {vmul(a[0], k), vmul(a[1], k), vmul(a[2], k), vmul(a[3], k)};
}
constexpr auto dot3 = velra::game::scene_timeline::lane_dot3;

float len(const Vec& v) {
  const float s = dot3(v, v);
  return s == 0.0f ? 0.0f : vmul(lane_refined_rsqrt(s), s);
}
Vec unit(const Vec& v) {
  const float s = dot3(v, v);
  return s == 0.0f ? Vec{0.0f, 0.0f, 0.0f, 0.0f} : scaled(v, lane_refined_rsqrt(s));
}

Vec load_vec(const uint8_t* base, uint32_t address) {
  Vec v;
  for (uint32_t i = 0; i < 4; ++i) v[i] = guest::load_f32(base, address + 4 * i);
  return v;
}

struct PushOut {
  uint8_t* base;
  uint32_t point;
  Vec p;
  Vec q[2], c[2], d[2];
  float a[2] = {0.0f, 0.0f}, b[2] = {0.0f, 0.0f};
  float c0 = 0.0f;

  void set_x_z(float x, float z) {
    p[0] = x, p[2] = z;
    guest::store_f32(base, point, x);
    guest::store_f32(base, point + 8, z);
  }

  // Moves P along the line from centre k through it, its offset scaled by
  // radius / A[k]. A point straight above the centre has no direction: it is
  // put on the circle in +x instead of being sent to an infinite place.
  void push(int k, float radius) {
    const float t = radius / a[k];
    if (a[k] == 0.0f || std::isinf(t)) {
      set_x_z(vadd(radius, q[k][0]), q[k][2]);
      return;
    }
    const Vec v = scaled(d[k], t);
    set_x_z(vadd(v[0], q[k][0]), vadd(v[2], q[k][2]));
  }

  void horizontal_offset(int i) {
    d[i] = sub(p, q[i]);
    d[i][1] = c0;
    a[i] = len(d[i]);
  }
};

}  // namespace

// ---- r3 = point P (x, y, z, w), r4 = two 16-byte centres Q[0], Q[1], r5 =
// two float radii, r6 = two presence words. Keeps P outside the vertical
// cylinders of the present characters by moving its x and z (y is never
// written): radially out of one circle, or onto an intersection point of two
// overlapping circles. A point more than c1 above a centre sees the radius R
// c0, between c2 and c1 above it a tapered radius. r3 = 1 when P moved, else 0;
// every inside test is strict.
PPC_FUNC_IMPL(__imp__sub_8242B920) {
  PushOut s{base, guest::r32(ctx.r3)};
  const uint32_t centres = guest::r32(ctx.r4), radii = guest::r32(ctx.r5),
                 present = guest::r32(ctx.r6);
  s.c0 = guest::load_f32(base, kRest);
  const float c1 = guest::load_f32(base, kHigh), c2 = guest::load_f32(base, kTaper),
              c3 = guest::load_f32(base, kHalf);
  s.p = load_vec(base, s.point);
  const uint32_t e[2] = {guest::load_u32(base, present), guest::load_u32(base, present + 4)};
  for (int i = 0; i < 2; ++i) {
    if (e[i] == 0) continue;
    s.q[i] = load_vec(base, centres + 16 * i);
    s.c[i] = s.q[i];
    s.c[i][1] = s.c0;
    s.horizontal_offset(i);
    const float dy = s.p[1] - s.q[i][1];
    const float r = guest::load_f32(base, radii + 4 * i);
    s.b[i] = r;
    if (dy > c1) {
      s.b[i] = r * s.c0;
    } else if (dy > c2) {
      s.b[i] = ((c3 - (dy - c2)) * r) * c1;
    }
  }
  ctx.r3 = 0;
  if (e[0] != e[1]) {
    const int k = e[0] == 0 ? 1 : 0;
    if (s.a[k] < s.b[k]) {
      s.push(k, s.b[k]);
      ctx.r3 = 1;
    }
    return;
  }
  if (e[0] == 0) return;

  const float dc = len(sub(s.c[0], s.c[1]));
  const int big = s.b[0] > s.b[1] ? 0 : 1, small = 1 - big;
  const float rb = s.b[big], rs = s.b[small];
  if (!(rs + dc > rb)) {  // the small circle lies wholly inside the big one
    if (s.a[big] < rb) {
      s.push(big, rb);
      ctx.r3 = 1;
    }
    return;
  }
  if (!(dc > rb)) {  // the small circle's centre lies inside the big one
    if (s.a[big] < rb) {
      s.push(big, rb);
      s.horizontal_offset(small);
      if (!(s.a[small] < rs)) {
        ctx.r3 = 1;
        return;
      }
    }
    if (s.a[small] < rs) {
      s.push(small, rs);
      ctx.r3 = 1;
    }
    return;
  }

  const float overlap = ((s.b[1] + s.b[0]) - dc) * c3;
  if (overlap > s.c0) {
    for (int i = 0; i < 2; ++i) {
      const int j = 1 - i;
      const Vec d{vsub(s.p[0], s.c[i][0]), s.c0, vsub(s.p[2], s.c[i][2]), 0.0f};
      const Vec u = unit(sub(s.c[j], s.c[i]));
      const float along = dot3(d, u);
      const Vec g = unit(d);
      const float cos_alpha =
          (guest::fma(s.b[i], s.b[i], -(s.b[j] * s.b[j])) + dc * dc) / ((s.b[i] * dc) * c1);
      const float a = cos_alpha * s.b[i];
      if (!(along < a)) continue;
      const Vec g2 = unit(g);
      if (!(dot3(u, g2) > cos_alpha)) break;
      // Onto the intersection point on P's side of the line of centres. A
      // radicand that rounding leaves below zero means the chord touches.
      const Vec turned{u[2], s.c0, -u[0], 0.0f};
      const float side = dot3(g2, turned);
      const float radicand = guest::fma(s.b[i], s.b[i], -(a * a));
      float h = std::sqrt(radicand < 0.0f ? 0.0f : radicand);
      if (!(side > s.c0)) h = -h;
      const float x = vadd(vmul(h, turned[0]), vmul(a, u[0]));
      const float z = vadd(vmul(h, turned[2]), vmul(a, u[2]));
      s.set_x_z(vadd(x, s.c[i][0]), vadd(z, s.c[i][2]));
      ctx.r3 = 1;
      return;
    }
  }
  // Fallback, and separate circles: circle 1 is tried first.
  int k;
  if (s.a[1] < s.b[1]) {
    k = 1;
  } else if (s.a[0] < s.b[0]) {
    k = 0;
  } else {
    return;
  }
  s.push(k, s.b[k]);
  ctx.r3 = 1;
}
