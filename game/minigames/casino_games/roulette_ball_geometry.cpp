// Geometry of the roulette ball: the ball's world position from its polar
// state, and the triangle normal, plane distance and line distance the ball
// physics tests it against the wheel with. Points are guest records of four
// f32 (x, y, z, w); only the lanes named are read. Single precision
// throughout, each operation rounded as the guest's single ops are.
#include <cmath>
#include <cstdint>

#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::r32;
using guest::store_f32;

constexpr uint32_t kBallPolar = 0x82E226A8;  // angle +0, distance +12, height +24
constexpr uint32_t kPlaneMargin = 0x823EBBC0;
constexpr uint32_t kTwo = 0x821CE4A4;

struct Vec3 {
  float x, y, z;
};

Vec3 load3(const uint8_t* base, uint32_t a) {
  return {load_f32(base, a), load_f32(base, a + 4), load_f32(base, a + 8)};
}

Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

constexpr uint32_t kFrameSize = 0x80;
constexpr uint32_t kSineWord = 0x50, kCosineWord = 0x54, kNormal = 0x60;

}  // namespace

// Ball position into the vector r4 (nothing when r4 is 0): x = sin(angle) x
// distance, y = height, z = cos(angle) x distance; w is left. r3 = r4.
PPC_FUNC_IMPL(__imp__sub_82450550) {
  const uint32_t out = r32(ctx.r4);
  if (out == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, kFrameSize);
  ctx.f1 = load_f32(base, kBallPolar);
  ctx.r4 = frame.local(kSineWord);
  ctx.r5 = frame.local(kCosineWord);
  sub_8262C240(ctx, base);
  const float distance = load_f32(base, kBallPolar + 12);
  store_f32(base, out, load_f32(base, frame.local(kSineWord)) * distance);
  guest::store_u32(base, out + 4, guest::load_u32(base, kBallPolar + 24));
  store_f32(base, out + 8, load_f32(base, frame.local(kCosineWord)) * distance);
  ctx.r3 = out;
}

// Normal of the triangle A = r3, B = r4, C = r5 into r6: (B - A) x (C - A),
// not normalised, as A x B + B x C + C x A. The w lane is left.
PPC_FUNC_IMPL(__imp__sub_82452150) {
  const Vec3 a = load3(base, r32(ctx.r3)), b = load3(base, r32(ctx.r4)),
             c = load3(base, r32(ctx.r5));
  const Vec3 n = cross(a, b) + cross(b, c) + cross(c, a);
  const uint32_t out = r32(ctx.r6);
  store_f32(base, out, n.x);
  store_f32(base, out + 4, n.y);
  store_f32(base, out + 8, n.z);
}

// Signed distance of P = r3 from the plane of the triangle r4, r5, r6,
// positive on the side the normal points to, less the collision margin; f1.
PPC_FUNC_IMPL(__imp__sub_82452658) {
  const uint32_t p = r32(ctx.r3), a = r32(ctx.r4);
  guest::Frame frame(ctx, base, kFrameSize);
  ctx.r3 = a;
  ctx.r4 = ctx.r5;
  ctx.r5 = ctx.r6;
  ctx.r6 = frame.local(kNormal);
  sub_82452150(ctx, base);
  const Vec3 n = load3(base, frame.local(kNormal));
  const Vec3 pa = load3(base, p), aa = load3(base, a);
  const Vec3 d{pa.x - aa.x, pa.y - aa.y, pa.z - aa.z};
  const float length = std::sqrt(dot(n, n));
  ctx.f1 = dot(n, d) / length - load_f32(base, kPlaneMargin);
}

// Signed distance in the (x, y) lanes of P = r3 from the line through A = r4
// and B = r5, its sign the side of the line; the distance to A when A and B
// coincide. f1.
PPC_FUNC_IMPL(__imp__sub_8244FFB8) {
  const uint32_t pp = r32(ctx.r3), ap = r32(ctx.r4), bp = r32(ctx.r5);
  const float pu = load_f32(base, pp), pv = load_f32(base, pp + 4);
  const float au = load_f32(base, ap), av = load_f32(base, ap + 4);
  const float bu = load_f32(base, bp), bv = load_f32(base, bp + 4);
  const float two = load_f32(base, kTwo);
  if (au == bu && av == bv) {
    const float sum = (pu * pu + pv * pv) + (au * au + av * av);
    ctx.f1 = std::sqrt(sum - two * (au * pu + av * pv));
    return;
  }
  const float side = (pu - au) * (bv - av) - (pv - av) * (bu - au);
  const float sum = (au * au + av * av) + (bu * bu + bv * bv);
  ctx.f1 = side / std::sqrt(sum - two * (au * bu + av * bv));
}
