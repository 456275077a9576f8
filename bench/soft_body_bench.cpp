// The soft-body simulation of model parts through its translated entry
// points on guest memory, against plain host loops on host-order float
// arrays that compute the same formulas:
//
//   softbody/triangle_cylinder/{ours,host}
//       10,000 random triangles around one cylinder: each triangle's owner
//       corner is put back at its start position, the triangle versus
//       cylinder test runs, and on a touch the cylinder kernel moves the
//       owner out through its lane mask. Covers the rejection box, the slab
//       clipping, the disc and axis tests, both cases of the kernel with its
//       clipping, cap, cone, rim and wrap paths and the circle tangents. The
//       random end points never lie exactly at the levelled height (local
//       y = 0), so the kernel's level-end branch is never taken and the host
//       leaves it out.
//
// Before timing, each "ours" checks its output against the host's: the
// test's answer for every triangle exactly, the moved positions within
// kTriangleTolerance (the kernel's reciprocal square roots are formed in a
// slightly different order of operations).
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "guest_world.h"
#include "scene/soft_body/soft_body.h"

namespace velra::bench {
namespace {

namespace sb = game::soft_body;

// ---- Host vector arithmetic (x, y, z, w in host order) ----

struct V {
  float x = 0, y = 0, z = 0, w = 0;
};
V operator+(const V& a, const V& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
V operator-(const V& a, const V& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
V operator-(const V& a) { return {-a.x, -a.y, -a.z, -a.w}; }
V operator*(const V& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
float dot3(const V& a, const V& b) {
  float s = a.x * b.x;
  s = s + a.y * b.y;
  return s + a.z * b.z;
}
V cross(const V& a, const V& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
float len(const V& a) {
  const float s = dot3(a, a);
  return s == 0.0f ? 0.0f : std::sqrt(s);
}
V norm(const V& a) {
  const float s = dot3(a, a);
  if (s == 0.0f) return {};
  float e = 1.0f / std::sqrt(s);
  e = e - e * ((0.5f * s) * (e * e) - 0.5f);
  return a * e;
}
V level(const V& p, float k1) { return {p.x, k1, p.z, p.w}; }
float clamp01(float v) { return std::fmin(1.0f, std::fmax(0.0f, v)); }
// a * b + c rounded once (the double product of two floats is exact).
float fused(float a, float b, float c) {
  return static_cast<float>(static_cast<double>(a) * b + static_cast<double>(c));
}

using M = std::array<V, 4>;  // rows
V transform(const M& m, const V& p) { return m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3]; }

// ---- The cylinder and its constants ----

// The game image's constants of the cylinder code: K0 (half-height and
// squared radius), K1 (the levelled height and side-test threshold), K2 (the
// lower cap), the clipping heights K3, K4 and their replacements, the
// push-out factor K5, the midpoint factor K6 and the overshoot K7.
struct Constants {
  float k0 = 1.0f, k1 = 0.0f, k2 = -1.0f;
  float k3 = 0.999f, k4 = -0.999f, k3b = 0.998f, k4b = -0.998f;
  float k5 = 1.01f, k6 = 0.5f, k7 = 0.05f;
};
constexpr Constants kK;

void put_constants(uint8_t* base) {
  guest::store_f32(base, sb::kOne, kK.k0);
  guest::store_f32(base, sb::kZero, kK.k1);
  guest::store_f32(base, 0x8228B9B0, kK.k2);
  guest::store_f32(base, 0x820B3F24, kK.k3);
  guest::store_f32(base, 0x823EBED0, kK.k4);
  guest::store_f32(base, 0x823EC384, kK.k3b);
  guest::store_f32(base, 0x823EC380, kK.k4b);
  guest::store_f32(base, 0x82241CC4, kK.k5);
  guest::store_f32(base, 0x820BD90C, kK.k6);
  guest::store_f32(base, 0x822414CC, kK.k7);
}

// The cylinder's frame: local (x, y, z) lies at outer (2y, 2z, 2x) + (1.5,
// -0.25, 0.75), so that outer points are carried in with factors of 0.5 and
// back with factors of 2 (each lane one rounding, however it is formed).
constexpr V kOrigin{1.5f, -0.25f, 0.75f, 1.0f};
const M kOuterFromLocal = {V{0, 0, 2, 0}, V{2, 0, 0, 0}, V{0, 2, 0, 0}, kOrigin};
const M kLocalFromOuter = {V{0, 0.5f, 0, 0}, V{0, 0, 0.5f, 0}, V{0.5f, 0, 0, 0},
                           V{-kOrigin.z * 0.5f, -kOrigin.x * 0.5f, -kOrigin.y * 0.5f, 1.0f}};

void put_matrix(uint8_t* base, uint32_t address, const M& m) {
  for (uint32_t r = 0; r < 4; ++r) {
    const float lanes[4] = {m[r].x, m[r].y, m[r].z, m[r].w};
    for (uint32_t l = 0; l < 4; ++l) guest::store_f32(base, address + 16 * r + 4 * l, lanes[l]);
  }
}
void put_frame(uint8_t* base, uint32_t frame) {
  put_matrix(base, frame + offsetof(sb::CylinderFrame, outerFromLocal), kOuterFromLocal);
  put_matrix(base, frame + offsetof(sb::CylinderFrame, localFromOuter), kLocalFromOuter);
}

V load_v(const uint8_t* base, uint32_t address) {
  return {guest::load_f32(base, address), guest::load_f32(base, address + 4),
          guest::load_f32(base, address + 8), guest::load_f32(base, address + 12)};
}
void store_v(uint8_t* base, uint32_t address, const V& v) {
  guest::store_f32(base, address, v.x);
  guest::store_f32(base, address + 4, v.y);
  guest::store_f32(base, address + 8, v.z);
  guest::store_f32(base, address + 12, v.w);
}

// new = (old & mask) | (value & ~mask), lane by lane.
V masked(const V& old, const std::array<uint32_t, 4>& mask, const V& value) {
  const float o[4] = {old.x, old.y, old.z, old.w}, n[4] = {value.x, value.y, value.z, value.w};
  float r[4];
  for (int l = 0; l < 4; ++l) {
    r[l] = std::bit_cast<float>((std::bit_cast<uint32_t>(o[l]) & mask[l]) |
                                (std::bit_cast<uint32_t>(n[l]) & ~mask[l]));
  }
  return {r[0], r[1], r[2], r[3]};
}

// ---- Host triangle versus cylinder test ----

// The crossing test of two levelled points on (x, z): an end strictly inside
// the disc, or the foot of the perpendicular from the axis inside it when it
// lies on the segment.
bool crossing(float ax, float az, float bx, float bz) {
  const float dx = bx - ax, dz = bz - az;
  const bool ends = ax * ax + az * az < kK.k0 || bx * bx + bz * bz < kK.k0;
  const float dd = dx * dx + dz * dz;
  if (dd == 0.0f) return ends;
  const float t = -(ax * dx + az * dz) / dd;
  const float px = ax + t * dx, pz = az + t * dz;
  const bool perp = px * px + pz * pz < kK.k0;
  return clamp01(t) == t ? perp : ends;
}

struct Piece {
  V v[3];
  bool live;
};

// Where the edge p..q meets the plane y = c.
V meet(const V& p, const V& q, float c) { return p + ((q - p) * (c - p.y)) * (1.0f / (q.y - p.y)); }

void clip(Piece* pieces, int slot, int& count, float c, bool drop_above) {
  Piece& piece = pieces[slot];
  int in[3], out[3], n_in = 0, n_out = 0;
  for (int i = 0; i < 3; ++i) {
    const float y = piece.v[i].y;
    if (drop_above ? y > c : y < c) {
      out[n_out++] = i;
    } else {
      in[n_in++] = i;
    }
  }
  if (n_in == 3 || n_in == 0) return;
  const V i0 = piece.v[in[0]], o0 = piece.v[out[0]];
  piece.live = false;
  if (n_in == 2) {
    const V i1 = piece.v[in[1]];
    pieces[count++] = {{i0, meet(i0, o0, c), meet(i1, o0, c)}, true};
    pieces[count++] = {{i0, i1, meet(i1, o0, c)}, true};
  } else {
    pieces[count++] = {{i0, meet(i0, o0, c), meet(i0, piece.v[out[1]], c)}, true};
  }
}

bool touches(const V& pa, const V& pb, const V& pc) {
  const V c[3] = {transform(kLocalFromOuter, pa), transform(kLocalFromOuter, pb),
                  transform(kLocalFromOuter, pc)};
  const auto lane = [](const V& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
  for (int axis = 0; axis < 3; ++axis) {
    if (kK.k0 < std::fmin(std::fmin(lane(c[0], axis), lane(c[1], axis)), lane(c[2], axis))) {
      return false;
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (kK.k0 < -std::fmax(std::fmax(lane(c[0], axis), lane(c[1], axis)), lane(c[2], axis))) {
      return false;
    }
  }
  Piece pieces[7];
  pieces[0] = {{c[0], c[1], c[2]}, true};
  int count = 1;
  clip(pieces, 0, count, kK.k0, true);
  const int upper = count;
  for (int s = 0; s < upper; ++s) {
    if (pieces[s].live) clip(pieces, s, count, kK.k2, false);
  }
  for (int s = 0; s < count; ++s) {
    if (!pieces[s].live) continue;
    const V* v = pieces[s].v;
    for (int e = 0; e < 3; ++e) {
      if (crossing(v[e].x, v[e].z, v[(e + 1) % 3].x, v[(e + 1) % 3].z)) return true;
    }
    // The axis passes through the piece: for every edge (p, q) with the
    // opposite corner o, the axis and o lie strictly on the same side.
    bool axis = true;
    for (int e = 0; e < 3 && axis; ++e) {
      const V& p = v[(e + 1) % 3];
      const V& q = v[(e + 2) % 3];
      const V& o = v[e];
      const float dx = q.x - p.x, dz = q.z - p.z;
      const float s2 = dx * dx + dz * dz;
      const float t = -(p.x * dx + p.z * dz) * (1.0f / s2);
      const float fx = p.x + dx * t, fz = p.z + dz * t;
      axis = s2 != 0.0f && 0.0f < -fx * (o.x - fx) + -fz * (o.z - fz);
    }
    if (axis) return true;
  }
  return false;
}

// ---- Host cylinder kernel (local frame) ----

struct HostKernel {
  V a, b, c, ah, bh, ch;
  bool x0 = false;

  // The corrected owner in the local frame; false when nothing is written.
  bool run(const V& pa, const V& pb, const V& pc, V& out) {
    a = transform(kLocalFromOuter, pa);
    b = transform(kLocalFromOuter, pb);
    c = transform(kLocalFromOuter, pc);
    ah = level(a, kK.k1), bh = level(b, kK.k1), ch = level(c, kK.k1);
    x0 = crossing(ah.x, ah.z, bh.x, bh.z);
    return std::fabs(c.y) > kK.k0 ? beyond_cap(out) : within_slab(out);
  }

  static bool top(float p, float q) { return !((p - kK.k0) * (q - kK.k0) > kK.k1); }
  static bool bottom(float p, float q) { return !((p + kK.k0) * (q + kK.k0) > kK.k1); }
  static bool spans(float p, float q) { return top(p, q) && bottom(p, q); }
  // num / den; false for a zero height difference (the position is left).
  static bool ratio(float num, float den, float& out) {
    if (den == 0.0f) return false;
    out = num / den;
    return true;
  }

  // Tangent points of the circle of squared radius K0 seen from (px, pz),
  // written into x and z of t1 and t2; false (nothing written) inside.
  static bool tangents(float px, float pz, V& t1, V& t2) {
    const float s = fused(px, px, pz * pz);
    if (kK.k0 > s) return false;
    const bool swapped = !(std::fabs(pz) > std::fabs(px));
    const float u = swapped ? pz : px, v = swapped ? px : pz;
    const float k = kK.k0 / s, r = std::sqrt(s - kK.k0), e = r * v, g = kK.k0 / v;
    const float a1 = k * (u + e), b1 = fused(-a1, u, kK.k0) * g;
    const float a2 = k * (u - e), b2 = fused(-a2, u, kK.k0) * g;
    t1.x = swapped ? b1 : a1, t1.z = swapped ? a1 : b1;
    t2.x = swapped ? b2 : a2, t2.z = swapped ? a2 : b2;
    return true;
  }
  // The projection of target onto the nearer of the two best of the four
  // tangent lines from p and q (ordered by their keys); false inside.
  static bool wrap(const V& p, const V& q, const V& target, V& h) {
    V tp1, tp2, tq1, tq2;
    if (!tangents(p.x, p.z, tp1, tp2) || !tangents(q.x, q.z, tq1, tq2)) return false;
    struct Cand {
      V d, p;
    };
    const auto make = [](const V& from, const V& t, const V& other) {
      Cand cand{from - t, t};
      cand.d.w = dot3(norm(other - t), -t);
      return cand;
    };
    Cand cs[4] = {make(p, tp1, q), make(p, tp2, q), make(q, tq1, p), make(q, tq2, p)};
    for (const int i : {2, 1, 0, 2, 1}) {
      if (cs[i].d.w > cs[i + 1].d.w) std::swap(cs[i], cs[i + 1]);
    }
    V hit[2];
    for (int i = 0; i < 2; ++i) {
      const float dd = dot3(cs[i].d, cs[i].d);
      hit[i] = dd == 0.0f ? cs[i].p : cs[i].p + cs[i].d * (dot3(cs[i].d, target - cs[i].p) / dd);
    }
    h = len(target - hit[1]) < len(target - hit[0]) ? hit[1] : hit[0];
    return true;
  }
  static V line_plane(const V& n, const V& p0, const V& d, const V& o) {
    const float num = dot3(p0, n) - dot3(n, o), den = dot3(n, d);
    return den == 0.0f ? o : o + d * (num * (1.0f / den));
  }
  // The points of the lines a-tc and b-tc at the owner's height, and the
  // point of the segment between them nearest to `from`.
  bool slide(const V& e1, const V& e2, const V& tc, const V& from, V& out) const {
    float s1, s2;
    if (!ratio(c.y - e1.y, tc.y - e1.y, s1) || !ratio(c.y - e2.y, tc.y - e2.y, s2)) return false;
    const V g1 = e1 + (tc - e1) * s1, g2 = e2 + (tc - e2) * s2;
    const V g = g2 - g1;
    const float gg = dot3(g, g);
    out = gg == 0.0f ? g1 : g1 + g * clamp01(dot3(g, from - g1) / gg);
    return true;
  }

  // Owner above the top or below the bottom of the slab.
  bool beyond_cap(V& out) {
    if (spans(c.y, a.y) || spans(c.y, b.y) || spans(a.y, b.y)) return false;
    const bool a_in = std::fabs(a.y) < kK.k0, b_in = std::fabs(b.y) < kK.k0;
    bool x = x0;
    if (!(a_in && b_in)) {
      if (a_in != b_in) {
        const V& in = a_in ? a : b;
        V& o = a_in ? b : a;
        const bool above = o.y > kK.k1;
        float h = above ? kK.k3 : kK.k4;
        if (h == in.y) h = above ? kK.k3b : kK.k4b;
        float t;
        if (!ratio(h - in.y, o.y - in.y, t)) return false;
        o = in + (o - in) * t;
      }
      ah = level(a, kK.k1), bh = level(b, kK.k1);
      x = crossing(ah.x, ah.z, bh.x, bh.z);
    }
    if (x) {
      const V d = bh - ah;
      const float dd = dot3(d, d);
      const V z = dd == 0.0f ? ah : ah + d * (dot3(d, -ah) / dd);
      const V n = norm(z);
      const float dist = dot3(n, c) - dot3(z, n);
      if (!(dist < kK.k1)) return false;
      out = c - (n * dist) * kK.k5;
      return true;
    }
    float yc;
    if (c.y > kK.k0) {
      yc = kK.k0;
    } else if (c.y < kK.k2) {
      yc = kK.k2;
    } else {
      return false;
    }
    const V p0{kK.k1, yc, kK.k1, kK.k1};
    // Where the line from `from` through the owner meets the cap plane.
    const auto cap = [&](const V& from, V& w) {
      float r;
      if (!ratio(kK.k0, c.y - from.y, r)) return false;
      w = from + (c - from) * ((yc - from.y) * r);
      return true;
    };
    V t1 = p0, t2 = p0, e, w, cn;
    bool through = false;
    if (a.y == b.y) {
      const V n = norm(cross(b - a, p0));
      t1 = p0 + n;
      t2 = p0 - n;
    } else {
      float s;
      if (!ratio(yc - a.y, b.y - a.y, s)) return false;
      const V xp = a + (b - a) * s;
      through = !(len(level(xp, kK.k1)) > kK.k0);
      if (!through) tangents(xp.x, xp.z, t1, t2);
    }
    if (through) {
      e = std::fabs(a.y) >= std::fabs(b.y) ? a : b;
      if (!cap(e, w)) return false;
      const V u = norm(level(w, kK.k1));
      const V rim{u.x, yc, u.z, u.w};
      float r;
      if (!ratio(kK.k0, yc - e.y, r)) return false;
      cn = e + (rim - e) * ((c.y - e.y) * r);
    } else {
      const V np = cross(b - p0, a - p0);
      const float sc = -dot3(c - p0, np), st = -dot3(t2 - p0, np);
      const V tc = st * sc > kK.k1 ? t2 : t1;
      V na = cross(tc - a, p0 - a);
      if (dot3(na, b - a) < kK.k1) na = na * kK.k2;
      V nb = cross(tc - b, p0 - b);
      if (dot3(nb, a - b) < kK.k1) nb = nb * kK.k2;
      const bool sa = dot3(c - a, na) > kK.k1, sb = dot3(c - b, nb) > kK.k1;
      if (sa && sb) {
        e = a, w = c, cn = c;
      } else if (sa || sb) {
        e = sa ? a : b;
        float s;
        if (!ratio(c.y - e.y, yc - e.y, s)) return false;
        const V z = e + (p0 - e) * s;
        if (!cap(e, w)) return false;
        cn = len(c - z) < s ? z + (norm(c - z) * s) * kK.k5 : c;
      } else {
        e = line_plane(norm(cross(tc - c, p0 - c)), c, b - a, a);
        if (!cap(e, w)) return false;
        if (!slide(a, b, tc, c, cn)) return false;
      }
    }
    const V wh = level(w, kK.k1);
    const V r = wh * (kK.k5 * (kK.k0 / len(wh)));
    if (!(dot3(ah - r, -r) > kK.k1) && !(dot3(bh - r, -r) > kK.k1)) {
      out = cn;
      return true;
    }
    V h;
    if (!wrap(ah, bh, wh, h)) return false;
    h.y = yc;
    float q;
    if (!ratio(c.y - e.y, yc - e.y, q)) return false;
    out = e + (h - e) * q;
    return true;
  }

  // Owner within the slab, neither end at the levelled height: out to the
  // wall, around it along the tangents, or out of a crossing segment's band.
  bool within_slab(V& out) const {
    const V d = bh - ah;
    const float dd = dot3(d, d);
    const V z = dd == 0.0f ? ah : ah + d * clamp01(dot3(d, -ah) / dd);
    if (len(z) > kK.k0) {
      V j;
      const float lc = len(ch);
      if (lc != kK.k1) {
        j = (ch * kK.k5) * (kK.k0 / lc);
      } else {
        const V mid = (ah + bh) * kK.k6;
        const float lm = len(mid);
        if (lm == 0.0f) return false;
        j = (mid * kK.k5) * (kK.k0 / lm);
      }
      if (!(dot3(ah - j, -j) > kK.k1) && !(dot3(bh - j, -j) > kK.k1)) {
        out = {j.x, c.y, j.z, c.w};
        return true;
      }
      V h;
      if (!wrap(ah, bh, ch, h)) return false;
      out = {fused(kK.k7, h.x - c.x, h.x), c.y, fused(kK.k7, h.z - c.z, h.z), c.w};
      return true;
    }
    const V m = norm(z) * kK.k5;
    if (!(dot3(m, ch - m) < kK.k1)) return false;
    const V t = cross(V{kK.k1, kK.k0, kK.k1, 0.0f}, m);
    const float tt = dot3(t, t);
    const V p = tt == 0.0f ? m : m + t * (dot3(t, ch - m) / tt);
    out = {p.x, c.y, p.z, c.w};
    return true;
  }
};

// ---- Random triangles ----

constexpr uint32_t kTriangles = 10000;
constexpr float kTriangleTolerance = 1e-4f;
constexpr uint32_t kFrame = kBufferA;
constexpr uint32_t kTriangleRecords = kBufferA + 0x1000;
constexpr uint32_t kTrianglePoints = kBufferA + 0x80000;
constexpr uint32_t kOwnerStarts = kBufferA + 0x500000;

struct TriangleSet {
  std::vector<V> start;                        // 3 per triangle: A, B, C
  std::vector<std::array<uint32_t, 4>> masks;  // the owner's lane mask
};

// Corners around the cylinder in its local frame (a centre in the box
// |x|, |z| < 2.5, |y| < 2 and corners within 1.2 of it), stored as outer
// points. No end point lies at local y = 0 exactly.
TriangleSet make_triangles() {
  uint32_t seed = 20261219;
  const auto unit = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) * (1.0f / 8388608.0f) - 1.0f;  // [-1, 1)
  };
  TriangleSet set;
  for (uint32_t i = 0; i < kTriangles; ++i) {
    const V centre{2.5f * unit(), 2.0f * unit(), 2.5f * unit(), 1.0f};
    for (int k = 0; k < 3; ++k) {
      V local;
      do {
        local = centre + V{1.2f * unit(), 1.2f * unit(), 1.2f * unit(), 0.0f};
      } while (local.y == 0.0f);
      V outer = transform(kOuterFromLocal, local);
      outer.w = 1.0f;
      while (k < 2 && transform(kLocalFromOuter, outer).y == 0.0f) outer.x += 1.0f / 64;
      set.start.push_back(outer);
    }
    std::array<uint32_t, 4> mask{};
    if (i % 16 == 5) mask[1] = 0xFFFFFFFFu;  // some owners keep their outer y
    if (i % 64 == 9) mask = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    set.masks.push_back(mask);
  }
  return set;
}

uint32_t point_address(uint32_t triangle, uint32_t corner) {
  return kTrianglePoints + (3 * triangle + corner) * sizeof(sb::DeformPoint);
}

void put_triangles(uint8_t* base, const TriangleSet& set) {
  put_constants(base);
  put_frame(base, kFrame);
  for (uint32_t i = 0; i < kTriangles; ++i) {
    const uint32_t record = kTriangleRecords + i * sizeof(sb::DeformTriangle);
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t point = point_address(i, k);
      store_v(base, point + offsetof(sb::DeformPoint, position), set.start[3 * i + k]);
      guest::store_u32(base, record + offsetof(sb::DeformTriangle, pointA) + 4 * k, point);
    }
    for (uint32_t l = 0; l < 4; ++l) {
      guest::store_u32(base, point_address(i, 2) + offsetof(sb::DeformPoint, positionMask) + 4 * l,
                       set.masks[i][l]);
    }
    store_v(base, kOwnerStarts + 16 * i, set.start[3 * i + 2]);
  }
}

// One pass of ours; returns the number of touching triangles.
uint32_t triangles_ours(GuestWorld& world) {
  uint32_t touched = 0;
  for (uint32_t i = 0; i < kTriangles; ++i) {
    const uint32_t owner = point_address(i, 2);
    guest::copy_guest(world.base, owner, kOwnerStarts + 16 * i, 16);
    world.ctx.r3 = kFrame;
    world.ctx.r4 = kTriangleRecords + i * sizeof(sb::DeformTriangle);
    sub_8249A618(world.ctx, world.base);
    if (guest::r32(world.ctx.r3) == 0) continue;
    ++touched;
    world.ctx.r3 = kFrame;
    world.ctx.r4 = owner;
    world.ctx.r5 = point_address(i, 0);
    world.ctx.r6 = point_address(i, 1);
    sub_8249B750(world.ctx, world.base);
  }
  return touched;
}

// One pass of the host: the owners' positions after the pass, and the
// touching triangles' flags.
uint32_t triangles_host(const TriangleSet& set, std::vector<V>& owners,
                        std::vector<uint8_t>& touch) {
  uint32_t touched = 0;
  HostKernel kernel;
  for (uint32_t i = 0; i < kTriangles; ++i) {
    const V& pa = set.start[3 * i];
    const V& pb = set.start[3 * i + 1];
    V pc = set.start[3 * i + 2];
    touch[i] = touches(pa, pb, pc);
    if (touch[i]) {
      ++touched;
      V local;
      if (kernel.run(pa, pb, pc, local)) {
        pc = masked(pc, set.masks[i], transform(kOuterFromLocal, local));
      }
    }
    owners[i] = pc;
  }
  return touched;
}

void TriangleCylinder_Ours(benchmark::State& state) {
  GuestWorld world;
  const TriangleSet set = make_triangles();
  put_triangles(world.base, set);
  std::vector<V> owners(kTriangles);
  std::vector<uint8_t> touch(kTriangles);
  const uint32_t expected = triangles_host(set, owners, touch);
  for (uint32_t i = 0; i < kTriangles; ++i) {
    world.ctx.r3 = kFrame;
    world.ctx.r4 = kTriangleRecords + i * sizeof(sb::DeformTriangle);
    sub_8249A618(world.ctx, world.base);
    if ((guest::r32(world.ctx.r3) != 0) != (touch[i] != 0)) {
      state.SkipWithError("the triangle test differs from the host loop");
      return;
    }
  }
  if (triangles_ours(world) != expected) {
    state.SkipWithError("the triangle test differs from the host loop");
    return;
  }
  uint32_t moved = 0;
  for (uint32_t i = 0; i < kTriangles; ++i) {
    const V ours = load_v(world.base, point_address(i, 2));
    const V& host = owners[i];
    const float d[4] = {ours.x - host.x, ours.y - host.y, ours.z - host.z, ours.w - host.w};
    for (const float lane : d) {
      if (!(std::fabs(lane) <= kTriangleTolerance)) {
        state.SkipWithError("the cylinder kernel differs from the host loop");
        return;
      }
    }
    const V& start = set.start[3 * i + 2];
    moved += host.x != start.x || host.y != start.y || host.z != start.z;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(triangles_ours(world));
    benchmark::ClobberMemory();
  }
  state.counters["touching"] = expected;
  state.counters["moved"] = moved;
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

void TriangleCylinder_Host(benchmark::State& state) {
  const TriangleSet set = make_triangles();
  std::vector<V> owners(kTriangles);
  std::vector<uint8_t> touch(kTriangles);
  for (auto _ : state) {
    benchmark::DoNotOptimize(triangles_host(set, owners, touch));
    benchmark::DoNotOptimize(owners.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

BENCHMARK(TriangleCylinder_Ours)->Name("softbody/triangle_cylinder/ours");
BENCHMARK(TriangleCylinder_Host)->Name("softbody/triangle_cylinder/host");

}  // namespace
}  // namespace velra::bench
