// Distance solving of a unit's chains (DeformLink): the relaxation pass over
// all neighbouring pairs, the per-kind second stage (forward clamp, the
// two-anchor solve between fixed ends, or a second relaxation in reversed
// phase order) and the one-directional clamp walk the modifier kernels use.
// Constraints only pull: a pair is corrected only when its points lie farther
// apart than the constraint's length. Every position write keeps the lanes
// the point's lock mask holds.
#include <cmath>
#include <cstddef>

#include "guest.h"
#include "scene/soft_body/link_view.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body/soft_body.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;

namespace {

constexpr uint32_t kK2 = 0x820BD90C;

constexpr uint32_t kEntries = offsetof(DeformLink, entries);
constexpr uint32_t kNext = offsetof(DeformLinkEntry, nextConstraint);
constexpr uint32_t kPrev = offsetof(DeformLinkEntry, prevConstraint);

// One link as the solvers see it: the link's entries (LinkView) with their
// constraints and the length scale.
struct Chain : LinkView {
  float scale;

  uint32_t kind() const { return guest::load_u32(base, link); }
  uint32_t entry(int32_t i) const {
    return guest::load_u32(base, link + kEntries) +
           sizeof(DeformLinkEntry) * static_cast<uint32_t>(i);
  }
  uint32_t point_of(uint32_t node) const {
    return guest::load_u32(base, node + offsetof(DeformNode, point));
  }
  Vec4 position_of(uint32_t node) const { return load_vec(base, point_of(node)); }
  void move(uint32_t point, const Vec4& value) const { store_locked(base, point, value); }
  // The constraint of entry i's node named by the entry's word at `which`.
  uint32_t constraint(int32_t i, uint32_t which) const {
    const uint32_t index = guest::load_u32(base, entry(i) + which);
    return guest::load_u32(base, node(i) + offsetof(DeformNode, constraints)) + 16 * index;
  }
  float length(uint32_t constraint) const {
    return flush(guest::load_f32(base, constraint + offsetof(DeformConstraint, maxDistance)) *
                 scale);
  }
  uint32_t other(uint32_t constraint) const { return guest::load_u32(base, constraint); }
  float constant(uint32_t address) const { return guest::load_f32(base, address); }
};

float single_sqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }

// P(j) <- P(i) + L dir(P(j) - P(i)) when the two lie farther apart than L:
// the follow-the-leader step of the forward clamp and the clamp walk.
void clamp_follow(const Chain& c, int32_t i, int32_t j, uint32_t which) {
  const float length = c.length(c.constraint(i, which));
  const Vec4 from = c.position(i);
  const Vec4 d = sub(c.position(j), from);
  const float d2 = dot3(d, d);
  if (!(d2 > flush(length * length))) return;
  c.move(c.point(j), add(from, scale(normalized(d), length)));
}

bool fixed_entry(uint32_t kind, int32_t i, int32_t n) {
  if (i == 0 && (kind == 1 || kind == 2 || kind == 5)) return true;
  return i == n - 1 && (kind == 2 || kind == 5);
}

// (sqrt(D2) / L) - K1 when the constraint at `which` of `from` is stretched
// towards entry `to`, else K0.
float over_stretch(const Chain& c, int32_t from, int32_t to, uint32_t which) {
  const float length = c.length(c.constraint(from, which));
  const Vec4 d = sub(c.position(to), c.position(from));
  const float d2 = dot3(d, d);
  if (!(d2 > flush(length * length))) return c.constant(kZero);
  return flush(flush(single_sqrt(d2) / length) - c.constant(kOne));
}

void relax_pair(const Chain& c, int32_t s, int32_t n) {
  const uint32_t kind = c.kind();
  const bool fixed_a = fixed_entry(kind, s, n), fixed_b = fixed_entry(kind, s + 1, n);
  if (fixed_a && fixed_b) return;
  const float length = c.length(c.constraint(s, kNext));
  const Vec4 d = sub(c.position(s + 1), c.position(s));
  const float d2 = dot3(d, d);
  if (!(d2 > flush(length * length))) return;
  const float k0 = c.constant(kZero), k1 = c.constant(kOne);
  float share;
  if (fixed_a) {
    share = k0;
  } else if (fixed_b) {
    share = k1;
  } else {
    float near = k0, far = k0;
    if (s > 0 || kind == 3) near = over_stretch(c, s, s == 0 ? n - 1 : s - 1, kPrev);
    if (s + 2 < n || kind == 3) far = over_stretch(c, s + 1, (s + 2) % n, kNext);
    const float sum = flush(near + far);
    share = sum == k0 ? c.constant(kK2) : flush(far / sum);
  }
  const float excess = flush(single_sqrt(d2) - length);
  const Vec4 dir = normalized(d);
  const uint32_t a = c.point(s), b = c.point(s + 1);
  c.move(a, add(load_vec(c.base, a), scale(dir, flush(share * excess))));
  c.move(b, sub(load_vec(c.base, b), scale(dir, flush(flush(k1 - share) * excess))));
}

