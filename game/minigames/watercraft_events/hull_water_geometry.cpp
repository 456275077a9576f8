// The hull water geometry the water handlers build on: the box-hull class's
// water slot, the face normals of a hull shape, the classification of a hull
// against the water (corners, normals and centre of mass turned into the
// water frame, corner depths, wet corners per face, downward faces, the edges
// that cross the waterline and where) in the one shared work record, and the
// water column under one triangle of the wetted hull.
#include <cmath>

#include "guest.h"
#include "minigames/watercraft_events/rigid_body_math.h"
#include "minigames/watercraft_events/hull_water.h"
#include "velra_pch.h"

namespace {

namespace wc = velra::game::watercraft;
using namespace velra::game::watercraft::rigid_math;
using wc::HullShape;
using wc::HullWaterWork;

constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0, kHalf = 0x820BD90C;
constexpr uint32_t kEdgeFloor = 0x823EB93C;  // the least usable depth span of an edge
constexpr uint32_t kThird = 0x823EB984;      // the factor of means and centroids
constexpr uint32_t kMomentFactor = 0x823EB960;
constexpr uint32_t kCentroidWeight = 0x821CE424;
constexpr uint32_t kForceScale = 0x8228B9B0;
constexpr uint32_t kWaterWeight = wc::kPhysicsParams;  // negated: the downward force per volume

// Twelve edges of two corner bytes each.
constexpr uint32_t kHullEdges = 0x821CD608;
constexpr uint32_t kEdgeCount = 12, kFaceCount = 6, kCornerCount = 8;
constexpr uint32_t kBodyShapeWord = 12, kBodyCentre = 224;

// A corner byte of the image's tables names one of the eight corners; any
// other value is taken modulo eight so that no read leaves the corner array.
uint32_t corner_index(const uint8_t* base, uint32_t at) {
  return guest::load_u8(base, at) % kCornerCount;
}

constexpr uint32_t work(size_t offset) {
  return wc::kHullWaterWork + static_cast<uint32_t>(offset);
}

}  // namespace

// Water slot of the box-hull class: r3 = body, r4 = the water-force block,
// r5 = the water surface index; the box hull's water handler with the body's
// HullShape (+12).
PPC_FUNC_IMPL(__imp__sub_82653438) {
  const uint32_t body = guest::r32(ctx.r3);
  ctx.r6 = ctx.r5;
  ctx.r5 = ctx.r4;
  ctx.r4 = body;
  ctx.r3 = guest::load_u32(base, body + kBodyShapeWord);
  sub_82653C20(ctx, base);
}

// r3 = the six normals to write, r4 = the eight corners of a hull shape. The
// normal of face f, with P, Q, R its corners 0, 1 and 3 in the face table, is
// (R - P) x (Q - P) made unit length; three collinear corners give zero.
PPC_FUNC_IMPL(__imp__sub_82653700) {
  const uint32_t out = guest::r32(ctx.r3), corners = guest::r32(ctx.r4);
  for (uint32_t face = 0; face < kFaceCount; ++face) {
    const uint32_t entry = wc::kHullFaceCorners + 4 * face;
    const Vec4 p = load(base, corners + 16 * corner_index(base, entry));
    const Vec4 q = load(base, corners + 16 * corner_index(base, entry + 1));
    const Vec4 r = load(base, corners + 16 * corner_index(base, entry + 3));
    const Vec4 u = sub(r, p), v = sub(q, p);
    store(base, out + 16 * face, unit3(cross3(u, v, f(f(u[3] * v[3]) - f(u[3] * v[3])))));
  }
}

