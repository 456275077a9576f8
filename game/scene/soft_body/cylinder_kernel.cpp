// The cylinder kernel of the face propagation stage: it moves the owner point
// of a triangle out of a bone-attached cylinder, relative to the triangle's
// edge opposite the owner. All geometry runs in the cylinder's local frame,
// where the cylinder is the slab |y| <= K0 cut by the open disc
// x*x + z*z < K0; the corrected point goes back through the frame's
// outerFromLocal matrix and is stored through the owner's positionMask.
#include <cmath>
#include <cstddef>
#include <utility>
#include <bit>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/soft_body/matrix_points.h"
#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace velra::game::soft_body {
namespace {

using engine::Vec4;

// ---- Lane-wise vector helpers ----

Vec4 operator+(const Vec4& a, const Vec4& b) { return add(a, b); }
Vec4 operator-(const Vec4& a, const Vec4& b) { return sub(a, b); }
Vec4 operator-(const Vec4& a) { return negate(a); }
Vec4 operator*(const Vec4& a, float s) { return scale(a, s); }
// |a| as the square root of dot3(a, a).
float length(const Vec4& a) {
  const float s = dot3(a, a);
  return s == 0.0f ? 0.0f : std::sqrt(s);
}
float clamp01(float v) { return std::fmin(1.0f, std::fmax(0.0f, v)); }

// ---- Kernel state ----

constexpr uint32_t kK2 = 0x8228B9B0;   // lower cap plane; reverses a plane normal
constexpr uint32_t kK3 = 0x820B3F24;   // clipping height, outside end above K1
constexpr uint32_t kK4 = 0x823EBED0;   // clipping height, outside end at or below K1
constexpr uint32_t kK3b = 0x823EC384;  // replaces K3 when the inside end is at K3
constexpr uint32_t kK4b = 0x823EC380;  // replaces K4 when the inside end is at K4
constexpr uint32_t kK5 = 0x82241CC4;   // push-out and rim radius factor
constexpr uint32_t kK6 = 0x820BD90C;   // midpoint factor of an owner on the axis
constexpr uint32_t kK7 = 0x822414CC;   // overshoot of a wrapped point

constexpr uint32_t kTangentSlotA = 0x50;  // stack vectors filled by the tangent routine
constexpr uint32_t kTangentSlotB = 0x60;
constexpr uint32_t kLineDirection = 0x70;  // slots of the plane-pair intersection
constexpr uint32_t kLinePoint = 0x80;
constexpr uint32_t kFrameBytes = 0xA0;

// One wrap candidate: a direction (its lane w the sort key) and a tangent point.
struct Candidate {
  Vec4 d;
  Vec4 p;
};

class CylinderKernel {
 public:
  CylinderKernel(PPCContext& ctx, uint8_t* base)
      : ctx_(ctx), base_(base), frame_(ctx, base, kFrameBytes) {
    k0 = guest::load_f32(base, kOne);
    k1 = guest::load_f32(base, kZero);
    k2 = guest::load_f32(base, kK2);
    k5 = guest::load_f32(base, kK5);
    k6 = guest::load_f32(base, kK6);
    k7 = guest::load_f32(base, kK7);
  }

  void run(uint32_t frame, uint32_t owner, uint32_t end_a, uint32_t end_b);

 private:
  Vec4 transform(uint32_t matrix, const Vec4& p) const { return point_through(base_, matrix, p); }
  Vec4 level(const Vec4& p) const { return {p[0], k1, p[2], p[3]}; }
  // Single quotient num / den of a height difference den; false (the kernel
  // then leaves the position alone) when den is zero.
  static bool height_ratio(float num, float den, float& out) {
    if (den == 0.0f) return false;
    out = num / den;
    return true;
  }
  bool opposite_top(float p, float q) const { return !((p - k0) * (q - k0) > k1); }
  bool opposite_bottom(float p, float q) const { return !((p + k0) * (q + k0) > k1); }
  bool spans(float p, float q) const { return opposite_top(p, q) && opposite_bottom(p, q); }
  bool crossing(const Vec4& a, const Vec4& b) const;
  bool tangents(float px, float py, Vec4& t1, Vec4& t2);
  Vec4 rim_pair_from(const Vec4& x, const Vec4& p0, Vec4& t2);
  enum class Rim { kPair, kThroughCap, kStop };
  Rim rim_pair(const Vec4& p0, Vec4& t1, Vec4& t2, Vec4& x);
  Vec4 line_plane(const Vec4& n, const Vec4& p0, const Vec4& d, const Vec4& o);
  bool wrap(const Vec4& p, const Vec4& q, const Vec4& target, Vec4& h);
  bool radial_target(const Vec4& mid_source, Vec4& j) const;
  bool band_point(const Vec4& e, const Vec4& tc, float& s_num, Vec4& g) const;
  bool edge_slide(const Vec4& e1, const Vec4& e2, const Vec4& tc, const Vec4& from,
                  Vec4& out) const;
  void write_back(const Vec4& c);

