// The ground objects' four-slot contact query: which ground triangles lie
// under a point of the XZ plane or beside it within a radius, and at what
// height. It searches the grid cell that holds the point and then the flat
// set, measures each triangle in the XZ plane only, and hands every hit to
// the rules of the contact slot table.
#include <cmath>

#include "scene/scene_stages/contact_slots.h"
#include "scene/scene_stages/xz_distance.h"
#include "scene/soft_body/vector_math.h"

using namespace velra::game;

namespace {

using guest::r32;
using scene::ContactHit;
using scene::ContactSlots;
using scene::xz_distance;
using scene::xz_zero_vector;
using scene::XzConstants;
using soft_body::dot3;
using soft_body::flush;
using soft_body::Vec4;

constexpr uint32_t kC0 = 0x823E9434;
constexpr uint32_t kK1 = 0x82063DE0;
constexpr uint32_t kDegenerateDistance = 0x823EBE44;

constexpr uint32_t kCellCount = 0x825BAEE8;
constexpr uint32_t kCellList = 0x825BAE30;
constexpr uint32_t kOutsideTest = 6;

// Fields of a ground object.
constexpr uint32_t kGridVertices = 20, kGridTriangles = 24;
constexpr uint32_t kFlatIdentifierBase = 44;
constexpr uint32_t kFlatVertices = 96, kFlatTriangles = 100, kFlatWord = 104, kFlatCount = 108;

class ContactSearch {
 public:
  ContactSearch(uint8_t* base, ContactSlots& slots, const Vec4& p, float r2, const XzConstants& k)
      : base_(base), slots_(slots), p_(p), r2_(r2), k_(k) {}

  void hit(uint32_t triangle, uint32_t vertices, int32_t identifier, bool first_pass) {
    const Vec4 a = vertex(vertices, guest::load_u16(base_, triangle));
    const Vec4 b = vertex(vertices, guest::load_u16(base_, triangle + 2));
    const Vec4 c = vertex(vertices, guest::load_u16(base_, triangle + 4));
    const scene::XzDistance found = xz_distance(p_, a, b, c, k_);
    ContactHit h{identifier, triangle, found.q, found.d2, {}};
    if (found.d2 == k_.c0) {
      slots_.place_over(h);
      return;
    }
    if (found.d2 > r2_) return;
    h.offset = {flush(found.q[0] - p_[0]), k_.c0, flush(found.q[2] - p_[2]), k_.c0};
    slots_.place_near(h, first_pass);
  }

 private:
  Vec4 vertex(uint32_t vertices, uint32_t index) const {
    const uint32_t v = vertices + 16 * index;
    return {guest::load_f32(base_, v), guest::load_f32(base_, v + 4), guest::load_f32(base_, v + 8),
            k_.c0};
  }

  uint8_t* base_;
  ContactSlots& slots_;
  Vec4 p_;
  float r2_;
  XzConstants k_;
};

}  // namespace

// r3 = ground object, r4 = slot triangle array, r5 = slot point array, r6 =
// slot distance array, r7 = slot identifier array, f1 = x, f2 = z, f3 =
// radius: r3 = the number of hits the slot rules counted; 0 without touching
// the slots when the object's word-6 test puts the point outside its area.
PPC_FUNC_IMPL(__imp__sub_825BB530) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t triangles = r32(ctx.r4), points = r32(ctx.r5);
  const uint32_t distances = r32(ctx.r6), identifiers = r32(ctx.r7);
  const float px = static_cast<float>(ctx.f1), pz = static_cast<float>(ctx.f2);
  const double radius = ctx.f3;
  guest::Frame frame(ctx, base, 0x60);

  guest::call_virtual(ctx, base, object, kOutsideTest);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }

  const XzConstants k{guest::load_f32(base, kC0), guest::load_f32(base, kK1),
                      guest::load_f32(base, kDegenerateDistance), xz_zero_vector(base)[1]};
  ContactSlots slots(base, triangles, points, distances, identifiers, k.c0);
  slots.reset();
  const float r2 = static_cast<float>(radius * radius);
  const Vec4 p{px, k.c0, pz, k.c0};
  const uint32_t p_address = (frame.local(0x50) + 15) & ~15u;
  soft_body::store_vec(base, p_address, p);
  ContactSearch search(base, slots, p, r2, k);

  const uint32_t grid_vertices = guest::load_u32(base, object + kGridVertices);
  const uint32_t grid_triangles = guest::load_u32(base, object + kGridTriangles);
  if (grid_vertices != 0 && grid_triangles != 0) {
    ctx.r3 = object, ctx.r4 = p_address;
    guest::call_indirect(ctx, base, kCellCount);
    const int32_t count = static_cast<int32_t>(r32(ctx.r3));
    ctx.r3 = object, ctx.r4 = p_address;
    guest::call_indirect(ctx, base, kCellList);
    const uint32_t list = r32(ctx.r3);
    if (list != 0 && count > 0) {
      for (int32_t i = 0; i < count; ++i) {
        const uint32_t entry = guest::load_u16(base, list + 2 * static_cast<uint32_t>(i));
        search.hit(grid_triangles + 8 * entry, grid_vertices, i, true);
      }
    }
  }

  const uint32_t flat_vertices = guest::load_u32(base, object + kFlatVertices);
  const uint32_t flat_triangles = guest::load_u32(base, object + kFlatTriangles);
  auto flat_count = [&] {
    return static_cast<int32_t>(guest::load_u32(base, object + kFlatCount));
  };
  if (flat_vertices != 0 && guest::load_u32(base, object + kFlatWord) != 0 && flat_triangles != 0 &&
      flat_count() > 0) {
    const uint32_t id_base = guest::load_u32(base, object + kFlatIdentifierBase);
    for (int32_t i = 0; i < flat_count(); ++i) {
      search.hit(flat_triangles + 8 * static_cast<uint32_t>(i), flat_vertices,
                 static_cast<int32_t>(id_base + static_cast<uint32_t>(i)), false);
    }
  }
  ctx.r3 = slots.count();
}
