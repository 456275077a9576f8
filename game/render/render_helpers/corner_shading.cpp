// Four-corner lobe shading: the 100-byte CornerShadeBlock of shading values
// for the corners of a horizontal quad around the origin. Each corner's
// distance from the point A picks its curve weights; how closely its
// direction agrees with two fixed turns of A gives two lobes through power
// functions; four weighted groups of saturated corner values follow, two of
// them with their edge midpoint, and the curves C2 and C3 at A's distance t.
// Words +36, +60, +64, +84 and +88 of the block are the caller's.
#include <cmath>

#include "render/render_helpers/positional_math.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using velra::game::audio::dot3;
using velra::game::audio::Vec3;

constexpr uint32_t kRest = 0x823E9434;         // K
constexpr uint32_t kCornerA = 0x821CE034;      // ca
constexpr uint32_t kCornerB = 0x821CE610;      // cb
constexpr uint32_t kLobeAngle1 = 0x823EB9B8;   // angle of the first lobe direction
constexpr uint32_t kLobeAngle2 = 0x8228B9A4;   // angle of the second lobe direction
constexpr uint32_t kDepthFactor = 0x8228B9B0;  // factor of sz
constexpr uint32_t kOpenSector = 0x82064320;   // a1 of this value has no second sector
constexpr uint32_t kOffset = 0x82063DE0;       // c0
constexpr uint32_t kHalf = 0x820BD90C;         // c
constexpr uint32_t kCeiling = 0x823EB870;      // g (double)
constexpr uint32_t kFloor = 0x823EB800;        // double

struct Mat4 {
  float m[4][4];
};

Mat4 load_matrix(const uint8_t* base, uint32_t at) {
  Mat4 r{};
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t k = 0; k < 4; ++k) r.m[i][k] = guest::load_f32(base, at + 16 * i + 4 * k);
  return r;
}

// x * row0 + y * row1 + z * row2 + row3: a point with w = 1.
Vec3 apply_point(Vec3 p, const Mat4& a) {
  float out[3];
  for (int k = 0; k < 3; ++k) {
    const float xy = p.x * a.m[0][k] + p.y * a.m[1][k];
    out[k] = guest::flush_denormal(xy + p.z * a.m[2][k] + a.m[3][k]);
  }
  return {out[0], out[1], out[2]};
}

// Reciprocal square root of q refined once: r + r * (0.5 - 0.5 * q * r * r).
float refine(float q) {
  const float r = 1.0f / std::sqrt(q);
  return r + r * (0.5f - 0.5f * q * (r * r));
}
float length(Vec3 v) {
  const float q = dot3(v, v);
  return q == 0.0f ? 0.0f : q * refine(q);
}
Vec3 normalise(Vec3 v) {
  const float q = dot3(v, v);
  if (q == 0.0f) return v;
  const float r = refine(q);
  return {v.x * r, v.y * r, v.z * r};
}

struct Calls {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t scratch;
  float scale;

