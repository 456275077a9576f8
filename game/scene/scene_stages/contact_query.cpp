// The ground objects' four-slot contact query: which ground triangles lie
// under a point of the XZ plane or beside it within a radius, and at what
// height. It searches the grid cell that holds the point and then the flat
// set, measures each triangle in the XZ plane only, and hands every hit to
// the rules of the contact slot table.
#include <cmath>

#include "scene/scene_stages/contact_slots.h"
#include "scene/soft_body/vector_math.h"

using namespace velra::game;

namespace {

using guest::r32;
using scene::ContactHit;
using scene::ContactSlots;
using soft_body::dot3;
using soft_body::Vec4;

constexpr uint32_t kC0 = 0x823E9434;
constexpr uint32_t kK1 = 0x82063DE0;
constexpr uint32_t kDegenerateDistance = 0x823EBE44;
constexpr uint32_t kZeroGuard = 0x83DC8A9C;
constexpr uint32_t kZeroVector = 0x83DC8AA0;

constexpr uint32_t kCellCount = 0x825BAEE8;
constexpr uint32_t kCellList = 0x825BAE30;
constexpr uint32_t kOutsideTest = 6;

// Fields of a ground object.
constexpr uint32_t kGridVertices = 20, kGridTriangles = 24;
constexpr uint32_t kFlatIdentifierBase = 44;
constexpr uint32_t kFlatVertices = 96, kFlatTriangles = 100, kFlatWord = 104, kFlatCount = 108;

float fms(float a, float b, float c) { return guest::flush_denormal(guest::fma(a, b, -c)); }
float flush(float v) { return guest::flush_denormal(v); }

// The shared zero vector, stored on first use under bit 0 of its guard word.
Vec4 zero_vector(uint8_t* base) {
  const uint32_t guard = guest::load_u32(base, kZeroGuard);
  if ((guard & 1) == 0) {
    guest::store_u32(base, kZeroGuard, guard | 1);
    soft_body::store_vec(base, kZeroVector, soft_body::splat(0.0f));
  }
  return soft_body::load_vec(base, kZeroVector);
}

struct Constants {
  float c0, k1, dmax, zero_y;
};

// What the XZ distance test finds for one triangle: d2 (c0 when P lies over
// the triangle) and the point Q taken as nearest.
struct XzDistance {
  float d2;
  Vec4 q;
};

// Nearest point of the edge from s to e to P, measured in the XZ plane; Q
// keeps the height interpolated along the full edge.
Vec4 nearest_on_edge(const Vec4& s, const Vec4& e_end, const Vec4& p, float zero_y) {
  const Vec4 e = soft_body::sub(e_end, s);
  Vec4 flat = e;
  flat[1] = zero_y;
  const float l2 = dot3(flat, flat);
  const float y0 = flush(1.0f / std::sqrt(l2));
  const float half = flush(0.5f * l2);
  const float y1 = flush(y0 - flush(y0 * flush(flush(flush(y0 * y0) * half) - 0.5f)));
  const float len = l2 == 0.0f ? l2 : flush(y1 * l2);
  const float r0 = flush(1.0f / len);
  const float r1 = flush(r0 - flush(r0 * flush(flush(len * r0) - 1.0f)));
  const float r2 = flush(r1 - flush(r1 * flush(flush(len * r1) - 1.0f)));
  const float ilen = std::isnan(r1) ? r0 : r2;
  const Vec4 n = soft_body::scale(flat, ilen);
  const float lambda = flush(dot3(n, p) - dot3(n, s));
  if (lambda < 0.0f) return s;
  if (lambda > len) return e_end;
  return soft_body::add(s, soft_body::scale(e, flush(ilen * lambda)));
}

// The horizontal distance test of the ground queries for P = (px, c0, pz, c0).
XzDistance xz_distance(const Vec4& p, const Vec4& a, const Vec4& b, const Vec4& c,
                       const Constants& k) {
  const Vec4 e0 = soft_body::sub(b, a), e1 = soft_body::sub(c, a);
  Vec4 f0 = e0, f1 = e1;
  f0[1] = f1[1] = k.zero_y;
  const float cross = fms(f1[2], f0[0], flush(f1[0] * f0[2]));
  if (cross == k.c0) return {k.dmax, a};
  const float inv = flush(k.k1 / cross);
  const float px = p[0], pz = p[2];
  const float dz = flush(pz - a[2]), dx = flush(px - a[0]);
  const float sn = fms(dx, e1[2], flush(dz * e1[0]));
  const float tn = fms(dz, e0[0], flush(dx * e0[2]));
  const float s = flush(sn * inv), t = flush(inv * tn);
  Vec4 q;
  if (s < k.c0 && t < k.c0) {
    q = a;
  } else if (s < k.c0) {
    q = nearest_on_edge(a, c, p, k.zero_y);
  } else if (t < k.c0) {
    q = nearest_on_edge(a, b, p, k.zero_y);
  } else if (flush(t + s) > k.k1) {
    q = nearest_on_edge(b, c, p, k.zero_y);
  } else {
    // Over the triangle: Q on the triangle's plane below or above P.
    return {k.c0,
            soft_body::add(soft_body::add(a, soft_body::scale(e0, s)), soft_body::scale(e1, t))};
  }
  const Vec4 d{flush(px - q[0]), k.c0, flush(pz - q[2]), 0.0f};
  return {dot3(d, d), q};
}

class ContactSearch {
 public:
  ContactSearch(uint8_t* base, ContactSlots& slots, const Vec4& p, float r2, const Constants& k)
      : base_(base), slots_(slots), p_(p), r2_(r2), k_(k) {}

  void hit(uint32_t triangle, uint32_t vertices, int32_t identifier, bool first_pass) {
    const Vec4 a = vertex(vertices, guest::load_u16(base_, triangle));
    const Vec4 b = vertex(vertices, guest::load_u16(base_, triangle + 2));
    const Vec4 c = vertex(vertices, guest::load_u16(base_, triangle + 4));
    const XzDistance found = xz_distance(p_, a, b, c, k_);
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
  Constants k_;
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

  const Constants k{guest::load_f32(base, kC0), guest::load_f32(base, kK1),
                    guest::load_f32(base, kDegenerateDistance), zero_vector(base)[1]};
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
