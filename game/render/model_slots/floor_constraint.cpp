// Floor constraint of a swinging point: a point held at length L from a pivot
// and stored as its offset from the pivot is kept above a floor (a horizontal
// floor at height F, a plane through height F with a normal, or the scene
// ground under the pivot), lifted by a margin m. The entry picks the floor by
// the constraint kind and hands the offset to one of four solvers; every
// solver repairs the NaN lanes of its result from (K0, -L, K0, K0), the point
// hanging straight down.
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

// Built once behind bit 0 of their guard words and kept in guest data.
constexpr uint32_t kYMask = 0x83DC93F0, kYMaskGuard = 0x83DC9400;
constexpr uint32_t kShortShare = 0x83DC93D0, kShortShareGuard = 0x83DC93E0;

uint32_t static_vector(uint8_t* base, uint32_t address, uint32_t guard,
                       const uint32_t (&words)[4]) {
  const uint32_t flags = guest::load_u32(base, guard);
  if ((flags & 1) == 0) {
    guest::store_u32(base, guard, flags | 1);
    for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, address + 4 * i, words[i]);
  }
  return address;
}

// The solvers' common arguments: r3 = the working offset P (rewritten),
// f1 = pivot y.
struct Solve {
  uint8_t* base;
  uint32_t at;
  Vec4 p;
  float k0;

  Vec4 fallback(float length) const { return {k0, -length, k0, k0}; }
  // (K0, h, K0, K0) with h the floor height relative to the pivot.
  Vec4 floor_point(float h) const { return {k0, h, k0, k0}; }
  void store(const Vec4& v) const { store_vec4(base, at, v); }
};

Solve begin(PPCContext& ctx, uint8_t* base) {
  const uint32_t at = r32(ctx.r3);
  return {base, at, load_vec4(base, at), image_float(base, kK0)};
}

// The point on the sphere of radius `length` around the pivot that lies
// along the direction `dir` from c, c being `foot` brought to a length
// between K0 and the sphere's radius.
Vec4 onto_sphere(const Solve& w, const Vec4& foot, const Vec4& dir, float length) {
  const Vec4 c = clamp_length(foot, w.k0, length);
  const float s = refined_sqrt(flush(flush(length * length) - dot3(c, c)));
  return madd(dir, s, c);
}

// The offset pushed out of the plane through height h with normal n, raised
// by the margin; stored at r3 as the solvers do.
Vec4 push_out(const Solve& w, const Vec4& n, float h, float margin) {
  const Vec4 d = scale(n, flush(dot3(sub(w.floor_point(h), w.p), n) + margin));
  const Vec4 m = dot3(n, d) > 0.0f ? add(w.p, d) : w.p;
  w.store(m);
  return m;
}

}  // namespace

// Kind 1, horizontal floor: r3 = offset P, f1 = pivot y, f2 = L, f3 = floor
// height plus margin. The point is put on the sphere of radius L at the
// floor's height, keeping its horizontal direction.
PPC_FUNC_IMPL(__imp__sub_82475460) {
  const Solve w = begin(ctx, base);
  const float length = static_cast<float>(ctx.f2);
  const float h = flush(static_cast<float>(ctx.f3) - static_cast<float>(ctx.f1));
  const Vec4 mask = load_vec4(base, static_vector(base, kYMask, kYMaskGuard, {0, ~0u, 0, 0}));
  Vec4 flat = w.p;
  for (int l = 0; l < 4; ++l) {
    uint32_t bits = std::bit_cast<uint32_t>(flat[l]) & ~std::bit_cast<uint32_t>(mask[l]);
    flat[l] = std::bit_cast<float>(bits);
  }
  const Vec4 r = onto_sphere(w, w.floor_point(h), normalize3(flat), length);
  w.store(repair_nan(r, w.fallback(length)));
}

// Kind 4, exact solve on a plane: r3 = P, f1 = pivot y, f2 = floor height,
// f3 = L, f4 = m, r6 = normal N. A point below the raised plane goes onto the
// circle where the sphere of radius L meets the plane, keeping its direction
// within the plane; a point above it stays.
PPC_FUNC_IMPL(__imp__sub_82475660) {
  const Solve w = begin(ctx, base);
  const Vec4 n = load_vec4(base, r32(ctx.r6));
  const float length = static_cast<float>(ctx.f3), margin = static_cast<float>(ctx.f4);
  const float h = flush(static_cast<float>(ctx.f2) - static_cast<float>(ctx.f1));
  const Vec4 e = normalize3(sub(w.p, scale(n, dot3(w.p, n))));
  const Vec4 u = scale(n, flush(dot3(w.floor_point(h), n) + margin));
  const Vec4 r = dot3(sub(u, w.p), n) > 0.0f ? onto_sphere(w, u, e, length) : w.p;
  w.store(repair_nan(r, w.fallback(length)));
}