  Mat4 euler(float x, float y, float z) {
    ctx.r3 = scratch;
    ctx.f1 = x;
    ctx.f2 = y;
    ctx.f3 = z;
    sub_82754938(ctx, base);
    return load_matrix(base, scratch);
  }
  Mat4 about_y(float angle) {
    ctx.r3 = scratch;
    ctx.f1 = angle;
    sub_82417A58(ctx, base);
    return load_matrix(base, scratch);
  }
  float curve(uint32_t record, float x) {
    ctx.r4 = record;
    ctx.f1 = scale;
    ctx.f2 = x;
    sub_82753288(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  float power(double x, double y) {
    ctx.f1 = x;
    ctx.f2 = y;
    sub_829ED880(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

}  // namespace

// Four-corner lobe shading: r3 = object (handed to the opening routine), r4 =
// CornerShadeSource, r5 = CornerShadeParams, r6 = CornerShadeBlock to fill.
// Nothing is guarded: a group whose weights sum to zero gives a ratio that is
// not a number, and its corners take the lower saturation value.
PPC_FUNC_IMPL(__imp__sub_82753CF8) {
  const uint64_t object = ctx.r3;
  const uint32_t source = r32(ctx.r4), params = r32(ctx.r5), out = r32(ctx.r6);
  guest::Frame frame(ctx, base, 0x1A0);
  const uint32_t point_at = frame.local(0x60), second_at = frame.local(0x70),
                 distance_at = frame.local(0x80), scratch = frame.local(0x90);
  const float k = guest::load_f32(base, kRest);
  for (uint32_t i = 0; i < 32; i += 4) guest::store_f32(base, point_at + i, 0.0f);
  guest::store_f32(base, distance_at, k);
  ctx.r3 = object;
  ctx.r4 = source;
  ctx.r5 = params;
  ctx.r6 = point_at;
  ctx.r7 = second_at;
  ctx.r8 = distance_at;
  sub_82752E08(ctx, base);
  const Vec3 a = velra::game::audio::load_vec3(base, point_at);
  const float t = guest::load_f32(base, distance_at);

  Calls calls{ctx, base, scratch, guest::load_f32(base, params + 468)};
  const float e = calls.curve(params + 140, t);

  // The corners, turned by the quad's roll, and their distances from A.
  const Mat4 roll = calls.euler(k, k, guest::load_f32(base, source + 48));
  const float ca = guest::load_f32(base, kCornerA), cb = guest::load_f32(base, kCornerB);
  const Vec3 corners[4] = {{ca, k, cb}, {cb, k, cb}, {ca, k, ca}, {cb, k, ca}};
  Vec3 turned[4];
  float d[4];
  for (int j = 0; j < 4; ++j) {
    turned[j] = apply_point(corners[j], roll);
    d[j] = length({a.x - turned[j].x, a.y - turned[j].y, a.z - turned[j].z});
  }

  // The two lobe directions and each corner's agreement with them.
  const Mat4 m1 = calls.euler(k, guest::load_f32(base, kLobeAngle1), k);
  const Mat4 m2 = calls.euler(k, guest::load_f32(base, kLobeAngle2), k);
  const Vec3 l1 = normalise(apply_point(a, m1)), l2 = normalise(apply_point(a, m2));
  const float c0 = guest::load_f32(base, kOffset), c = guest::load_f32(base, kHalf);
  const double g = guest::load_f64(base, kCeiling);
  float p1[4], p2[4], p3[4], p4[4];
  for (int j = 0; j < 4; ++j) {
    const Vec3 n = normalise(turned[j]);
    const float u1 = dot3(n, l1), u2 = dot3(n, l2);
    p1[j] = calls.power((u1 + c0) * c, e);
    p2[j] = calls.power((u2 + c0) * c, e);
    p3[j] = calls.power((p1[j] + c0) * c, g);
    p4[j] = calls.power((p2[j] + c0) * c, g);
  }

  // The sector factor from the source vector's place between two turns of Pv.
  const float a0 = guest::load_f32(base, params + 0), a1 = guest::load_f32(base, params + 4);
  const Vec3 v{guest::load_f32(base, source), guest::load_f32(base, source + 4),
               guest::load_f32(base, kDepthFactor) * guest::load_f32(base, source + 8)};
  const Vec3 pv = velra::game::audio::load_vec3(base, params + 32);
  const Mat4 r0 = calls.about_y(a0);
  const Mat4 r1 = calls.about_y(a1);
  const float w0 = dot3(v, pv);
  const float wa = dot3(v, apply_point(pv, r0));
  const float wb = dot3(v, apply_point(pv, r1));
  float f = c0;
  // Comparisons with a NaN operand do not hold; a NaN angle counts as unequal.
  if (w0 > wa && !(a0 == k)) {
    f = guest::load_f32(base, params + 8);
  } else if (wb < w0 && !(a1 == guest::load_f32(base, kOpenSector))) {
    f = guest::load_f32(base, params + 12);
  }

  const float floor = static_cast<float>(guest::load_f64(base, kFloor));
  const float ceiling = static_cast<float>(g);
  auto saturate = [&](float value) {
    const float u = value >= 0.0f ? value : floor;
    return u - c0 >= 0.0f ? ceiling : u;
  };
  struct Group {
    uint32_t curve;
    const float* p;
    const float* p2;
    uint32_t slots[4];
    bool midpoint;
  };
  auto run_group = [&](const Group& group) {
    float q[4];
    float sum = k;
    for (int j = 0; j < 4; ++j) {
      q[j] = group.p[j] * calls.curve(params + group.curve, d[j]);
      sum = sum + q[j];
    }
    float total = k;
    for (int j = 0; j < 4; ++j) {
      const float w = calls.curve(params + group.curve, d[j]);
      total = guest::fma(group.p2[j], w, total);
    }
    const float ratio = total / sum;
    for (int j = 0; j < 4; ++j)
      guest::store_f32(base, out + group.slots[j], saturate(ratio * q[j] * f));
    if (group.midpoint) {
      const float mid = (guest::load_f32(base, out + group.slots[0]) +
                         guest::load_f32(base, out + group.slots[1])) *
                        c;
      guest::store_f32(base, out + group.slots[0] + 8, mid);
    }
  };
  run_group({108, p1, p3, {0, 4, 16, 20}, true});
  run_group({116, p1, p3, {24, 28, 40, 44}, true});
  guest::store_f32(base, out + 12, calls.curve(params + 124, t));
  guest::store_f32(base, out + 48, calls.curve(params + 132, t));
  run_group({108, p2, p4, {52, 56, 68, 72}, false});
  run_group({116, p2, p4, {76, 80, 92, 96}, false});
  ctx.r3 = object;
}
