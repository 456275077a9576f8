// Short methods of the scene's ground objects, reached through their class
// tables: the point-outside test of the bounding box, the two scalar
// parameters, the corner spread vector, the class size and the ground height
// at a point.
#include <cmath>
#include <limits>

#include "core/main_loop/main_loop.h"

using namespace velra::game;

namespace {

constexpr uint32_t kBoxMin = 48;  // x +48, y +52, z +56
constexpr uint32_t kBoxMax = 64;  // x +64, y +68, z +72
constexpr uint32_t kFirstParameter = 84;
constexpr uint32_t kCorners = 112;  // three 16-byte corner vectors
constexpr uint32_t kSecondParameter = 192;
constexpr uint32_t kObjectSize = 208;
constexpr uint32_t kContactQuery = 10;
constexpr uint32_t kDefaultHeight = 7;

// The vector unit's maximum: NaN when either lane is NaN.
float lane_max(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<float>::quiet_NaN();
  return a > b ? a : b;
}

}  // namespace

// r3 = object, f1 = x, f2 = z: r3 = 1 when the point lies outside the box's
// x-z rectangle, 0 inside (borders and NaN coordinates count as inside).
PPC_FUNC_IMPL(__imp__sub_825BAF98) {
  const uint32_t object = r32(ctx.r3);
  const double x = ctx.f1, z = ctx.f2;
  const bool outside = x < guest::load_f32(base, object + kBoxMin) ||
                       x > guest::load_f32(base, object + kBoxMax) ||
                       z < guest::load_f32(base, object + kBoxMin + 8) ||
                       z > guest::load_f32(base, object + kBoxMax + 8);
  ctx.r3 = outside ? 1 : 0;
}

// r3 = object: f1 = the first scalar parameter (+84).
PPC_FUNC_IMPL(__imp__sub_825BAFD8) {
  ctx.f1 = guest::load_f32(base, r32(ctx.r3) + kFirstParameter);
}

// r3 = object, f1 = value: stores it in single precision at +84.
PPC_FUNC_IMPL(__imp__sub_825BAFE0) {
  guest::store_f32(base, r32(ctx.r3) + kFirstParameter, static_cast<float>(ctx.f1));
}

// r3 = object: f1 = the second scalar parameter (+192).
PPC_FUNC_IMPL(__imp__sub_825BB0A0) {
  ctx.f1 = guest::load_f32(base, r32(ctx.r3) + kSecondParameter);
}

// The size of a ground object: r3 = 208.
PPC_FUNC_IMPL(__imp__sub_825BB200) { ctx.r3 = kObjectSize; }

// r3 = 16-byte output vector, r4 = object: per lane, the largest of the three
// corners taken twice and subtracted, which is 0 for finite corners and NaN
// where a corner is infinite or NaN.
PPC_FUNC_IMPL(__imp__sub_825BAFE8) {
  const uint32_t out = r32(ctx.r3) & ~15u;
  const uint32_t corners = r32(ctx.r4) + kCorners;
  for (uint32_t lane = 0; lane < 4; ++lane) {
    auto corner = [&](uint32_t k) { return guest::load_f32(base, corners + 16 * k + 4 * lane); };
    const float first = lane_max(lane_max(corner(0), corner(1)), corner(2));
    const float second = lane_max(lane_max(corner(0), corner(1)), corner(2));
    guest::store_f32(base, out + 4 * lane, first - second);
  }
}

// Ground height: r3 = object, f1 = x, f2 = z, f3 = radius. The four-slot
// contact query (word 10) fills a slot table in this frame; when it finds
// ground the height is the y of slot 3's point, otherwise word 7 answers.
PPC_FUNC_IMPL(__imp__sub_825BF000) {
  const uint32_t object = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t identifiers = frame.local(0x50);
  const uint32_t distances = frame.local(0x60);
  const uint32_t triangles = frame.local(0x70);
  const uint32_t points = (frame.local(0x80) + 15) & ~15u;
  ctx.r4 = triangles;
  ctx.r5 = points;
  ctx.r6 = distances;
  ctx.r7 = identifiers;
  guest::call_virtual(ctx, base, object, kContactQuery);
  if (r32(ctx.r3) != 0) {
    ctx.f1 = guest::load_f32(base, points + 3 * 16 + 4);
    return;
  }
  guest::call_virtual(ctx, base, object, kDefaultHeight);
}