// r3 = the work record (always the one at 0x834F06A0), r4 = body, r5 = its
// HullShape. Turns the hull into the water frame and classifies it against
// the water surface named by the record's +548, sampled from the buffer the
// current step does not write. A corner is wet when its depth is above zero.
PPC_FUNC_IMPL(__imp__sub_82654BE0) {
  const uint32_t body = guest::r32(ctx.r4), shape = guest::r32(ctx.r5);
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t sample = frame.local(0x90);
  const Mat4 m = rotation_of(ctx, base, body, frame.local(0x50));
  const float zero = k(base, kZero), one = k(base, kOne);

  for (uint32_t c = 0; c < kCornerCount; ++c)
    store(base, work(offsetof(HullWaterWork, corners)) + 16 * c,
          turn_point(m, load(base, shape + offsetof(HullShape, corners) + 16 * c)));
  for (uint32_t n = 0; n < kFaceCount; ++n)
    store(base, work(offsetof(HullWaterWork, normals)) + 16 * n,
          turn_direction(m, load(base, shape + offsetof(HullShape, normals) + 16 * n)));
  store(base, work(offsetof(HullWaterWork, reference)),
        with_w(turn_point(m, load(base, body + kBodyCentre)), one));

  float depth[kCornerCount];
  for (uint32_t c = 0; c < kCornerCount; ++c) {
    const uint32_t corner = work(offsetof(HullWaterWork, corners)) + 16 * c;
    ctx.f1 = guest::load_f32(base, corner);
    ctx.f2 = guest::load_f32(base, corner + 8);
    ctx.r5 = sample;
    ctx.r6 = guest::load_u32(base, work(offsetof(HullWaterWork, racer)));
    ctx.r7 = (guest::load_u32(base, wc::kWaterBufferIndex.address) + 1) & 1;
    sub_82659828(ctx, base);
    depth[c] = f(static_cast<float>(ctx.f1) - guest::load_f32(base, corner + 4));
    guest::store_f32(base, work(offsetof(HullWaterWork, depth)) + 4 * c, depth[c]);
  }
  const auto wet = [&](uint32_t c) { return depth[c] > zero; };

  for (uint32_t face = 0; face < kFaceCount; ++face) {
    uint32_t corner[4];
    for (uint32_t i = 0; i < 4; ++i)
      corner[i] = corner_index(base, wc::kHullFaceCorners + 4 * face + i);
    uint8_t count = 0, start = 0;
    for (uint32_t i = 0; i < 4; ++i) {
      if (wet(corner[i])) ++count;
      if (!wet(corner[i]) && wet(corner[(i + 1) % 4])) start = static_cast<uint8_t>(i);
    }
    guest::store_u8(base, work(offsetof(HullWaterWork, wet_count)) + face, count);
    guest::store_u8(base, work(offsetof(HullWaterWork, start_corner)) + face, start);
    const Vec4 normal = load(base, work(offsetof(HullWaterWork, normals)) + 16 * face);
    const float up = dot3(normal, {zero, one, zero, zero});
    guest::store_u8(base, work(offsetof(HullWaterWork, face_sign)) + face, up < zero ? 0xFF : 1);
  }

  const float floor = k(base, kEdgeFloor);
  for (uint32_t e = 0; e < kEdgeCount; ++e) {
    const uint32_t a = corner_index(base, kHullEdges + 2 * e);
    const uint32_t b = corner_index(base, kHullEdges + 2 * e + 1);
    uint8_t crosses = wet(a) != wet(b) ? 1 : 0;
    if (crosses != 0) {
      const float da = std::fabs(depth[a]);
      const float span = f(da + std::fabs(depth[b]));
      if (span < floor) {
        crosses = 0;
      } else {
        const Vec4 pa = load(base, work(offsetof(HullWaterWork, corners)) + 16 * a);
        const Vec4 pb = load(base, work(offsetof(HullWaterWork, corners)) + 16 * b);
        store(base, work(offsetof(HullWaterWork, crossing)) + 16 * e,
              madd(pa, f(da / span), sub(pb, pa)));
      }
    }
    guest::store_u8(base, work(offsetof(HullWaterWork, crosses)) + e, crosses);
  }
}

// r3 = the 32-byte water column to write, r5 = three addresses of the
// triangle's corners A, B, C (water frame), r6 = their three depths. Writes
// the triangle's area (+4), the volume of water above its horizontal
// projection (+0) and the torque of that column's weight about the centre of
// mass in the work record (+16). A vertical triangle has its full area and
// no volume.
PPC_FUNC_IMPL(__imp__sub_82653468) {
  const uint32_t out = guest::r32(ctx.r3), corners = guest::r32(ctx.r5);
  const uint32_t depths = guest::r32(ctx.r6);
  const float zero = k(base, kZero), half = k(base, kHalf), third = k(base, kThird);
  const Vec4 o = load(base, work(offsetof(HullWaterWork, reference)));
  const Vec4 pa = load(base, guest::load_u32(base, corners));
  const Vec4 pb = load(base, guest::load_u32(base, corners + 4));
  const Vec4 pc = load(base, guest::load_u32(base, corners + 8));
  const float da = guest::load_f32(base, depths), db = guest::load_f32(base, depths + 4);
  const float dc = guest::load_f32(base, depths + 8);
  const Vec4 a = sub(pa, o), b = sub(pb, o), c = sub(pc, o);
  const float mean = f(third * f(f(da + db) + dc));

  const auto area_of = [&](const Vec4& x, const Vec4& y, const Vec4& z) {
    const Vec4 u = sub(y, x), v = sub(z, x);
    const Vec4 n = cross3(u, v, zero);
    return f(half * refined_length(dot3(n, n)));
  };
  guest::store_f32(base, out + 4, area_of(a, b, c));

  const Vec4 ah{a[0], zero, a[2], a[3]};
  const Vec4 bh{b[0], zero, b[2], b[3]};
  const Vec4 ch{c[0], zero, c[2], c[3]};
  const float projected = area_of(ah, bh, ch);
  guest::store_f32(base, out, f(projected * mean));

  const Vec4 centroid = scale(add(add(ah, bh), ch), third);
  Vec4 column = scale(ah, da);
  column = madd(column, db, bh);
  column = madd(column, dc, ch);
  column = madd(column, f(k(base, kCentroidWeight) * mean), centroid);
  const Vec4 moment = scale(column, f(k(base, kMomentFactor) * projected));
  const Vec4 weight = scale({zero, f(-k(base, kWaterWeight)), zero, zero}, k(base, kForceScale));
  store(base, out + 16,
        cross3(moment, weight, f(f(moment[3] * weight[3]) - f(moment[3] * weight[3]))));
}
