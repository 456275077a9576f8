// The deflectors of the roulette bowl's second ring, which break its
// symmetry and so are met in Cartesian space (x = r sin, y = h, z = r cos).
// Each angular sector holds a record of four corners V0..V3 (+0..+48), a
// face apex F (+64) and a wedge apex W (+80); face j is (F, Vj, Vj+1) and
// wedge j the region at W between the half-planes through Vj and Vj+1. The
// queries test the wedge, time the exit from it and time the ball's contact
// with a face's plane; contact times follow the track queries' convention.
#include <cmath>
#include <cstdint>

#include "minigames/casino_games/roulette_ball.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games::ball_sim;
using guest::load_f32;
using guest::r32;

struct Vec3 {
  float x, y, z;
};

Vec3 load3(const uint8_t* base, uint32_t a) {
  return {load_f32(base, a), load_f32(base, a + 4), load_f32(base, a + 8)};
}
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The sides of the wedge at A spanned by B and C: p.(c x n) and p.(n x b)
// are the point's distances inside them (scaled), with v the vector they
// are taken of.
struct Wedge {
  Vec3 side_c, side_b;
};

Wedge wedge_sides(const Vec3& b, const Vec3& c, const Vec3& n) {
  return {cross(c, n), cross(n, b)};
}

// The triangle normal through 0.58's routine, into a stack buffer.
Vec3 face_normal(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b, uint32_t c, uint32_t out) {
  ctx.r3 = a;
  ctx.r4 = b;
  ctx.r5 = c;
  ctx.r6 = out;
  sub_82452150(ctx, base);
  return load3(base, out);
}

constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kNormal = 0x50;

}  // namespace

// r3 = 1 when P = r3 lies in the wedge at A = r4 spanned by B = r5 and
// C = r6 (a point on a side counts as inside); only the two sides through A
// are tested.
PPC_FUNC_IMPL(__imp__sub_82452238) {
  const Vec3 a = load3(base, r32(ctx.r4));
  const Vec3 b = load3(base, r32(ctx.r5)) - a, c = load3(base, r32(ctx.r6)) - a;
  const Vec3 p = load3(base, r32(ctx.r3)) - a;
  const Wedge w = wedge_sides(b, c, cross(b, c));
  const float d1 = dot(p, w.side_c), d2 = dot(p, w.side_b);
  ctx.r3 = (!(d1 < 0.0f) && !(d2 < 0.0f)) ? 1 : 0;
}

// f1 = frames until a point at P = r3 moving with V = r7 leaves the wedge
// (A = r4, B = r5, C = r6) through one of its sides; the no-contact time
// when it is outside or never leaves.
PPC_FUNC_IMPL(__imp__sub_82452320) {
  const uint32_t pp = r32(ctx.r3), ap = r32(ctx.r4), bp = r32(ctx.r5), cp = r32(ctx.r6);
  const Vec3 v = load3(base, r32(ctx.r7));
  guest::Frame frame(ctx, base, kFrameSize);
  const Vec3 n = face_normal(ctx, base, ap, bp, cp, frame.local(kNormal));
  const Vec3 a = load3(base, ap);
  const Vec3 b = load3(base, bp) - a, c = load3(base, cp) - a, p = load3(base, pp) - a;
  const Wedge w = wedge_sides(b, c, n);
  float t = load_f32(base, cg::kNoContact);
  const float d1 = dot(p, w.side_c), d2 = dot(p, w.side_b);
  if (!(d1 < 0.0f) && !(d2 < 0.0f)) {
    const float e1 = dot(v, w.side_c);
    if (e1 < 0.0f) {
      const float t1 = -(d1 / e1);
      if (t1 <= t) t = t1;
    }
    const float e2 = dot(v, w.side_b);
    if (e2 < 0.0f) {
      const float t2 = -(d2 / e2);
      if (t2 <= t) t = t2;
    }
  }
  ctx.f1 = t;
}

// f1 = contact time of the ball (centre P = r3, velocity V = r7, the ball
// radius) with the plane of the triangle A = r4, B = r5, C = r6, on the side
// its normal points to; f1 on entry is not used.
PPC_FUNC_IMPL(__imp__sub_824524F8) {
  const uint32_t pp = r32(ctx.r3), ap = r32(ctx.r4), bp = r32(ctx.r5), cp = r32(ctx.r6);
  const Vec3 v = load3(base, r32(ctx.r7));
  guest::Frame frame(ctx, base, kFrameSize);
  const Vec3 n = face_normal(ctx, base, ap, bp, cp, frame.local(kNormal));
  const Vec3 a = load3(base, ap), b = load3(base, bp), c = load3(base, cp);
  const float length = std::sqrt(dot(n, n));
  const float vn = dot(n, v) / length;
  const float dist =
      (dot(n, load3(base, pp)) - dot(a, cross(b, c))) / length - load_f32(base, cg::kBallRadius);
  const float no_contact = load_f32(base, cg::kNoContact);
  float t;
  if (vn > 0.0f) {
    t = dist < 0.0f ? dist / vn : no_contact;
  } else if (vn < 0.0f) {
    t = dist > 0.0f ? -(dist / vn) : 0.0f;
  } else {
    t = dist <= 0.0f ? load_f32(base, cg::kStandstill) : no_contact;
  }
  ctx.f1 = t;
}