  void first_case();
  bool rim_check_passes(const Vec4& w) const;
  void second_case();
  void both_beyond();
  void one_crossing();
  void one_crossing_check(Vec4 c, const Vec4& x, const Vec4& pin, const Vec4& pout, float yc,
                          const Vec4& p0);
  void general_path();

  PPCContext& ctx_;
  uint8_t* base_;
  guest::Frame frame_;
  float k0, k1, k2, k5, k6, k7;
  uint32_t frame_address_ = 0, owner_ = 0;
  Vec4 a_{}, b_{}, c_{}, ah_{}, bh_{}, ch_{};
  bool x0_ = false;
};

// The crossing test of two levelled points on their x and z: an end strictly
// inside the disc, or the closest point of the segment to the axis inside it.
bool CylinderKernel::crossing(const Vec4& a, const Vec4& b) const {
  const float ax = a[0], az = a[2];
  const float dx = b[0] - a[0], dz = b[2] - a[2];
  const bool ends = (ax * ax + az * az < k0) || (b[0] * b[0] + b[2] * b[2] < k0);
  const float dd = dx * dx + dz * dz;
  if (dd == 0.0f) return ends;
  const float t = -(ax * dx + az * dz) / dd;
  const float px = ax + t * dx, pz = az + t * dz;
  const bool perp = px * px + pz * pz < k0;
  return clamp01(t) == t ? perp : ends;
}

// Tangent points of the circle seen from (px, py): x and z of t1 and t2 are
// filled on success; false when the point lies inside the circle.
bool CylinderKernel::tangents(float px, float py, Vec4& t1, Vec4& t2) {
  const uint32_t s1 = frame_.local(kTangentSlotA), s2 = frame_.local(kTangentSlotB);
  store_vec(base_, s1, t1);
  store_vec(base_, s2, t2);
  ctx_.f1 = px;
  ctx_.f2 = py;
  ctx_.r5 = s1;
  ctx_.r6 = s1 + 8;
  ctx_.r7 = s2;
  ctx_.r8 = s2 + 8;
  ctx_.r3 = 0;  // not an argument: only the answer is read from it
  sub_8249A1E8(ctx_, base_);
  const bool ok = guest::r32(ctx_.r3) != 0;
  t1 = load_vec(base_, s1);
  t2 = load_vec(base_, s2);
  return ok;
}

// The rim pair of a cap seen from x: two copies of the cap centre p0 whose x
// and z the tangent routine fills (both stay p0 when it fails).
Vec4 CylinderKernel::rim_pair_from(const Vec4& x, const Vec4& p0, Vec4& t2) {
  Vec4 t1 = p0;
  t2 = p0;
  tangents(x[0], x[2], t1, t2);
  return t1;
}

// The rim pair of the cap at p0 for the edge AB: for a level edge the points
// at +-n, n across the edge; otherwise the tangent points from x, where the
// line AB meets the cap plane, unless x lies within the rim (kThroughCap).
CylinderKernel::Rim CylinderKernel::rim_pair(const Vec4& p0, Vec4& t1, Vec4& t2, Vec4& x) {
  if (a_[1] == b_[1]) {
    const Vec4 n = normalized(cross3(b_ - a_, p0));
    t1 = p0 + n;
    t2 = p0 - n;
    return Rim::kPair;
  }
  float s;
  if (!height_ratio(p0[1] - a_[1], b_[1] - a_[1], s)) return Rim::kStop;
  x = a_ + (b_ - a_) * s;
  if (!(length(level(x)) > k0)) return Rim::kThroughCap;
  t1 = rim_pair_from(x, p0, t2);
  return Rim::kPair;
}

Vec4 CylinderKernel::line_plane(const Vec4& n, const Vec4& p0, const Vec4& d, const Vec4& o) {
  engine::set_vreg(ctx_, 1, n);
  engine::set_vreg(ctx_, 2, p0);
  engine::set_vreg(ctx_, 3, d);
  engine::set_vreg(ctx_, 4, o);
  sub_8249A2A8(ctx_, base_);
  return engine::vreg(ctx_, 1);
}

// Wrap around the circle along the tangents from p and from q: four
// candidates, the two of smallest key kept (a partial bubble sort from the
// last pair towards the first), and the projection of target onto the
// nearer of their lines. False when p or q lies inside the circle.
bool CylinderKernel::wrap(const Vec4& p, const Vec4& q, const Vec4& target, Vec4& h) {
  Vec4 tp1{}, tp2{}, tq1{}, tq2{};
  if (!tangents(p[0], p[2], tp1, tp2)) return false;
  if (!tangents(q[0], q[2], tq1, tq2)) return false;
  auto make = [&](const Vec4& from, const Vec4& t, const Vec4& other) {
    Candidate c{from - t, t};
    c.d[3] = dot3(normalized(other - t), -t);
    return c;
  };
  Candidate c[4] = {make(p, tp1, q), make(p, tp2, q), make(q, tq1, p), make(q, tq2, p)};
  auto order = [&](int i) {
    if (c[i].d[3] > c[i + 1].d[3]) std::swap(c[i], c[i + 1]);
  };
  order(2), order(1), order(0);
  order(2), order(1);
  Vec4 hit[2];
  for (int i = 0; i < 2; ++i) {
    const float dd = dot3(c[i].d, c[i].d);
    hit[i] = dd == 0.0f ? c[i].p : c[i].p + c[i].d * (dot3(c[i].d, target - c[i].p) / dd);
  }
  h = length(target - hit[1]) < length(target - hit[0]) ? hit[1] : hit[0];
  return true;
}

// The owner's radial target on the wall, scaled by K5; an owner on the axis
// takes its direction from K6 * mid_source. False when that direction is zero.
bool CylinderKernel::radial_target(const Vec4& mid_source, Vec4& j) const {
  const float lc = length(ch_);
  if (lc != k1) {
    j = (ch_ * k5) * (k0 / lc);
    return true;
  }
  const Vec4 mid = mid_source * k6;
  const float lm = length(mid);
  if (lm == 0.0f) return false;
  j = (mid * k5) * (k0 / lm);
  return true;
}

// The point of the line from e towards tc at the owner's height.
bool CylinderKernel::band_point(const Vec4& e, const Vec4& tc, float& s, Vec4& g) const {
  if (!height_ratio(c_[1] - e[1], tc[1] - e[1], s)) return false;
  g = e + (tc - e) * s;
  return true;
}

// The points of the lines e1-tc and e2-tc at the owner's height, and the
// point of the segment between them nearest to `from`.
bool CylinderKernel::edge_slide(const Vec4& e1, const Vec4& e2, const Vec4& tc, const Vec4& from,
                                Vec4& out) const {
  float s1, s2;
  Vec4 g1, g2;
  if (!band_point(e1, tc, s1, g1) || !band_point(e2, tc, s2, g2)) return false;
  const Vec4 g = g2 - g1;
  const float gg = dot3(g, g);
  out = gg == 0.0f ? g1 : g1 + g * clamp01(dot3(g, from - g1) / gg);
  return true;
}

void CylinderKernel::write_back(const Vec4& c) {
  const Vec4 out = transform(frame_address_ + offsetof(CylinderFrame, outerFromLocal), c);
  store_locked(base_, owner_, out);
}

void CylinderKernel::run(uint32_t frame, uint32_t owner, uint32_t end_a, uint32_t end_b) {
  frame_address_ = frame;
  owner_ = owner;
  const uint32_t local = frame + offsetof(CylinderFrame, localFromOuter);
  a_ = transform(local, load_vec(base_, end_a));
  b_ = transform(local, load_vec(base_, end_b));
  c_ = transform(local, load_vec(base_, owner + offsetof(DeformPoint, position)));
  ah_ = level(a_), bh_ = level(b_), ch_ = level(c_);
  x0_ = crossing(ah_, bh_);
  if (std::fabs(c_[1]) > k0) {
    first_case();
  } else {
    second_case();
  }
}

// ---- Owner above the top or below the bottom of the slab ----

void CylinderKernel::first_case() {
  if (spans(c_[1], a_[1]) || spans(c_[1], b_[1]) || spans(a_[1], b_[1])) return;

  // Clip an end outside the slab to the clipping height when the other is inside.
  const bool a_in = std::fabs(a_[1]) < k0, b_in = std::fabs(b_[1]) < k0;
  bool x = x0_;
  if (!(a_in && b_in)) {
    if (a_in != b_in) {
      const Vec4& in = a_in ? a_ : b_;
      Vec4& out = a_in ? b_ : a_;
      const bool above = out[1] > k1;
      float h = guest::load_f32(base_, above ? kK3 : kK4);
      if (h == in[1]) h = guest::load_f32(base_, above ? kK3b : kK4b);
      float t;
      if (!height_ratio(h - in[1], out[1] - in[1], t)) return;
      out = in + (out - in) * t;
    }
    ah_ = level(a_), bh_ = level(b_);
    x = crossing(ah_, bh_);
  }

  if (x) {
    // Push the owner sideways out of the band between the axis and the line AB.
    const Vec4 d = bh_ - ah_;
    const float dd = dot3(d, d);
    const Vec4 z = dd == 0.0f ? ah_ : ah_ + d * (dot3(d, -ah_) / dd);
    const Vec4 n = normalized(z);
    const float rho = dot3(z, n);
    const float dist = dot3(n, c_) - rho;
    if (dist < k1) write_back(c_ - (n * dist) * k5);
    return;
  }

  // The segment passes beside the disc: the owner lies beyond a cap.
  float yc;
  if (c_[1] > k0) {
    yc = k0;
  } else if (c_[1] < k2) {
    yc = k2;
  } else {
    return;
  }
  const Vec4 p0{k1, yc, k1, k1};
  Vec4 e{}, w{}, cn{};
  Vec4 t1{}, t2{}, xp{};
  const Rim rim = rim_pair(p0, t1, t2, xp);
  if (rim == Rim::kStop) return;
  const bool through_cap = rim == Rim::kThroughCap;

  // Where the line from `from` through the owner meets the cap plane.
  auto cap_crossing = [&](const Vec4& from, Vec4& out) {
    float r;
    if (!height_ratio(k0, c_[1] - from[1], r)) return false;
    out = from + (c_ - from) * ((yc - from[1]) * r);
    return true;
  };

  if (through_cap) {
    e = std::fabs(a_[1]) >= std::fabs(b_[1]) ? a_ : b_;
    if (!cap_crossing(e, w)) return;
    const Vec4 u = normalized(level(w));
    const Vec4 rim_point{u[0], yc, u[2], u[3]};
    float r;
    if (!height_ratio(k0, yc - e[1], r)) return;
    cn = e + (rim_point - e) * ((c_[1] - e[1]) * r);
  } else {
    const Vec4 np = cross3(b_ - p0, a_ - p0);
    const float sc = -dot3(c_ - p0, np);
    const float st = -dot3(t2 - p0, np);
    const Vec4 tc = st * sc > k1 ? t2 : t1;
    Vec4 na = cross3(tc - a_, p0 - a_);
    if (dot3(na, b_ - a_) < k1) na = na * k2;
    Vec4 nb = cross3(tc - b_, p0 - b_);
    if (dot3(nb, a_ - b_) < k1) nb = nb * k2;
    const bool sa = dot3(c_ - a_, na) > k1;
    const bool sb = dot3(c_ - b_, nb) > k1;
    if (sa && sb) {
      e = a_, w = c_, cn = c_;
    } else if (sa || sb) {
      // Cone from e over the cap disc.
      e = sa ? a_ : b_;
      float s;
      if (!height_ratio(c_[1] - e[1], yc - e[1], s)) return;
      const Vec4 z = e + (p0 - e) * s;
      if (!cap_crossing(e, w)) return;
      cn = length(c_ - z) < s ? z + (normalized(c_ - z) * s) * k5 : c_;
    } else {
      // Plane through the owner, the rim point and the cap centre.
      const Vec4 n = normalized(cross3(tc - c_, p0 - c_));
      e = line_plane(n, c_, b_ - a_, a_);
      if (!cap_crossing(e, w)) return;
      if (!edge_slide(a_, b_, tc, c_, cn)) return;
    }
  }

  if (rim_check_passes(w)) {
    write_back(cn);
    return;
  }
  // Wrap the owner around the rim along the tangents from the end points.
  const Vec4 wh = level(w);
  Vec4 h;
  if (!wrap(ah_, bh_, wh, h)) return;
  h[1] = yc;
  float q;
  if (!height_ratio(c_[1] - e[1], yc - e[1], q)) return;
  write_back(e + (h - e) * q);
}

// Both ends lie on the outer side of the line through the rim point in w's
// horizontal direction.
bool CylinderKernel::rim_check_passes(const Vec4& w) const {
  const Vec4 wh = level(w);
  const Vec4 r = wh * (k5 * (k0 / length(wh)));
  return !(dot3(ah_ - r, -r) > k1) && !(dot3(bh_ - r, -r) > k1);
}

// ---- Owner within the slab ----

void CylinderKernel::second_case() {
  const bool level_end = std::fabs(a_[1]) == k1 || std::fabs(b_[1]) == k1;
  const bool span_top = opposite_top(a_[1], b_[1]);
  const bool span_bottom = opposite_bottom(a_[1], b_[1]);
  if (level_end && !(span_top && span_bottom) && x0_) {
    if (span_top || span_bottom) {
      one_crossing();
    } else {
      both_beyond();
    }
    return;
  }
  general_path();
}

// Both end points beyond the same cap plane.
void CylinderKernel::both_beyond() {
  float yc;
  if (a_[1] > k0 && b_[1] > k0) {
    yc = k0;
  } else if (a_[1] < k2 && b_[1] < k2) {
    yc = k2;
  } else {
    return;
  }
  const Vec4 p0{k1, yc, k1, k1};
  Vec4 t1{}, t2{}, x{};
  const Rim rim = rim_pair(p0, t1, t2, x);
  if (rim == Rim::kStop) return;
  if (rim == Rim::kThroughCap) {
    const Vec4 xh = level(x);
    // The line meets the cap plane within the rim: project the owner onto
    // the line where the plane through x across the segment meets the
    // owner's plane parallel to the cap.
    const Vec4 n = normalized(cross3(cross3(p0, xh), b_ - a_));
    const uint32_t dir = frame_.local(kLineDirection), point = frame_.local(kLinePoint);
    store_vec(base_, dir, {});
    store_vec(base_, point, {});
    ctx_.r3 = dir;
    ctx_.r4 = point;
    engine::set_vreg(ctx_, 1, n);
    engine::set_vreg(ctx_, 2, x);
    engine::set_vreg(ctx_, 3, p0);
    engine::set_vreg(ctx_, 4, c_);
    sub_8249A310(ctx_, base_);
    const Vec4 l = load_vec(base_, dir), q = load_vec(base_, point);
    const float ll = dot3(l, l);
    // Parallel planes have no line (and no finite point): nothing to do.
    if (ll == 0.0f) return;
    write_back(q + l * (dot3(l, c_ - q) / ll));
    return;
  }

  Vec4 na = cross3(t1 - a_, t2 - a_);
  if (dot3(na, b_ - a_) < k1) na = na * k2;
  Vec4 nb = cross3(t1 - b_, t2 - b_);
  if (dot3(nb, a_ - b_) < k1) nb = nb * k2;
  const bool sa = !(dot3(c_ - a_, na) < k1);
  const bool sb = !(dot3(c_ - b_, nb) < k1);
  if (sa && sb) return;
  if (sa || sb) {
    const Vec4& e = sa ? a_ : b_;
    float s;
    if (!height_ratio(c_[1] - e[1], yc - e[1], s)) return;
    const Vec4 z = e + (p0 - e) * s;
    if (length(c_ - z) < s) write_back(z + (normalized(c_ - z) * s) * k5);
    return;
  }
  const Vec4 m = cross3(a_ - p0, b_ - p0);
  const Vec4 tc = (dot3(t1 - p0, m) < k1) == (dot3(c_ - p0, m) < k1) ? t1 : t2;
  Vec4 cn;
  if (edge_slide(a_, b_, tc, c_, cn)) write_back(cn);
}

// The segment crosses exactly one cap plane.
void CylinderKernel::one_crossing() {
  const float yc = opposite_top(a_[1], b_[1]) ? k0 : k2;
  const Vec4 p0{k1, yc, k1, k1};
  float s;
  if (!height_ratio(yc - a_[1], b_[1] - a_[1], s)) return;
  const Vec4 x = a_ + (b_ - a_) * s;
  const bool a_in = !(std::fabs(a_[1]) > k0);
  const Vec4& pin = a_in ? a_ : b_;
  const Vec4& pout = a_in ? b_ : a_;
  const Vec4 xh = level(x);
  if (!(dot3(xh, xh) > k0)) return;
  Vec4 j;
  if (!radial_target(x + pin, j)) return;
  const bool inside = dot3(pin - j, -j) > k1 || dot3(x - j, -j) > k1;
  Vec4 cn = c_;
  if (!inside) {
    cn = {j[0], c_[1], j[2], c_[3]};
  } else {
    Vec4 h;
    if (wrap(pin, x, ch_, h)) {
      cn = {guest::fma(k7, h[0] - c_[0], h[0]), c_[1], guest::fma(k7, h[2] - c_[2], h[2]), c_[3]};
    }
  }
  one_crossing_check(cn, x, pin, pout, yc, p0);
}

// The candidate of the one-crossing branch checked against the crossed cap's
// rim: beyond the plane through the outside end and the rim pair it slides
// along the band between the two ends' lines to the rim point; otherwise it
// is pushed out of the cone from the outside end over the cap disc.
void CylinderKernel::one_crossing_check(Vec4 cn, const Vec4& x, const Vec4& pin, const Vec4& pout,
                                        float yc, const Vec4& p0) {
  Vec4 t2;
  const Vec4 t1 = rim_pair_from(x, p0, t2);
  Vec4 n1 = cross3(t1 - pout, t2 - pout);
  if (dot3(x - pout, n1) < k1) n1 = n1 * k2;
  if (dot3(cn - pout, n1) < k1) {
    const Vec4 n2 = cross3(pout - p0, pin - p0);
    const Vec4 tc = (dot3(t1 - p0, n2) < k1) == (dot3(cn - p0, n2) < k1) ? t1 : t2;
    Vec4 n3 = cross3(tc - pout, tc - pin);
    if (dot3(p0 - pout, n3) < k1) n3 = n3 * k2;
    if (dot3(cn - pout, n3) < k1) {
      if (!edge_slide(pout, pin, tc, cn, cn)) return;
    }
  } else {
    float s;
    if (!height_ratio(c_[1] - pout[1], yc - pout[1], s)) return;
    const Vec4 z = pout + (p0 - pout) * s;
    if (length(cn - z) < s) cn = z + (normalized(cn - z) * s) * k5;
  }
  write_back(cn);
}

// Every other owner within the slab: out to the wall, around it along the
// tangents from the end points, or out of the band of a crossing segment.
void CylinderKernel::general_path() {
  const Vec4 d = bh_ - ah_;
  const float dd = dot3(d, d);
  const Vec4 z = dd == 0.0f ? ah_ : ah_ + d * clamp01(dot3(d, -ah_) / dd);
  if (length(z) > k0) {
    Vec4 j;
    if (!radial_target(ah_ + bh_, j)) return;
    const bool inside = dot3(ah_ - j, -j) > k1 || dot3(bh_ - j, -j) > k1;
    if (!inside) {
      write_back({j[0], c_[1], j[2], c_[3]});
      return;
    }
    Vec4 h;
    if (!wrap(ah_, bh_, ch_, h)) return;
    write_back(
        {guest::fma(k7, h[0] - c_[0], h[0]), c_[1], guest::fma(k7, h[2] - c_[2], h[2]), c_[3]});
    return;
  }
  const Vec4 m = normalized(z) * k5;
  if (!(dot3(m, ch_ - m) < k1)) return;
  const Vec4 u{k1, k0, k1, 0.0f};
  const Vec4 t = cross3(u, m);
  const float tt = dot3(t, t);
  const Vec4 p = tt == 0.0f ? m : m + t * (dot3(t, ch_ - m) / tt);
  write_back({p[0], c_[1], p[2], c_[3]});
}

}  // namespace
}  // namespace velra::game::soft_body

// ---- Cylinder kernel: r3 = CylinderFrame, r4 = the owner DeformPoint (the
// triangle's pointC), r5 and r6 = the DeformPoints of the opposite edge's
// ends. Moves the owner out of the cylinder, relative to that edge, with at
// most one masked store of its position; no result. A quotient by a zero
// height difference leaves the position as it was.
PPC_FUNC_IMPL(__imp__sub_8249B750) {
  const uint32_t frame = guest::r32(ctx.r3), owner = guest::r32(ctx.r4);
  const uint32_t end_a = guest::r32(ctx.r5), end_b = guest::r32(ctx.r6);
  velra::game::soft_body::CylinderKernel kernel(ctx, base);
  kernel.run(frame, owner, end_a, end_b);
}
