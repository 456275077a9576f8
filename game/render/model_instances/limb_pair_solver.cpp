// Limb pair collider solver: once per solver pass it keeps the closed point
// rings of a simulation block outside the two limb capsules of a limb pair.
// Each limb gets a scaled frame (x from root to end, y toward the middle
// point, z across the limb plane). In those frames every ring is first
// widened across the limb plane, then pushed: where the ring crosses the limb
// plane on the outer side of the bend it is lifted onto the capsule's upper
// surface, on the inner side lowered onto its lower surface; the two entries
// of the crossed edge carry the push and the others follow, scaled by an
// influence that falls off with their distance (in entries) from the anchors.
#include <bit>
#include <cmath>
#include <cstddef>

#include "render/model_instances/limb_colliders.h"
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

using namespace velra::game::model_instances;
using namespace velra::game::model_slots;
using engine::Mat4;
using guest::r32;

namespace {

// DeformUnit word read here: its RingSet.
constexpr uint32_t kBlockRingSet = 52;

// Floats of the game image.
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kNil = 0x823E9434;
constexpr uint32_t kMid = 0x820BD90C;
constexpr uint32_t kRingLo = 0x823EC08C;   // a widened ring reaches down to at least this z
constexpr uint32_t kRingHi = 0x82241CC4;   // and up to at least this z
constexpr uint32_t kZNudge = 0x823EB93C;   // replaces a local z of kNil in the crossing search
constexpr uint32_t kClampLo = 0x823EB800;  // double: a weight below 0
constexpr uint32_t kClampHi = 0x823EB870;  // double: a weight reaching kUnit

// The solver's frame: the capsule record it hands to the surface query and
// the inverse's result and determinant (the low bytes stay the argument
// area of the calls).
constexpr uint32_t kFrameSize = 0x180;
constexpr uint32_t kCapsule = 0x100;
constexpr uint32_t kInverse = 0xA0;
constexpr uint32_t kDeterminant = 0xE0;
static_assert(kCapsule + sizeof(LimbCapsuleRecord) <= kFrameSize);

struct Constants {
  float unit, nil, mid;
  double clamp_lo, clamp_hi;
};

// One limb in its frame: F, its inverse G and the local root, middle, end.
struct LimbFrame {
  Mat4 f, g;
  Vec4 a, b, c;
};

Vec4 through(const Mat4& m, const Vec4& p) { return through_matrix(m, p[0], p[1], p[2]); }

// A direction through the first three rows: (z * M2 + y * M1) + x * M0.
Vec4 direction_through(const Mat4& m, const Vec4& d) {
  return madd(engine::row(m, 0), d[0],
              madd(engine::row(m, 1), d[1], scale(engine::row(m, 2), d[2])));
}

Mat4 rows(const Vec4& x, const Vec4& y, const Vec4& z, const Vec4& o, float nil, float unit) {
  return Mat4{{{x[0], x[1], x[2], nil},
               {y[0], y[1], y[2], nil},
               {z[0], z[1], z[2], nil},
               {o[0], o[1], o[2], unit}}};
}

// The frame of limb i, or false when a segment has no length or the frame
// cannot be inverted (its root and end coincide once equalised, or a radius
// is 0): the caller then leaves everything as it is.
bool limb_frame(PPCContext& ctx, uint8_t* base, const guest::Frame& frame,
                const LimbPairCollider& node, const GuestVec4* points, const Constants& k,
                LimbFrame& out) {
  const Vec4 a = engine::get(points[kLimbRoot]), b = engine::get(points[kLimbMiddle]);
  const Vec4 c = engine::get(points[kLimbEnd]), h = engine::get(points[kLimbHint]);
  const float la = length3(sub(b, a)), lc = length3(sub(b, c));
  if (la == k.nil || lc == k.nil) return false;
  // Equal segments: the shorter side is stretched to the longer one.
  Vec4 ae = a, ce = c;
  if (lc > la) ae = madd(sub(a, b), lc / la, b);
  if (lc < la) ce = madd(sub(c, b), la / lc, b);
  const Vec4 m = scale(add(ae, ce), k.mid);
  const float r_in = node.in_radius, r_cross = node.cross_radius;
  const Vec4 x = scale(normalize3(sub(ce, ae)), r_in);
  const Vec4 q = sub(b, m);
  Vec4 y, z;
  if (dot3(q, q) != k.nil) {
    y = scale(normalize3(q), r_in);
    z = scale(normalize3(cross3(x, y)), r_cross);
  } else {
    // A straight limb: the plane comes from the bend hint.
    z = scale(normalize3(cross3(x, h)), r_cross);
    y = scale(normalize3(cross3(z, x)), r_in);
  }
  out.f = rows(x, y, z, m, k.nil, k.unit);
  engine::pass_matrix(ctx, base, out.f, 2);
  ctx.r3 = frame.local(kInverse);
  ctx.r4 = frame.local(kDeterminant);
  sub_8241E808(ctx, base);
  const float det = guest::load_f32(base, frame.local(kDeterminant));
  if (det == 0.0f || !std::isfinite(det)) return false;
  out.g = engine::load_mat4(base, frame.local(kInverse));
  out.a = through(out.g, ae);
  out.c = through(out.g, ce);
  out.b = through(out.g, b);
  return true;
}

uint32_t vectors_of(uint8_t* base, uint32_t entries, int32_t k) {
  const uint32_t point = guest::at<RingEntry>(base, entries + 12 * static_cast<uint32_t>(k)).point;
  return guest::at<SimPoint>(base, point).vectors;
}

Vec4 position(uint8_t* base, uint32_t entries, int32_t k) {
  return engine::get(guest::at<SimPointVectors>(base, vectors_of(base, entries, k)).position);
}

// A new position written through the point's mask: set mask bits keep their
// old bits.
void write_position(uint8_t* base, uint32_t entries, int32_t k, const Vec4& v) {
  const uint32_t at = vectors_of(base, entries, k);
  for (uint32_t l = 0; l < 4; ++l) {
    const uint32_t mask = guest::load_u32(base, at + offsetof(SimPointVectors, mask) + 4 * l);
    const uint32_t old_bits = guest::load_u32(base, at + 4 * l);
    guest::store_u32(base, at + 4 * l, (old_bits & mask) | (std::bit_cast<uint32_t>(v[l]) & ~mask));
  }
}

// Widening of one ring in one limb's frame: its local z range is stretched
// to cover at least [kRingLo, kRingHi]; x and y stay.
void widen_ring(uint8_t* base, const PointRing& ring, const LimbFrame& limb, const Constants& k) {
  const uint32_t entries = ring.entries;
  const int32_t n = ring.count;
  Vec4 lo = splat(0.0f), hi = splat(0.0f);
  for (int32_t e = 0; e < n; ++e) {
    const Vec4 p = through(limb.g, position(base, entries, e));
    for (int l = 0; l < 4; ++l) {
      lo[l] = e == 0 ? p[l] : std::fmin(lo[l], p[l]);
      hi[l] = e == 0 ? p[l] : std::fmax(hi[l], p[l]);
    }
  }
  if (hi[2] == lo[2]) return;
  const float lo_z = std::fmin(lo[2], image_float(base, kRingLo));
  const float hi_z = std::fmax(hi[2], image_float(base, kRingHi));
  const float ctr = flush(k.mid * flush(lo[2] + hi[2])), ext = flush(hi[2] - lo[2]);
  const float ctr_w = flush(k.mid * flush(lo_z + hi_z)), ext_w = flush(hi_z - lo_z);
  const float centre[3] = {k.nil, k.nil, ctr}, extent[3] = {k.unit, k.unit, ext};
  const float centre_w[3] = {k.nil, k.nil, ctr_w}, extent_w[3] = {k.unit, k.unit, ext_w};
  for (int32_t e = 0; e < n; ++e) {
    Vec4 p = through(limb.g, position(base, entries, e));
    for (int l = 0; l < 3; ++l) {
      const float u = flush(flush(p[l] - centre[l]) * flush(1.0f / extent[l]));
      p[l] = flush(guest::fma(u, extent_w[l], centre_w[l]));
    }
    write_position(base, entries, e, through(limb.f, p));
  }
}

// The crossing of a ring with the limb plane (local z = kNil) that a push
// acts on: the outer search takes the highest crossing of the edges the
// ring direction accepts, the inner one the lowest of the other edges.
struct Crossing {
  bool found = false;
  int32_t k = 0, m = 0;
  float t = 0.0f;
  Vec4 point{};
};

Crossing find_crossing(uint8_t* base, const LimbPairCollider& node, const PointRing& ring,
                       const LimbFrame& limb, bool outer, const Constants& k) {
  const uint32_t entries = ring.entries;
  const int32_t n = ring.count;
  const float nudge = image_float(base, kZNudge), direction = node.ring_direction;
  auto local = [&](int32_t e) {
    Vec4 p = through(limb.g, position(base, entries, e));
    if (p[2] == k.nil) p[2] = nudge;
    return p;
  };
  Crossing best;
  float best_y = 0.0f;
  Vec4 pk = local(0);
  for (int32_t e = 0; e < n; ++e) {
    const int32_t m = (e + 1) % n;
    const Vec4 pm = local(m);
    if (pm[2] * pk[2] < k.nil) {
      const float dz = pm[2] - pk[2];
      const float u = direction * dz;
      if (outer ? !(u > k.nil) : !(-u > k.nil)) {
        const float t = -pk[2] / dz;
        const float y = madd(sub(pm, pk), t, pk)[1];
        if (!best.found || (outer ? y > best_y : y < best_y)) {
          best.found = true;
          best.k = e;
          best.m = m;
          best_y = y;
        }
      }
    }
    pk = pm;
  }
  if (!best.found) return best;
  const Vec4 a = through(limb.g, position(base, entries, best.k));
  const Vec4 b = through(limb.g, position(base, entries, best.m));
  best.t = -a[2] / (b[2] - a[2]);
  best.point = madd(sub(b, a), best.t, a);
  return best;
}

void fill_capsule(uint8_t* base, uint32_t address, const LimbFrame& limb) {
  auto& rec = guest::at<LimbCapsuleRecord>(base, address);
  engine::put(rec.a, limb.a);
  engine::put(rec.b, limb.b);
  engine::put(rec.c, limb.c);
  const float by = limb.b[1], ax = limb.a[0], cx = limb.c[0];
  const float len_ab = std::sqrt(guest::fma(by, by, ax * ax));
  const float len_cb = std::sqrt(guest::fma(by, by, cx * cx));
  rec.len_ab = len_ab;
  rec.sin_a = by / len_ab;
  rec.sec_a = len_ab / std::fabs(ax);
  rec.len_cb = len_cb;
  rec.sin_c = by / len_cb;
  rec.sec_c = len_cb / std::fabs(cx);
}

// One push pass over a ring: for limb 0, then 1, the crossing of the pass's
// side is compared with the capsule surface; a crossing inside the capsule
// makes the two entries of its edge anchors that carry the push.
void push_anchors(PPCContext& ctx, uint8_t* base, const guest::Frame& frame,
                  const LimbPairCollider& node, const PointRing& ring, const LimbFrame* limbs,
                  bool outer, const Constants& k) {
  for (int i = 0; i < 2; ++i) {
    const Crossing x = find_crossing(base, node, ring, limbs[i], outer, k);
    if (!x.found) continue;
    fill_capsule(base, frame.local(kCapsule), limbs[i]);
    ctx.r3 = frame.local(kCapsule);
    ctx.r4 = outer ? 1 : 0;
    engine::set_vreg(ctx, 1, x.point);
    sub_824ADE00(ctx, base);
    const float h = static_cast<float>(ctx.f1), y = x.point[1];
    if (outer ? !(y < h) : !(y > h)) continue;
    const Vec4 d = direction_through(limbs[i].f, {k.nil, flush(h - y), k.nil, k.nil});
    const float weights[2] = {k.unit - x.t, x.t};
    const int32_t anchors[2] = {x.k, x.m};
    for (int a = 0; a < 2; ++a) {
      auto& s = guest::at<RingScratch>(base, node.scratch + 32 * static_cast<uint32_t>(anchors[a]));
      engine::put(s.displacement, d);
      s.limb = i;
      s.weight = weights[a];
    }
  }
}

// A ramp or interpolation weight kept within the clamp values.
double clamp_weight(float r, const Constants& k) {
  double g = r >= 0.0f ? static_cast<double>(r) : k.clamp_lo;
  if (g - k.unit >= 0.0) g = k.clamp_hi;
  return g;
}

// Influence of every entry: a ramp that starts at each anchor slightly above
// kUnit and falls by 1 / half per entry, walked forward and backward twice
// round the ring; each entry keeps the largest share of the push it sees,
// never less than the floor influence.
void spread_influence(uint8_t* base, const LimbPairCollider& node, int32_t n, const Constants& k) {
  const int32_t half = (n + 1) / 2;
  const float drop = k.unit / static_cast<float>(half);
  const float floor = node.floor_influence;
  const float rest = k.unit - floor;
  for (int walk = 0; walk < 2; ++walk) {
    float r = k.nil;
    for (int32_t s = 0; s < 2 * n; ++s) {
      const int32_t j = walk == 0 ? s % n : n - 1 - s % n;
      auto& e = guest::at<RingScratch>(base, node.scratch + 32 * static_cast<uint32_t>(j));
      r = r - drop;
      if (e.limb >= 0)
        r = static_cast<float>(guest::fma(double{e.weight}, double{drop}, double{k.unit}));
      const double g = clamp_weight(r, k);
      const float candidate = static_cast<float>(guest::fma(double{rest}, g, double{floor}));
      if (!(static_cast<float>(e.influence - candidate) >= 0.0f)) e.influence = candidate;
    }
  }
}

// Displacements of the entries between two anchors (walking the ring twice,
// so the stretch after the last anchor reaches round to the first): linear
// between the two anchors' pushes, scaled by the entry's influence.
void interpolate(uint8_t* base, const LimbPairCollider& node, int32_t n, const Constants& k) {
  auto scratch = [&](int32_t j) -> RingScratch& {
    return guest::at<RingScratch>(base, node.scratch + 32 * static_cast<uint32_t>(j % n));
  };
  int32_t prev = 0, prev_limb = -1;
  for (int32_t s = 0; s < 2 * n; ++s) {
    const RingScratch& anchor = scratch(s);
    if (anchor.limb < 0) continue;
    if (prev_limb >= 0) {
      const Vec4 from = engine::get(scratch(prev).displacement);
      const Vec4 to = engine::get(anchor.displacement);
      for (int32_t idx = prev + 1; idx < s; ++idx) {
        const float w = static_cast<float>(
            clamp_weight(static_cast<float>(idx - prev) / static_cast<float>(s - prev), k));
        RingScratch& e = scratch(idx);
        engine::put(e.displacement, scale(madd(to, w, scale(from, k.unit - w)), e.influence));
      }
    }
    prev_limb = anchor.limb;
    prev = s;
  }
}

void push_ring(PPCContext& ctx, uint8_t* base, const guest::Frame& frame,
               const LimbPairCollider& node, const PointRing& ring, const LimbFrame* limbs,
               const Constants& k) {
  const int32_t n = ring.count;
  for (int32_t j = 0; j < n; ++j) {
    const uint32_t at = node.scratch + 32 * static_cast<uint32_t>(j);
    guest::fill_guest(base, at, 0, sizeof(RingScratch));
    guest::at<RingScratch>(base, at).limb = -1;
  }
  if (n <= 0) return;
  for (const bool outer : {true, false}) {
    push_anchors(ctx, base, frame, node, ring, limbs, outer, k);
    spread_influence(base, node, n, k);
    interpolate(base, node, n, k);
  }
  for (int32_t j = 0; j < n; ++j) {
    const auto& s = guest::at<RingScratch>(base, node.scratch + 32 * static_cast<uint32_t>(j));
    write_position(base, ring.entries, j,
                   add(position(base, ring.entries, j), engine::get(s.displacement)));
  }
}

}  // namespace

