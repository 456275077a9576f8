// The triangle query of the primary scene service object: the ground
// triangles that come within a radius of a point, measured in the x-z plane
// only, from the grid cell that holds the point and from the flat set.
#include "scene/scene_stages/collision_mesh.h"
#include "scene/scene_stages/xz_distance.h"
#include "scene/soft_body/vector_math.h"

using namespace velra::game;
using guest::r32;
using soft_body::store_vec;
using soft_body::Vec4;

namespace {

constexpr uint32_t kC0 = 0x823E9434;
constexpr uint32_t kK1 = 0x82063DE0;
constexpr uint32_t kNoArea = 0x823EBE44;

constexpr uint32_t kOutsideMethod = 6;
constexpr uint32_t kGridVertices = 20, kGridTriangles = 24;
constexpr uint32_t kFlatVertices = 96, kFlatTriangles = 100, kFlatWord = 104, kFlatCount = 108;
constexpr uint32_t kTriangleSize = 8, kVertexSize = 16, kQueryTriangleSize = 48;

// The squared x-z distance from p = (px, c0, pz, c0) to the point of the
// triangle a, b, c that the test takes as nearest: c0 over the triangle,
// the no-area distance for a triangle without x-z area.
float xz_distance2(uint8_t* base, const scene::XzConstants& k, const Vec4& p, const Vec4& a,
                   const Vec4& b, const Vec4& c) {
  scene::XzConstants with_zero = k;
  with_zero.zero_y = scene::xz_zero_vector(base)[1];
  return scene::xz_distance(p, a, b, c, with_zero).d2;
}

struct Query {
  uint32_t addresses, triangles;
  int32_t capacity;
  float radius2;
  Vec4 point;
  scene::XzConstants k;
  int32_t count = 0;
};

Vec4 vertex(const uint8_t* base, uint32_t vertices, uint32_t index, float c0) {
  const uint32_t v = vertices + kVertexSize * index;
  return {guest::load_f32(base, v), guest::load_f32(base, v + 4), guest::load_f32(base, v + 8), c0};
}

// Tests one triangle and appends it when it comes within the radius; false
// when it qualifies but the arrays are full.
bool triangle_step(uint8_t* base, Query& q, uint32_t vertices, uint32_t triangle) {
  const Vec4 a = vertex(base, vertices, guest::load_u16(base, triangle), q.k.c0);
  const Vec4 b = vertex(base, vertices, guest::load_u16(base, triangle + 2), q.k.c0);
  const Vec4 c = vertex(base, vertices, guest::load_u16(base, triangle + 4), q.k.c0);
  if (xz_distance2(base, q.k, q.point, a, b, c) > q.radius2) return true;
  if (q.count >= q.capacity) return false;
  const uint32_t n = static_cast<uint32_t>(q.count);
  guest::store_u32(base, q.addresses + 4 * n, triangle);
  const uint32_t out = q.triangles + kQueryTriangleSize * n;
  store_vec(base, out, a);
  store_vec(base, out + 16, b);
  store_vec(base, out + 32, c);
  ++q.count;
  return true;
}

}  // namespace

// r3 = object, r4 = triangle address array, r5 = QueryTriangle array,
// r6 = capacity, f1 = x, f2 = z, f3 = radius. Stores the triangles of the
// point's grid cell, then of the flat set, whose x-z distance to the point is
// not above the radius, up to the capacity; r3 = how many. 0 when the
// object's area does not hold the point.
PPC_FUNC_IMPL(__imp__sub_825BCBB0) {
  const uint32_t object = r32(ctx.r3);
  const double x = ctx.f1, z = ctx.f2, r = ctx.f3;
  Query q{r32(ctx.r4), r32(ctx.r5), static_cast<int32_t>(r32(ctx.r6)), static_cast<float>(r * r),
          {},          {}};
  guest::Frame frame(ctx, base, 0x70);
  guest::call_virtual(ctx, base, object, kOutsideMethod);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }
  q.k = {guest::load_f32(base, kC0), guest::load_f32(base, kK1), guest::load_f32(base, kNoArea),
         0.0f};
  q.point = {static_cast<float>(x), q.k.c0, static_cast<float>(z), q.k.c0};
  const uint32_t point = frame.local(0x50);
  store_vec(base, point, q.point);

  const uint32_t grid_vertices = guest::load_u32(base, object + kGridVertices);
  const uint32_t grid_triangles = guest::load_u32(base, object + kGridTriangles);
  if (grid_vertices != 0 && grid_triangles != 0) {
    const auto [entries, list] = scene::collision::cell_list(ctx, base, object, point);
    if (list != 0) {
      for (int32_t i = 0; i < entries; ++i) {
        const uint32_t index = guest::load_u16(base, list + 2 * static_cast<uint32_t>(i));
        if (!triangle_step(base, q, grid_vertices, grid_triangles + kTriangleSize * index)) break;
      }
    }
  }

  const uint32_t flat_vertices = guest::load_u32(base, object + kFlatVertices);
  const uint32_t flat_triangles = guest::load_u32(base, object + kFlatTriangles);
  if (flat_vertices != 0 && guest::load_u32(base, object + kFlatWord) != 0 && flat_triangles != 0) {
    for (int32_t i = 0; i < static_cast<int32_t>(guest::load_u32(base, object + kFlatCount)); ++i) {
      if (!triangle_step(base, q, flat_vertices,
                         flat_triangles + kTriangleSize * static_cast<uint32_t>(i)))
        break;
    }
  }
  ctx.r3 = static_cast<uint32_t>(q.count);
}