// ---- Two-anchor solve ----

// P(B) <- P(A) + (len / |d|) d, B the constraint's other node, when d = P(B) -
// P(A) is longer than the constraint.
void clamp_along(const Chain& c, int32_t from, uint32_t constraint) {
  const float length = c.length(constraint);
  const uint32_t target = c.point_of(c.other(constraint));
  const Vec4 origin = c.position(from);
  const Vec4 d = sub(load_vec(c.base, target), origin);
  const float d2 = dot3(d, d);
  if (!(d2 > flush(length * length))) return;
  c.move(target, add(origin, scale(d, flush(length / single_sqrt(d2)))));
}

Vec4 midpoint(const Chain& c, const Vec4& a, const Vec4& b) {
  return scale(add(a, b), c.constant(kK2));
}

// Steps the pairs (i, j), (i - 1, j + 1), ... towards the axis from the
// anchors' midpoint `ma` along `v`, with a step that shrinks from h towards
// the anchors; a step that would turn a point away from its inner neighbour
// is not taken.
void straighten(const Chain& c, int32_t n, int32_t pairs, int32_t i, int32_t j, float h,
                const Vec4& ma, const Vec4& v) {
  const float k0 = c.constant(kZero);
  const float vv = dot3(v, v);
  for (int32_t k = 1; k < pairs; ++k) {
    Vec4 target = ma;
    if (vv != 0.0f) {
      const Vec4 middle = midpoint(c, c.position(i), c.position(j));
      float t = flush(dot3(v, sub(middle, ma)) * refined_reciprocal(vv));
      t = std::fmin(std::fmax(t, 0.0f), 1.0f);
      target = add(ma, scale(v, t));
    }
    const auto step_towards = [&](int32_t e, uint32_t which) {
      const Vec4 p = c.position(e);
      const Vec4 s = scale(normalized(sub(target, p)), h);
      const Vec4 inner = sub(c.position_of(c.other(c.constraint(e, which))), p);
      if (dot3(inner, s) < k0) return;
      c.move(c.point(e), add(p, s));
    };
    step_towards(i, kNext);
    step_towards(j, kPrev);
    h = flush(h * flush(static_cast<float>(pairs - k) / static_cast<float>(pairs - k + 1)));
    j = (j + 1) % n;
    i = i - 1 < 0 ? i - 1 + n : i - 1;
  }
}

void two_anchor_solve(const Chain& c, int32_t first, int32_t last) {
  const int32_t n = c.count();
  // The span count below walks from first to last around the chain: it ends
  // only for anchors inside a non-empty chain.
  if (n <= 0 || first < 0 || first >= n || last < 0 || last >= n) return;
  const int32_t span = (last - first + n - 1) % n + 1;
  if (span < 2) return;
  int32_t i = first, j = last, remainder = 2;
  if (span >= 3) {
    const int32_t sweeps = ((span - 3) >> 1) + 1;
    for (int32_t k = 0; k < sweeps; ++k) {
      clamp_along(c, i, c.constraint(i, kNext));
      clamp_along(c, j, c.constraint(j, kPrev));
      i = (i + 1) % n;
      j = j - 1 < 0 ? j - 1 + n : j - 1;
    }
    remainder = span - 2 * sweeps;
  }
  const float k2 = c.constant(kK2);
  const Vec4 ma = midpoint(c, c.position(first), c.position(last));
  const Vec4 mid = midpoint(c, c.position(i), c.position(j));
  const Vec4 v = sub(mid, ma);
  const uint32_t next = c.constraint(i, kNext);
  const float distance = length3(sub(c.position(j), c.position(i)));
  float h;
  if (remainder == 1) {
    const float length = c.length(next);
    if (distance <= length) return;
    h = flush(flush(distance - length) * k2);
  } else {
    const uint32_t prev = c.constraint(j, kPrev);
    const float total =
        guest::fma(guest::load_f32(c.base, next + offsetof(DeformConstraint, maxDistance)), c.scale,
                   c.length(prev));
    if (distance <= total) {
      clamp_along(c, i, next);
      clamp_along(c, j, prev);
      return;
    }
    h = flush(flush(distance - total) * k2);
    const uint32_t middle = c.point_of(c.other(next));
    Vec4 projection = mid;
    const float vv = dot3(v, v);
    if (vv != 0.0f) {
      const float t = flush(dot3(v, sub(load_vec(c.base, middle), mid)) * refined_reciprocal(vv));
      projection = add(mid, scale(v, t));
    }
    c.move(middle, scale(add(mid, projection), k2));
  }
  const int32_t pairs = span / 2;
  if (pairs >= 2) straighten(c, n, pairs, i, j, h, ma, v);
}