// Limb pair solver pass: r3 = LimbPairCollider (owner word set, points
// posed). Nothing happens without an owner, a RingSet, rings or their array,
// when a segment of either limb has no length, when the averaged middle
// point of the two limbs coincides with their averaged root or end, or when a
// limb's frame cannot be inverted. Otherwise every closed ring is widened in
// limb 0's and then limb 1's frame, and then ring by ring pushed out of both
// capsules; the points move through their write masks and the node's
// scratch array (which must hold an entry per ring entry) is rewritten.
PPC_FUNC_IMPL(__imp__sub_824ABBE8) {
  const auto& node = guest::at<LimbPairCollider>(base, r32(ctx.r3));
  const uint32_t owner = node.head.owner;
  if (owner == 0) return;
  const uint32_t set_address = guest::load_u32(base, owner + kBlockRingSet);
  if (set_address == 0) return;
  const auto& set = guest::at<RingSet>(base, set_address);
  const int32_t ring_count = set.count;
  const uint32_t rings = set.rings;
  if (ring_count == 0 || rings == 0) return;

  const Constants k{image_float(base, kUnit), image_float(base, kNil), image_float(base, kMid),
                    guest::load_f64(base, kClampLo), guest::load_f64(base, kClampHi)};
  guest::Frame frame(ctx, base, kFrameSize);
  const auto& points = guest::at<LimbPairPoints>(base, node.points);
  LimbFrame limbs[2];
  for (int i = 0; i < 2; ++i)
    if (!limb_frame(ctx, base, frame, node, points.limbs[i], k, limbs[i])) return;

  auto mid = [&](int v) {
    return scale(add(engine::get(points.limbs[0][v]), engine::get(points.limbs[1][v])), k.mid);
  };
  const Vec4 am = mid(kLimbRoot), bm = mid(kLimbMiddle), cm = mid(kLimbEnd);
  if (length3(sub(bm, am)) == k.nil || length3(sub(bm, cm)) == k.nil) return;

  auto ring_at = [&](int32_t r) -> const PointRing& {
    return guest::at<PointRing>(base, rings + 24 * static_cast<uint32_t>(r));
  };
  for (const LimbFrame& limb : limbs)
    for (int32_t r = 0; r < ring_count; ++r)
      if (ring_at(r).kind == kClosedRingKind) widen_ring(base, ring_at(r), limb, k);
  for (int32_t r = 0; r < ring_count; ++r)
    if (ring_at(r).kind == kClosedRingKind) push_ring(ctx, base, frame, node, ring_at(r), limbs, k);
}
