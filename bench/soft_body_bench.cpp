// The soft-body simulation of model parts through its translated entry
// points on guest memory, against plain host loops on host-order float
// arrays that compute the same formulas:
//
//   softbody/cloth_apply/{ours,host}
//       One full apply (the dispatcher with skipLimit 0) of a bound 16 x 16
//       cloth unit laid out in pointer form, started each pass from the same
//       points: step vectors, the force stage, the (plain) advance, the link
//       chains, the flat ground, the face propagation with one cylinder and
//       the normal rebuild. The fixture keeps every other stage idle, so the
//       host mirrors only these: the top row is held by full lane masks and
//       seeds the front (no pin set), the forces have only their constant
//       vertical term (no flow, lift or spring coefficients), the chains
//       have no angle rules, there are no modifiers or anchors, the anchor
//       is the identity and there is no palette (so the cylinder keeps the
//       frame it is given), and the settings switch the collision advance
//       off (its swept cylinder test is not translated yet), so the
//       cylinder acts through the face stage's triangle test and kernel.
//       No triangle corner lies on the plane through the bar's axis, so the
//       host leaves the kernel's level-end branch out here too.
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
// cloth's positions and normals exactly; the triangle test's answer for
// every triangle exactly and the moved owners within kTriangleTolerance (the
// kernel forms its normalisations' refinement in another order).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "guest_world.h"
#include "core/engine/shader_state.h"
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