Chain chain_argument(const PPCContext& ctx, uint8_t* base) {
  return Chain{{base, r32(ctx.r3)}, static_cast<float>(ctx.f1)};
}

}  // namespace

// Relaxation pass over the pairs of a link: r3 = the DeformLink (kept), r5 = 0
// for the phase order 0, 2, 1, 3 and non-zero for 3, 1, 2, 0, f1 = the length
// scale. Each phase solves the pairs (s, s + 1) for s = start, start + 4, ...;
// a stretched pair moves both points along their line by shares of the
// excess: the fixed end none, a free point next to a fixed one all, two free
// points by how stretched their outer neighbours' constraints are.
PPC_FUNC_IMPL(__imp__sub_824988D0) {
  static constexpr int32_t kPhaseStarts[4] = {0, 2, 1, 3};
  const Chain c = chain_argument(ctx, base);
  const bool reversed = r32(ctx.r5) != 0;
  for (int k = 0; k < 4; ++k) {
    // Re-read per phase: a chain of fewer than two entries (or a negative
    // count) has no pair.
    const int32_t n = c.count();
    for (int32_t s = kPhaseStarts[reversed ? 3 - k : k]; s + 1 < n; s += 4) relax_pair(c, s, n);
  }
}

// Solves one link: r3 = the DeformLink, f1 = the length scale. The relaxation
// pass first, then by kind: 1 the forward clamp from the fixed entry 0, 2 and
// 5 the two-anchor solve between entries 0 and n - 1, 3 and 4 the relaxation
// again in reversed phase order; other kinds nothing more.
PPC_FUNC_IMPL(__imp__sub_82499900) {
  const uint32_t link = r32(ctx.r3);
  const double scale = ctx.f1;
  ctx.r5 = 0;
  sub_824988D0(ctx, base);
  const Chain c{{base, link}, static_cast<float>(scale)};
  const uint32_t kind = c.kind();
  if (kind == 2 || kind == 5) {
    ctx.r3 = link;
    ctx.r4 = 0;
    ctx.r5 = guest::sign_extend(c.count() - 1);
    ctx.f1 = scale;
    sub_82498EE0(ctx, base);
  } else if (kind == 3 || kind == 4) {
    ctx.r3 = link;
    ctx.r5 = 1;
    ctx.f1 = scale;
    sub_824988D0(ctx, base);
  } else if (kind == 1) {
    for (int32_t i = 0; i < c.count(); ++i) {
      if (i + 1 < c.count()) clamp_follow(c, i, i + 1, kNext);
    }
  }
}

// Two-anchor solve: r3 = the DeformLink, r4 = first, r5 = last (entry indices
// of the two anchors, never moved), f1 = the length scale. Clamps the chain in
// from both anchors towards the middle; when the remaining middle link or
// point is still stretched, moves the middle point towards the axis from the
// anchors' midpoint and steps the pairs around it towards that axis. A call
// whose anchors do not lie inside a non-empty chain does nothing.
PPC_FUNC_IMPL(__imp__sub_82498EE0) {
  two_anchor_solve(chain_argument(ctx, base), static_cast<int32_t>(r32(ctx.r4)),
                   static_cast<int32_t>(r32(ctx.r5)));
}

// Clamp walk: r3 = the DeformLink, r4 = the start entry (signed; negative:
// nothing), r5 = the direction (negative backwards, else forwards), f1 = the
// length scale. From the start entry towards the chain's end each following
// point is pulled back within its predecessor's constraint; the start point
// never moves.
PPC_FUNC_IMPL(__imp__sub_82498C88) {
  const Chain c = chain_argument(ctx, base);
  int32_t i = static_cast<int32_t>(r32(ctx.r4));
  const int32_t step = static_cast<int32_t>(r32(ctx.r5)) < 0 ? -1 : 1;
  if (i < 0) return;
  while (i < c.count()) {
    const int32_t j = i + step;
    if (j >= 0 && j < c.count()) clamp_follow(c, i, j, step > 0 ? kNext : kPrev);
    i = j;
    if (j < 0) break;
  }
}
