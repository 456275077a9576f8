// Triangle-list blocks and the query records of their segment and sphere
// tests. A block is self-contained: its vertex and triangle areas are found
// by byte offsets from the block's own start, so it may lie anywhere.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace velra::game::scene::triangle_list {

using guest::be;

// TriangleListBlock header. The vertex area is a skipped word followed by
// 12-byte vertices (x, y, z); the triangle area is a u32 count followed by
// 12-byte triangles of three u32 vertex indices.
struct TriangleListBlock {
  be<uint32_t> unread[2];      // +0
  be<uint32_t> vertex_area;    // +8, from the block start
  be<uint32_t> triangle_area;  // +12, from the block start
  be<float> centre[3];         // +16, bounding sphere
  be<float> radius;            // +28
};
static_assert(sizeof(TriangleListBlock) == 32);
static_assert(offsetof(TriangleListBlock, vertex_area) == 8);
static_assert(offsetof(TriangleListBlock, centre) == 16);
static_assert(offsetof(TriangleListBlock, radius) == 28);

constexpr uint32_t kVertexSize = 12, kTriangleSize = 12;

// The segment test's context for its per-triangle routine.
struct SegmentQueryRecord {
  be<uint32_t> start;  // +0, address of A (a vector)
  be<uint32_t> end;    // +4, address of B (a vector)
  be<float> nearest;   // +8, running result, lowered triangle by triangle
  be<float> stop;      // +12, the walk stops once the result is not above it
};
static_assert(sizeof(SegmentQueryRecord) == 16);

// The sphere test's context for its per-triangle routine.
struct SphereQueryRecord {
  be<uint32_t> point;  // +0, address of P (a vector)
  be<float> nearest;   // +4, smallest distance found
  be<float> radius;    // +8
};
static_assert(sizeof(SphereQueryRecord) == 12);

// Image floats of these tests.
constexpr uint32_t kZero = 0x823E9434;         // sign reference, fourth component of corners
constexpr uint32_t kOne = 0x82063DE0;          // fourth component of the line origin
constexpr uint32_t kStartValue = 0x823EB8BC;   // start of the running results
constexpr uint32_t kPlaneFactor = 0x8228B9B0;  // factor of the plane's fourth component

// The guest routines handed to the traversal or called through it.
constexpr uint32_t kTraversal = 0x825C0880;
constexpr uint32_t kSegmentPerTriangle = 0x825C0EF8;
constexpr uint32_t kSpherePerTriangle = 0x825C1078;
constexpr uint32_t kLinePlaneIntersection = 0x825C11F0;
constexpr uint32_t kSegmentTriangleTest = 0x825C1320;
constexpr uint32_t kPointTriangleDistance = 0x825C1578;

// The three corners (three floats each) as vectors (x, y, z, the zero float)
// 16 bytes apart from `vectors`, the form the triangle tests take.
inline void store_corner_vectors(uint8_t* base, uint32_t vectors, const uint32_t (&corners)[3]) {
  const uint32_t zero = guest::load_u32(base, kZero);
  for (uint32_t i = 0; i < 3; ++i) {
    for (uint32_t lane = 0; lane < 3; ++lane) {
      guest::store_u32(base, vectors + 16 * i + 4 * lane,
                       guest::load_u32(base, corners[i] + 4 * lane));
    }
    guest::store_u32(base, vectors + 16 * i + 12, zero);
  }
}

// A per-triangle routine's step, from a frame of its own: the corners as
// vectors at +0x60, +0x70, +0x80 and the measure's out float at +0x50 (r3);
// `set_arguments(vectors)` places the measure's other arguments. When the
// measure answers non-zero and its value is below the float at `nearest`,
// that float takes it. r3 = 1 while `nearest` stays above the float at
// `stop`, 0 once the walk may stop.
template <typename SetArguments>
inline void lower_nearest(PPCContext& ctx, uint8_t* base, const uint32_t (&corners)[3],
                          uint32_t measure, uint32_t nearest, uint32_t stop,
                          SetArguments set_arguments) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t out = frame.local(0x50);
  const uint32_t vectors = frame.local(0x60);
  store_corner_vectors(base, vectors, corners);
  ctx.r3 = out;
  set_arguments(vectors);
  guest::call_indirect(ctx, base, measure);
  if (guest::r32(ctx.r3) != 0) {
    const float found = guest::load_f32(base, out);
    if (found < guest::load_f32(base, nearest)) guest::store_f32(base, nearest, found);
  }
  ctx.r3 = guest::load_f32(base, nearest) > guest::load_f32(base, stop) ? 1 : 0;
}

// Where the line origin + t direction meets the plane through the corner at
// `corner` spanned by e1 and e2, by the line-plane intersection called from
// a frame of its own (point, direction, e1, e2 at +0x50 to +0x8F). Returns
// its r3 (0 for a line parallel to the plane) and the point it wrote.
inline uint64_t meet_plane(PPCContext& ctx, uint8_t* base, const soft_body::Vec4& direction,
                           uint32_t origin, const soft_body::Vec4& e1, const soft_body::Vec4& e2,
                           uint32_t corner, soft_body::Vec4& point) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t point_slot = frame.local(0x50), direction_slot = frame.local(0x60);
  const uint32_t e1_slot = frame.local(0x70), e2_slot = frame.local(0x80);
  soft_body::store_vec(base, direction_slot, direction);
  soft_body::store_vec(base, e1_slot, e1);
  soft_body::store_vec(base, e2_slot, e2);
  ctx.r3 = point_slot;
  ctx.r4 = direction_slot;
  ctx.r5 = origin;
  ctx.r6 = e1_slot;
  ctx.r7 = e2_slot;
  ctx.r8 = corner;
  guest::call_indirect(ctx, base, kLinePlaneIntersection);
  point = soft_body::load_vec(base, point_slot);
  return ctx.r3;
}

// The edges of a triangle as corner indices (start, end, opposite), in the
// order the triangle tests take them.
constexpr int kEdgeCorners[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};

// Classifies the point q of the triangle's plane against the three edge
// lines: inside[e] is true unless q lies on the far side of edge e's line
// from the opposite corner, measured from q's foot on that line (a point on
// the line counts as inside). Returns false, leaving the flags of that edge
// and the later ones unwritten, when an edge has no length.
inline bool edge_sides(const uint8_t* base, const soft_body::Vec4 (&corners)[3],
                       const soft_body::Vec4& q, bool (&inside)[3]) {
  using namespace soft_body;
  const float zero = guest::load_f32(base, kZero);
  const float one = guest::load_f32(base, kOne);
  for (int e = 0; e < 3; ++e) {
    const Vec4& s = corners[kEdgeCorners[e][0]];
    const Vec4 d = sub(corners[kEdgeCorners[e][1]], s);
    const float l2 = dot3(d, d);
    if (l2 == zero) return false;
    const Vec4 qs = sub(q, s);
    float along = flush(qs[1] * d[1]);
    along = guest::fma(qs[2], d[2], along);
    along = guest::fma(qs[0], d[0], along);
    const float t = flush(along * flush(one / l2));
    const Vec4 foot = add(s, scale(d, t));
    const float side = dot3(sub(q, foot), sub(corners[kEdgeCorners[e][2]], foot));
    inside[e] = !(side < zero);
  }
  return true;
}

}  // namespace velra::game::scene::triangle_list