bool touches(const M& local_from_outer, const V& pa, const V& pb, const V& pc) {
  const V c[3] = {transform(local_from_outer, pa), transform(local_from_outer, pb),
                  transform(local_from_outer, pc)};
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
  bool run(const M& local_from_outer, const V& pa, const V& pb, const V& pc, V& out) {
    a = transform(local_from_outer, pa);
    b = transform(local_from_outer, pb);
    c = transform(local_from_outer, pc);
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
constexpr float kTriangleTolerance = 1e-5f;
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
    touch[i] = touches(kLocalFromOuter, pa, pb, pc);
    if (touch[i]) {
      ++touched;
      V local;
      if (kernel.run(kLocalFromOuter, pa, pb, pc, local)) {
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

// ---- Cloth apply ----
//
// The cloth hangs in the x-y plane, its quads split into two faces each,
// every column a link chain; the cylinder is a bar along x through rows 3
// to 7, and the ground lies under the two bottom rows. The ground height
// comes from the default ground object, whose height method answers a
// constant.

constexpr uint32_t kSide = 16, kClothPoints = kSide * kSide;
constexpr uint32_t kQuads = (kSide - 1) * (kSide - 1), kFaces = 2 * kQuads;
constexpr float kSpacing = 0.25f, kVerticalForce = -0.01f, kKeep = 0.9f, kStepLimit = 10.0f;
constexpr float kGroundHeight = -2.0f, kSurfaceOffset = 0.05f;
constexpr float kLengthScale = 1.0f, kLengthFactor = 1.0f;

constexpr uint32_t kUnit = kBufferB, kParams = kBufferB + 0x100, kSettings = kBufferB + 0x200;
constexpr uint32_t kMesh = kBufferB + 0x400, kLinkSet = kBufferB + 0x480;
constexpr uint32_t kAttach = kBufferB + 0x500, kShape = kBufferB + 0x600;
constexpr uint32_t kLinks = kBufferB + 0x800, kEntries = kBufferB + 0x1000;
constexpr uint32_t kNodes = kBufferB + 0x10000, kConstraints = kBufferB + 0x20000;
constexpr uint32_t kFans = kBufferB + 0x30000, kFaceRefs = kBufferB + 0x38000;
constexpr uint32_t kFaceRecords = kBufferB + 0x40000, kTriangleArray = kBufferB + 0x48000;
constexpr uint32_t kPoints = kBufferB + 0x50000, kSavedPoints = kBufferB + 0x60000;
constexpr uint32_t kGroundObject = 0x82E2DB50, kGroundTable = kBufferB + 0x70000;
constexpr uint32_t kGroundQuery = 0x82410400;  // a code address the ground method takes
constexpr uint32_t kFaceLengthFactor = 0x82200B94, kGroundOffset = 0x8228A5F0;
constexpr char kSignature[] = "SOFTBODY-UNIT-01";

// The bar: local (x, y, z) lies at outer (4y, 0.5z + 0.25, 0.5x + 0.2),
// radius 0.5 and half-length 4 in the outer frame.
const M kBarOuterFromLocal = {V{0, 0, 0.5f, 0}, V{4, 0, 0, 0}, V{0, 0.5f, 0, 0},
                              V{0, 0.25f, 0.2f, 1}};
const M kBarLocalFromOuter = {V{0, 0.25f, 0, 0}, V{0, 0, 2, 0}, V{2, 0, 0, 0},
                              V{-0.4f, 0, -0.5f, 1}};

struct ClothMesh {
  struct Constraint {
    uint32_t other;
    float length;
  };
  std::vector<std::array<uint32_t, 3>> faces;        // node indices a, b, c
  std::vector<uint32_t> keys;                        // sort keys
  std::vector<std::vector<Constraint>> constraints;  // up, down, left, right
  std::vector<std::vector<uint32_t>> face_refs;      // faces of each node
  std::vector<std::vector<std::array<uint32_t, 2>>> fans;
  std::vector<uint32_t> next, prev;  // link constraint indices
};

// The nodes' sort keys; a triangle's key is the sum of its nodes' keys, as
// the binding forms it (here no two triangles share a key).
uint32_t sort_key(uint32_t node) { return node * node * node; }

ClothMesh make_mesh() {
  ClothMesh m;
  m.constraints.resize(kClothPoints);
  m.face_refs.resize(kClothPoints);
  m.fans.resize(kClothPoints);
  m.next.assign(kClothPoints, 0);
  m.prev.assign(kClothPoints, 0);
  for (uint32_t r = 0; r < kSide; ++r) {
    for (uint32_t c = 0; c < kSide; ++c) {
      const uint32_t i = r * kSide + c;
      auto& list = m.constraints[i];
      if (r > 0)
        m.prev[i] = static_cast<uint32_t>(list.size()), list.push_back({i - kSide, kSpacing});
      if (r + 1 < kSide) {
        m.next[i] = static_cast<uint32_t>(list.size());
        list.push_back({i + kSide, kSpacing});
      }
      if (c > 0) list.push_back({i - 1, kSpacing});
      if (c + 1 < kSide) list.push_back({i + 1, kSpacing});
    }
  }
  for (uint32_t r = 0; r + 1 < kSide; ++r) {
    for (uint32_t c = 0; c + 1 < kSide; ++c) {
      const uint32_t i = r * kSide + c;
      m.faces.push_back({i, i + kSide, i + kSide + 1});
      m.faces.push_back({i, i + kSide + 1, i + 1});
    }
  }
  for (uint32_t f = 0; f < kFaces; ++f) {
    const auto& n = m.faces[f];
    m.keys.push_back(sort_key(n[0]) + sort_key(n[1]) + sort_key(n[2]));
    for (uint32_t k = 0; k < 3; ++k) {
      m.face_refs[n[k]].push_back(f);
      m.fans[n[k]].push_back({n[(k + 1) % 3], n[(k + 2) % 3]});
    }
  }
  return m;
}

bool top_row(uint32_t i) { return i < kSide; }
V cloth_start(uint32_t i) {
  const float r = static_cast<float>(i / kSide), c = static_cast<float>(i % kSide);
  const float wave = 0.02f * static_cast<float>(static_cast<int>((i * 7) % 5) - 2);
  return {c * kSpacing - 1.875f, 1.5f - r * kSpacing, wave, 1.0f};
}
V cloth_previous(uint32_t i) {
  const V p = cloth_start(i);
  if (top_row(i)) return p;
  return p + V{0.004f * static_cast<float>(i % 3), 0.02f, -0.5f * p.z, 0.0f};
}
V cloth_normal(uint32_t i) { return {0.0f, (i % 2) ? 0.2f : -0.2f, 0.98f, 0.0f}; }

uint32_t node_at(uint32_t i) { return kNodes + i * sizeof(sb::DeformNode); }
uint32_t cloth_point(uint32_t i) { return kPoints + i * sizeof(sb::DeformPoint); }

void ground_height(PPCContext& ctx, uint8_t*) { ctx.f1 = kGroundHeight; }

void put_cloth(GuestWorld& world, const ClothMesh& m) {
  uint8_t* base = world.base;
  put_constants(base);
  guest::store_f32(base, sb::kFrameStep, 1.0f);
  guest::store_f32(base, kFaceLengthFactor, kLengthFactor);
  guest::store_f32(base, kGroundOffset, kSurfaceOffset);
  for (uint32_t k = 0; k < 16; ++k) {
    guest::store_u8(base, sb::kUnitSignature + k, static_cast<uint8_t>(kSignature[k]));
    guest::store_u8(base, kUnit + k, static_cast<uint8_t>(kSignature[k]));
  }
  world.put_function(kGroundQuery, ground_height);
  guest::store_u32(base, kGroundObject, kGroundTable);
  guest::store_u32(base, kGroundTable + 44, kGroundQuery);

  auto& u = guest::at<sb::DeformUnit>(base, kUnit);
  u.resolved = 1;
  u.params = kParams;
  u.mesh = kMesh;
  u.points = kPoints;
  u.linkSet = kLinkSet;
  u.attachList = kAttach;
  u.triangles = kTriangleArray;
  u.settings = kSettings;

  auto& s = guest::at<sb::DeformSettings>(base, kSettings);
  auto& t = s.paramTemplate;
  t.boneIndex = -1;
  t.verticalForce = kVerticalForce;
  t.flags = sb::kParamGroundWithoutNodes;
  t.velocityKeep = kKeep;
  t.stepLimit = kStepLimit;
  t.lengthScale = kLengthScale;
  s.referenceStep = 1.0f;
  s.scaleA = 1.0f;
  s.scaleB = 1.0f;
  s.flags = sb::kSettingsCollisionOff;
  for (uint32_t k = 0; k < 16; ++k) s.lastAnchor[k] = k % 5 == 0 ? 1.0f : 0.0f;

  auto& mesh = guest::at<sb::DeformMesh>(base, kMesh);
  mesh.nodes = kNodes;
  mesh.pointCount = kClothPoints;
  mesh.faces = kFaceRecords;
  mesh.faceCount = kFaces;

  uint32_t constraint = kConstraints, fan = kFans, ref = kFaceRefs;
  for (uint32_t i = 0; i < kClothPoints; ++i) {
    auto& n = guest::at<sb::DeformNode>(base, node_at(i));
    n.constraintCount = static_cast<int32_t>(m.constraints[i].size());
    n.constraints = constraint;
    for (const auto& c : m.constraints[i]) {
      auto& rec = guest::at<sb::DeformConstraint>(base, constraint);
      rec.other = node_at(c.other);
      rec.maxDistance = c.length;
      rec.constraintKind = 1;
      rec.otherPoint = cloth_point(c.other);
      constraint += sizeof(sb::DeformConstraint);
    }
    n.fanCount = static_cast<int32_t>(m.fans[i].size());
    n.fan = fan;
    for (const auto& pair : m.fans[i]) {
      guest::store_u32(base, fan, node_at(pair[0]));
      guest::store_u32(base, fan + 4, node_at(pair[1]));
      fan += 8;
    }
    n.faceRefCount = static_cast<int32_t>(m.face_refs[i].size());
    n.faceRefs = ref;
    for (const uint32_t f : m.face_refs[i]) {
      guest::store_u32(base, ref, kFaceRecords + f * sizeof(sb::DeformFace));
      ref += 4;
    }
    n.point = cloth_point(i);
    n.sortKey = sort_key(i);

    const uint32_t pt = cloth_point(i);
    auto& p = guest::at<sb::DeformPoint>(base, pt);
    store_v(base, pt + offsetof(sb::DeformPoint, position), cloth_start(i));
    store_v(base, pt + offsetof(sb::DeformPoint, prevPosition), cloth_previous(i));
    store_v(base, pt + offsetof(sb::DeformPoint, normal), cloth_normal(i));
    for (uint32_t l = 0; l < 4; ++l) p.positionMask[l] = top_row(i) ? 0xFFFFFFFFu : 0u;
    p.meshNode = node_at(i);
    p.pointFlags = top_row(i) ? sb::kPointPositionPin | sb::kPointSeed : 0u;
  }
  for (uint32_t f = 0; f < kFaces; ++f) {
    auto& face = guest::at<sb::DeformFace>(base, kFaceRecords + f * sizeof(sb::DeformFace));
    const uint32_t tri = kTriangleArray + f * sizeof(sb::DeformTriangle);
    face.triangle = tri;
    face.nodeA = node_at(m.faces[f][0]);
    face.nodeB = node_at(m.faces[f][1]);
    face.nodeC = node_at(m.faces[f][2]);
    auto& t = guest::at<sb::DeformTriangle>(base, tri);
    t.key = m.keys[f];
    t.pointA = cloth_point(m.faces[f][0]);
    t.pointB = cloth_point(m.faces[f][1]);
    t.pointC = cloth_point(m.faces[f][2]);
    t.face = kFaceRecords + f * sizeof(sb::DeformFace);
  }

  auto& links = guest::at<sb::DeformLinkSet>(base, kLinkSet);
  links.linksA = kLinks;
  links.linkCountA = kSide;
  for (uint32_t c = 0; c < kSide; ++c) {
    auto& link = guest::at<sb::DeformLink>(base, kLinks + c * sizeof(sb::DeformLink));
    const uint32_t entries = kEntries + c * kSide * sizeof(sb::DeformLinkEntry);
    link.kind = 1;
    link.entries = entries;
    link.entryCount = kSide;
    for (uint32_t r = 0; r < kSide; ++r) {
      const uint32_t i = r * kSide + c;
      auto& e = guest::at<sb::DeformLinkEntry>(base, entries + r * sizeof(sb::DeformLinkEntry));
      e.node = node_at(i);
      e.nextConstraint = m.next[i];
      e.prevConstraint = m.prev[i];
    }
  }

  auto& bar = guest::at<sb::DeformAttach>(base, kAttach);
  bar.kind = 1;
  bar.shapeKind1 = kShape;
  put_matrix(base, kShape + offsetof(sb::CylinderFrame, outerFromLocal), kBarOuterFromLocal);
  put_matrix(base, kShape + offsetof(sb::CylinderFrame, localFromOuter), kBarLocalFromOuter);
  const M identity = {V{1, 0, 0, 0}, V{0, 1, 0, 0}, V{0, 0, 1, 0}, V{0, 0, 0, 1}};
  put_matrix(base, kShape + sb::kShapeMotionMatrix, identity);

  guest::copy_guest(base, kSavedPoints, kPoints, kClothPoints * sizeof(sb::DeformPoint));
}

void apply_ours(GuestWorld& world) {
  guest::copy_guest(world.base, kPoints, kSavedPoints, kClothPoints * sizeof(sb::DeformPoint));
  guest::Frame frame(world.ctx, world.base, 0x100);
  game::engine::Mat4 identity{};
  for (int k = 0; k < 4; ++k) identity.m[k][k] = 1.0f;
  game::engine::pass_matrix(world.ctx, world.base, identity, 3);
  world.ctx.r3 = kUnit;
  world.ctx.r4 = 0;
  world.ctx.r5 = 0;
  sub_82493920(world.ctx, world.base);
}

// The host cloth: the same apply on host arrays.
struct HostCloth {
  const ClothMesh* mesh;
  std::vector<V> pos, prev, step, normal;
  std::vector<std::array<uint32_t, 4>> mask;
  uint32_t bar_touches = 0, bar_moves = 0;  // triangles on the bar, kernel writes

  bool locked(uint32_t i) const { return mask[i][0] != 0; }
  void put(uint32_t i, const V& v) { pos[i] = masked(pos[i], mask[i], v); }

  void link(uint32_t column) {
    const auto at = [column](uint32_t s) { return s * kSide + column; };
    const auto length = [&](uint32_t s, bool next) {
      const uint32_t i = at(s);
      return mesh->constraints[i][next ? mesh->next[i] : mesh->prev[i]].length * kLengthScale;
    };
    const auto over = [&](uint32_t a, uint32_t b, float l) {
      const V d = pos[a] - pos[b];
      const float d2 = dot3(d, d);
      return d2 > l * l ? (std::sqrt(d2) / l) - kK.k0 : kK.k1;
    };
    for (const uint32_t start : {0u, 2u, 1u, 3u}) {
      for (uint32_t s = start; s + 1 < kSide; s += 4) {
        const float l = length(s, true);
        const V d = pos[at(s + 1)] - pos[at(s)];
        const float d2 = dot3(d, d);
        if (!(d2 > l * l)) continue;
        float w;
        if (s == 0) {
          w = kK.k1;
        } else {
          const float near = over(at(s - 1), at(s), length(s, false));
          const float far = s + 2 < kSide ? over(at(s + 2), at(s + 1), length(s + 1, true)) : kK.k1;
          const float sum = near + far;
          w = sum == kK.k1 ? kK.k6 : far / sum;
        }
        const float excess = std::sqrt(d2) - l;
        const V dir = norm(d);
        put(at(s), pos[at(s)] + dir * (w * excess));
        put(at(s + 1), pos[at(s + 1)] - dir * ((kK.k0 - w) * excess));
      }
    }
    for (uint32_t s = 0; s + 1 < kSide; ++s) {
      const float l = length(s, true);
      const V d = pos[at(s + 1)] - pos[at(s)];
      const float d2 = dot3(d, d);
      if (d2 > l * l) put(at(s + 1), pos[at(s)] + norm(d) * l);
    }
  }

  void faces() {
    const ClothMesh& m = *mesh;
    std::vector<int32_t> rank(kClothPoints);
    for (uint32_t i = 0; i < kClothPoints; ++i) rank[i] = top_row(i) ? 0x7FFF0000 : 0;
    struct Tri {
      uint32_t p[3];
      uint32_t settled;
      bool done;
    };
    std::vector<Tri> tris(kFaces);
    const auto refresh = [&](Tri& t) {
      t.settled = (rank[t.p[0]] != 0) + (rank[t.p[1]] != 0) + (rank[t.p[2]] != 0);
      if (rank[t.p[2]] > rank[t.p[1]]) std::swap(t.p[1], t.p[2]);
      if (rank[t.p[2]] > rank[t.p[0]]) std::swap(t.p[0], t.p[2]);
    };
    std::vector<std::pair<uint32_t, uint32_t>> bucket2;  // (key, face)
    const auto file = [&](uint32_t f) { bucket2.push_back({m.keys[f], f}); };
    const auto unfile = [&](uint32_t f) {
      for (size_t k = 0; k < bucket2.size(); ++k) {
        if (bucket2[k].second == f) {
          bucket2.erase(bucket2.begin() + static_cast<std::ptrdiff_t>(k));
          return;
        }
      }
    };
    for (uint32_t f = 0; f < kFaces; ++f) {
      tris[f] = {{m.faces[f][0], m.faces[f][1], m.faces[f][2]}, 0, false};
      refresh(tris[f]);
      if (tris[f].settled == 2) file(f);
    }
    HostKernel kernel;
    int32_t r = 0x7EFFFFFF;
    std::vector<uint32_t> collected;
    while (!bucket2.empty()) {
      const uint32_t cur = std::min_element(bucket2.begin(), bucket2.end())->second;
      const uint32_t a = tris[cur].p[2];
      collected.clear();
      for (const uint32_t f : m.face_refs[a]) {
        if (tris[f].settled >= 2 && tris[f].p[2] == a) collected.push_back(f);
      }
      for (const auto& c : m.constraints[a]) {
        bool near = false;
        for (const uint32_t f : collected)
          near |= tris[f].p[0] == c.other || tris[f].p[1] == c.other;
        if (!near) continue;
        const V d = pos[a] - pos[c.other];
        const float d2 = dot3(d, d);
        const float l = c.length * (kLengthFactor * kLengthScale);
        if (!(d2 > l * l)) continue;
        float e = 1.0f / std::sqrt(d2);
        e = e - e * ((0.5f * d2) * (e * e) - 0.5f);
        put(a, pos[c.other] + d * (e * l));
      }
      for (const uint32_t f : collected) {
        const Tri& t = tris[f];
        if (touches(kBarLocalFromOuter, pos[t.p[0]], pos[t.p[1]], pos[t.p[2]])) {
          ++bar_touches;
          V local;
          if (kernel.run(kBarLocalFromOuter, pos[t.p[0]], pos[t.p[1]], pos[t.p[2]], local)) {
            put(t.p[2], transform(kBarOuterFromLocal, local));
            ++bar_moves;
          }
        }
        tris[f].done = true;
      }
      rank[a] = r;
      for (const uint32_t f : m.face_refs[a]) {
        const uint32_t old = tris[f].settled;
        refresh(tris[f]);
        if (tris[f].settled == 3 && !tris[f].done) tris[f].settled = 2;
        if (tris[f].settled != old) {
          if (old == 2) unfile(f);
          if (tris[f].settled == 2) file(f);
        }
      }
      --r;
    }
  }

  void rebuild_normals() {
    for (uint32_t i = 0; i < kClothPoints; ++i) {
      V s{};
      for (const auto& pair : mesh->fans[i]) {
        const V n = cross(pos[pair[0]] - pos[i], pos[pair[1]] - pos[i]);
        s = s + norm(n);
      }
      normal[i] = norm(s);
    }
  }

  void apply() {
    for (uint32_t i = 0; i < kClothPoints; ++i) {
      const V v = (pos[i] - prev[i]) * kKeep;
      prev[i] = pos[i];
      step[i] = locked(i) ? V{} : v;
      // Forces: only the constant vertical force is not zero.
      if (!locked(i)) step[i].y = step[i].y + kVerticalForce;
      pos[i] = masked(pos[i], mask[i], pos[i] + step[i]);
    }
    for (uint32_t c = 0; c < kSide; ++c) link(c);
    const float floor = kGroundHeight + kSurfaceOffset;
    for (uint32_t i = 0; i < kClothPoints; ++i) {
      const float f = normal[i].y > 0.0f ? floor + kSurfaceOffset : floor;
      V raised = pos[i];
      raised.y = std::fmax(pos[i].y, f);
      put(i, raised);
    }
    faces();
    rebuild_normals();
  }
};

HostCloth start_host_cloth(const ClothMesh& m) {
  HostCloth h{&m, {}, {}, {}, {}, {}, 0, 0};
  for (uint32_t i = 0; i < kClothPoints; ++i) {
    h.pos.push_back(cloth_start(i));
    h.prev.push_back(cloth_previous(i));
    h.step.push_back({});
    h.normal.push_back(cloth_normal(i));
    const uint32_t full = top_row(i) ? 0xFFFFFFFFu : 0u;
    h.mask.push_back({full, full, full, full});
  }
  return h;
}

void ClothApply_Ours(benchmark::State& state) {
  GuestWorld world;
  const ClothMesh m = make_mesh();
  put_cloth(world, m);
  apply_ours(world);
  HostCloth reference = start_host_cloth(m);
  reference.apply();
  for (uint32_t i = 0; i < kClothPoints; ++i) {
    const uint32_t pt = cloth_point(i);
    const V p = load_v(world.base, pt + offsetof(sb::DeformPoint, position));
    const V n = load_v(world.base, pt + offsetof(sb::DeformPoint, normal));
    const V& hp = reference.pos[i];
    const V& hn = reference.normal[i];
    if (p.x != hp.x || p.y != hp.y || p.z != hp.z || n.x != hn.x || n.y != hn.y || n.z != hn.z) {
      state.SkipWithError("the cloth apply differs from the host loop");
      return;
    }
  }
  for (auto _ : state) {
    apply_ours(world);
    benchmark::ClobberMemory();
  }
  state.counters["bar_touches"] = reference.bar_touches;
  state.counters["bar_moves"] = reference.bar_moves;
  state.SetItemsProcessed(state.iterations() * kClothPoints);
}

void ClothApply_Host(benchmark::State& state) {
  const ClothMesh m = make_mesh();
  const HostCloth start = start_host_cloth(m);
  HostCloth cloth = start;
  for (auto _ : state) {
    cloth = start;
    cloth.apply();
    benchmark::DoNotOptimize(cloth.pos.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kClothPoints);
}

BENCHMARK(ClothApply_Ours)->Name("softbody/cloth_apply/ours");
BENCHMARK(ClothApply_Host)->Name("softbody/cloth_apply/host");
BENCHMARK(TriangleCylinder_Ours)->Name("softbody/triangle_cylinder/ours");
BENCHMARK(TriangleCylinder_Host)->Name("softbody/triangle_cylinder/host");

}  // namespace
}  // namespace velra::bench