// Kinds 2 and 5: r3 = P, f1 = pivot y, f2 = floor height, f3 = L, f4 = m,
// r6 = normal N. Pushes the point out of the raised plane along N, then sets
// the offset's length to L (a zero offset becomes -N first).
PPC_FUNC_IMPL(__imp__sub_82475838) {
  const Solve w = begin(ctx, base);
  const Vec4 n = load_vec4(base, r32(ctx.r6));
  const float length = static_cast<float>(ctx.f3);
  Vec4 m = push_out(w, n, flush(static_cast<float>(ctx.f2) - static_cast<float>(ctx.f1)),
                    static_cast<float>(ctx.f4));
  if (dot3(m, m) == 0.0f) m = negate(n);
  w.store(m);
  w.store(repair_nan(scale(normalize3(m), length), w.fallback(length)));
}

// Kinds 3 and 6: as kinds 2 and 5, but the offset's length is clamped into
// [K3 * L, L] (a zero offset becomes -N * K3 * L first).
PPC_FUNC_IMPL(__imp__sub_82475978) {
  const Solve w = begin(ctx, base);
  const uint32_t k3 = guest::load_u32(base, kK3);
  const Vec4 share =
      load_vec4(base, static_vector(base, kShortShare, kShortShareGuard, {k3, k3, k3, k3}));
  const float length = static_cast<float>(ctx.f3);
  const float shortest = flush(length * share[0]);
  const Vec4 n = load_vec4(base, r32(ctx.r6));
  Vec4 m = push_out(w, n, flush(static_cast<float>(ctx.f2) - static_cast<float>(ctx.f1)),
                    static_cast<float>(ctx.f4));
  if (dot3(m, m) == 0.0f) m = scale(negate(n), shortest);
  w.store(m);
  w.store(repair_nan(clamp_length(m, shortest, length), w.fallback(length)));
}

// Floor constraint entry: r3 = kind 1 to 6, r4 = pivot (three floats),
// r5 = offset (not changed), r7 = plane normal (kinds 2, 3), f1 = floor
// height F (kinds 1 to 3), f2 = length L, f3 = margin m. Kinds 4 to 6 take
// the floor from the ground query under the pivot. Returns the constrained
// offset in v1 (the offset itself for any other kind).
PPC_FUNC_IMPL(__imp__sub_82475BF0) {
  const uint32_t kind = r32(ctx.r3), pivot = r32(ctx.r4), normal = r32(ctx.r7);
  const float floor = static_cast<float>(ctx.f1), length = static_cast<float>(ctx.f2);
  const float margin = static_cast<float>(ctx.f3);
  const float pivot_x = guest::load_f32(base, pivot), pivot_y = guest::load_f32(base, pivot + 4);
  const float pivot_z = guest::load_f32(base, pivot + 8);
  guest::Frame frame(ctx, base, 160);
  const uint32_t p = frame.local(96), ground_normal = frame.local(112);
  guest::copy_guest(base, p, r32(ctx.r5), 16);

  auto plane = [&](PPCFunc* solver, float height, uint32_t n) {
    ctx.r3 = p;
    ctx.f1 = pivot_y;
    ctx.f2 = height;
    ctx.f3 = length;
    ctx.f4 = margin;
    ctx.r6 = n;
    solver(ctx, base);
  };
  auto ground = [&]() {
    ctx.f1 = pivot_x;
    ctx.f2 = pivot_z;
    ctx.r5 = ground_normal;
    sub_82489988(ctx, base);
    return static_cast<float>(ctx.f1);
  };
  switch (kind) {
    case 1: {
      const float top = flush(floor + margin);
      if (flush(guest::load_f32(base, p + 4) + pivot_y) < top) {
        ctx.r3 = p;
        ctx.f1 = pivot_y;
        ctx.f2 = length;
        ctx.f3 = top;
        sub_82475460(ctx, base);
      }
      break;
    }
    case 2: plane(sub_82475838, floor, normal); break;
    case 3: plane(sub_82475978, floor, normal); break;
    case 4: plane(sub_82475660, ground(), ground_normal); break;
    case 5: plane(sub_82475838, ground(), ground_normal); break;
    case 6: plane(sub_82475978, ground(), ground_normal); break;
    default: break;
  }
  engine::set_vreg(ctx, 1, load_vec4(base, p));
}
