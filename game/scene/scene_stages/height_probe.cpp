// The collision mesh's height probe: the highest point of the mesh straight
// above or below an x-z position, or else the nearest and highest boundary
// point within a squared distance limit.
#include <bit>

#include "core/engine/matrix_lanes.h"
#include "scene/scene_stages/collision_mesh.h"
#include "scene/scene_stages/xz_distance.h"
#include "scene/soft_body/vector_math.h"

using namespace velra::game;
using guest::r32;
using soft_body::store_vec;
using soft_body::Vec4;
namespace mesh = scene::collision::mesh;
namespace shape = scene::collision::triangle;

namespace {

constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0, kK2 = 0x823EBE44;

// Result records: each field at +12, the point at +48 of its record.
constexpr uint32_t kResultWord = 12, kResultPoint = 48;

struct Probe {
  uint32_t object, shape, corners;
  uint32_t triangle_out, point_out, distance_out, index_out;
  float limit;
  Vec4 point;
  scene::XzConstants k;
  int32_t count = 0;   // accepted candidates
  int32_t inside = 0;  // hits straight above or below
};

void win(uint8_t* base, const Probe& p, int32_t index, uint32_t triangle, const Vec4& q, float d) {
  guest::store_u32(base, p.index_out + kResultWord, static_cast<uint32_t>(index));
  guest::store_u32(base, p.triangle_out + kResultWord, triangle);
  store_vec(base, p.point_out + kResultPoint, q);
  guest::store_f32(base, p.distance_out + kResultWord, d);
}

// A corner of the shape as one 16-byte load.
Vec4 corner(const uint8_t* base, uint32_t address) {
  Vec4 v;
  _mm_storeu_ps(v.data(), engine::lanes::load_vec(base, address));
  return v;
}

// The corner at `corner`: the 12 bytes of the vertex at `vertex` moved as
// they lie, then `w`.
void store_corner(uint8_t* base, uint32_t corner, uint32_t vertex, float w) {
  if (guest::crosses_high_region(vertex, 16) || guest::crosses_high_region(corner, 16)) {
    engine::lanes::store_vec(
        base, corner,
        _mm_setr_ps(guest::load_f32(base, vertex), guest::load_f32(base, vertex + 4),
                    guest::load_f32(base, vertex + 8), w));
    return;
  }
  const __m128i xyz = _mm_and_si128(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(guest::host_ptr(base, vertex))),
      _mm_setr_epi32(-1, -1, -1, 0));
  const auto w_bytes = static_cast<int>(__builtin_bswap32(std::bit_cast<uint32_t>(w)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(guest::host_ptr(base, corner)),
                   _mm_or_si128(xyz, _mm_setr_epi32(0, 0, 0, w_bytes)));
}

// Sets the shape from the triangle at `triangle` of the set over `vertices`,
// tests it against the probe position and applies the selection rule.
void test_triangle(PPCContext& ctx, uint8_t* base, Probe& p, uint32_t vertices, uint32_t triangle,
                   int32_t index) {
  for (uint32_t c = 0; c < 3; ++c) {
    const uint32_t v =
        vertices + scene::collision::kVertexSize * guest::load_u16(base, triangle + 2 * c);
    // One 16-byte store, which the shape set-up's vector loads read whole:
    // the vertex's x, y and z words as they lie, then c0.
    store_corner(base, p.corners + 16 * c, v, p.k.c0);
  }
  ctx.r3 = p.shape;
  ctx.r4 = p.corners;
  ctx.r5 = p.corners + 16;
  ctx.r6 = p.corners + 32;
  sub_825BB0A8(ctx, base);
  p.k.zero_y = scene::xz_zero_vector(base)[1];
  const scene::XzDistance hit = scene::xz_distance(p.point, corner(base, p.shape + shape::kCornerA),
                                                   corner(base, p.shape + shape::kCornerB),
                                                   corner(base, p.shape + shape::kCornerC), p.k);
  const float best_y = guest::load_f32(base, p.point_out + kResultPoint + 4);
  if (hit.d2 == p.k.c0) {
    if (p.inside == 0 || hit.q[1] > best_y) {
      win(base, p, index, triangle, hit.q, p.k.c0);
      ++p.count;
    }
    ++p.inside;
    return;
  }
  if (hit.d2 > p.limit) return;
  const bool first = p.count == 0;
  ++p.count;
  if (first || (guest::load_f32(base, p.distance_out + kResultWord) > hit.d2 && hit.q[1] > best_y))
    win(base, p, index, triangle, hit.q, hit.d2);
}

}  // namespace

// r3 = the mesh, f1 = x, f2 = z, f3 = the squared distance limit, r4..r7 =
// the triangle, point, distance and index result records. Walks the grid
// cell of (x, z), then the whole second list; r3 = the number of accepted
// candidates, 0 when the mesh's availability test refuses.
PPC_FUNC_IMPL(__imp__sub_825BDBE8) {
  const uint32_t object = r32(ctx.r3);
  const double x = ctx.f1, z = ctx.f2;
  guest::Frame frame(ctx, base, 0x180);
  Probe p{object,      frame.local(0x100), frame.local(0x60),          r32(ctx.r4), r32(ctx.r5),
          r32(ctx.r6), r32(ctx.r7),        static_cast<float>(ctx.f3), {},          {}};
  ctx.r3 = p.shape;
  sub_825BB2A8(ctx, base);
  guest::store_u32(base, p.index_out + kResultWord, 0xFFFFFFFF);
  ctx.r3 = object;
  ctx.f1 = x;
  ctx.f2 = z;
  guest::call_virtual(ctx, base, object, mesh::kUnavailableSlot / 4);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }
  p.k = {guest::load_f32(base, kK0), guest::load_f32(base, kK1), guest::load_f32(base, kK2), 0.0f};
  p.point = {static_cast<float>(x), p.k.c0, static_cast<float>(z), p.k.c0};
  const uint32_t point = frame.local(0x50);
  store_vec(base, point, p.point);

  const uint32_t vertices = guest::load_u32(base, object + mesh::kVertices);
  const uint32_t triangles = guest::load_u32(base, object + mesh::kTriangles);
  if (vertices != 0 && triangles != 0) {
    const auto [entries, list] = scene::collision::cell_list(ctx, base, object, point);
    if (list != 0) {
      for (int32_t i = 0; i < entries; ++i) {
        const uint32_t t =
            triangles + scene::collision::kTriangleSize *
                            guest::load_u16(base, list + 2 * static_cast<uint32_t>(i));
        test_triangle(ctx, base, p, vertices, t, i);
      }
    }
  }

  const uint32_t second_vertices = guest::load_u32(base, object + mesh::kSecondVertices);
  const uint32_t second_triangles = guest::load_u32(base, object + mesh::kSecondTriangles);
  if (second_vertices != 0 && guest::load_u32(base, object + mesh::kSecondEnabled) != 0 &&
      second_triangles != 0) {
    for (int32_t i = 0;
         i < static_cast<int32_t>(guest::load_u32(base, object + mesh::kSecondCount)); ++i) {
      const int32_t index = static_cast<int32_t>(guest::load_u32(base, object + mesh::kIndexBase) +
                                                 static_cast<uint32_t>(i));
      test_triangle(ctx, base, p, second_vertices,
                    second_triangles + scene::collision::kTriangleSize * static_cast<uint32_t>(i),
                    index);
    }
  }
  ctx.r3 = static_cast<uint32_t>(p.count);
}
