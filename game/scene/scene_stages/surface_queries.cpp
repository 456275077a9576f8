// The ground surface queries of the collision mesh: the height at an x-z
// position blended across nearby triangle boundaries, the same height with
// the ground's normal, and the surface code and attribute of the ground.
#include "scene/scene_stages/collision_mesh.h"
#include "scene/soft_body/vector_math.h"

using namespace velra::game;
using guest::r32;
using soft_body::flush;
using soft_body::store_vec;
using soft_body::Vec4;
namespace mesh = scene::collision::mesh;
using scene::collision::kTriangleAttribute;
using scene::collision::kTriangleSurface;
using scene::collision::kVertexSize;
using scene::collision::kVertexSwitch;

namespace {

constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0;
constexpr uint32_t kDefaultSurface = 15;
constexpr uint32_t kCellFlagged = 0x8000;
constexpr uint8_t kTriangleFlagged = 0x80;

// The four candidate records of a probe in the caller's frame: triangle
// addresses, points, squared distances and indices, four slots each; slot 3
// holds the probe's winner.
struct Candidates {
  uint32_t triangles, points, distances, indices;
  explicit Candidates(const guest::Frame& f)
      : triangles(f.local(0xA0)),
        points(f.local(0x60)),
        distances(f.local(0xB0)),
        indices(f.local(0xC0)) {}
  uint32_t triangle(const uint8_t* base, uint32_t k) const {
    return guest::load_u32(base, triangles + 4 * k);
  }
  float y(const uint8_t* base, uint32_t k) const {
    return guest::load_f32(base, points + 16 * k + 4);
  }
  float distance(const uint8_t* base, uint32_t k) const {
    return guest::load_f32(base, distances + 4 * k);
  }
  int32_t index(const uint8_t* base, uint32_t k) const {
    return static_cast<int32_t>(guest::load_u32(base, indices + 4 * k));
  }
};
constexpr uint32_t kFrameSize = 0xE0;

// Calls the probe in `slot` of the mesh with x, z and r as received; returns
// its candidate count.
int32_t run_probe(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot,
                  const Candidates& c, double x, double z, double r) {
  ctx.f1 = x, ctx.f2 = z, ctx.f3 = r;
  ctx.r4 = c.triangles, ctx.r5 = c.points, ctx.r6 = c.distances, ctx.r7 = c.indices;
  guest::call_virtual(ctx, base, object, slot / 4);
  return static_cast<int32_t>(r32(ctx.r3));
}

// The vertex list of the candidate with index `index`: the second list from
// the mesh's index base on, else the first.
uint32_t vertex_list(const uint8_t* base, uint32_t object, int32_t index) {
  const auto index_base = static_cast<int32_t>(guest::load_u32(base, object + mesh::kIndexBase));
  return guest::load_u32(base,
                         object + (index >= index_base ? mesh::kSecondVertices : mesh::kVertices));
}

Vec4 corner(const uint8_t* base, uint32_t triangle, uint32_t vertices, uint32_t c) {
  const uint32_t v = vertices + kVertexSize * guest::load_u16(base, triangle + 2 * c);
  return {guest::load_f32(base, v), guest::load_f32(base, v + 4), guest::load_f32(base, v + 8),
          0.0f};
}

void triangle_normal(PPCContext& ctx, uint8_t* base, uint32_t triangle, uint32_t out,
                     uint32_t vertices) {
  ctx.r3 = triangle, ctx.r4 = out, ctx.r5 = vertices;
  sub_825C0170(ctx, base);
}

// The height of both height methods; `normal_out` is 0 for the plain height.
// The override flag 0 lets the mesh's override pair answer first.
double ground_height(PPCContext& ctx, uint8_t* base, uint32_t normal_out, uint64_t no_override) {
  const uint32_t object = r32(ctx.r3);
  const double x = ctx.f1, z = ctx.f2, r = ctx.f3;
  const float k0 = guest::load_f32(base, kK0), k1 = guest::load_f32(base, kK1);
  const uint32_t test = guest::load_u32(base, object + mesh::kOverrideTest);
  const uint32_t override_height = guest::load_u32(base, object + mesh::kOverride);
  if (no_override == 0 && test != 0 && override_height != 0) {
    guest::call_indirect(ctx, base, test);
    if (r32(ctx.r3) != 0) {
      if (normal_out != 0) store_vec(base, normal_out, {k0, k1, k0, k0});
      guest::call_indirect(ctx, base, override_height);
      return ctx.f1;
    }
    ctx.r3 = object;
  }
  guest::Frame frame(ctx, base, kFrameSize);
  const Candidates c(frame);
  const int32_t n = run_probe(ctx, base, object, mesh::kCandidatesSlot, c, x, z, r);
  if (n == 0) {
    if (normal_out != 0) {
      guest::store_f32(base, normal_out, k0);
      guest::store_f32(base, normal_out + 4, k1);
      guest::store_f32(base, normal_out + 8, k0);
    }
    guest::call_virtual(ctx, base, object, mesh::kFallbackHeightSlot / 4);
    return ctx.f1;
  }
  const uint32_t slot = n == 1 ? 0 : 3;
  if (normal_out != 0)
    triangle_normal(ctx, base, c.triangle(base, slot), normal_out,
                    vertex_list(base, object, c.index(base, slot)));
  const float y0 = c.y(base, 0);
  if (n == 1) return y0;
  if (c.distance(base, 3) == k0 && c.index(base, 3) == c.index(base, 0)) return c.y(base, 3);
  if (c.index(base, 1) < 0) return y0;
  const float r2 = flush(static_cast<float>(r) * static_cast<float>(r));
  const float y1 = c.y(base, 1);
  const auto blend = [&](uint32_t k) {
    const float w = flush(k1 - flush(c.distance(base, k) / r2));
    return flush(guest::fma(w, flush(c.y(base, k) - y1), y1));
  };
  const float h1 = blend(0);
  if (c.index(base, 2) < 0) return h1;
  const float h2 = blend(2);
  return flush(h1 - h2) >= 0.0f ? h1 : h2;
}

// The winning triangle of the mesh's single-winner probe at (f1, f2) within
// f3, or 0 when it finds nothing.
uint32_t winning_triangle(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const Candidates c(frame);
  if (run_probe(ctx, base, object, mesh::kWinnerSlot, c, ctx.f1, ctx.f2, ctx.f3) == 0) return 0;
  return c.triangle(base, 3);
}

// Bit k - 1 of the mask word; the shift amount is taken modulo 64, so
// numbers whose amount falls on 32 to 63 read as off.
bool switch_on(uint32_t mask, uint32_t number) {
  const uint32_t shift = (number - 1) & 63;
  return shift < 32 && ((mask >> shift) & 1) != 0;
}

}  // namespace

// r3 = mesh, f1 = x, f2 = z, f3 = radius, r6 = 0 to let the override pair
// answer: f1 = the ground height, blended across nearby boundaries.
PPC_FUNC_IMPL(__imp__sub_825BEE88) {
  const uint64_t no_override = ctx.r6;
  ctx.f1 = ground_height(ctx, base, 0, no_override);
}

// As the height, with r6 = out vector for the ground's unit normal and r7 =
// the override flag.
PPC_FUNC_IMPL(__imp__sub_825BF080) {
  const uint32_t normal_out = r32(ctx.r6);
  const uint64_t no_override = ctx.r7;
  ctx.f1 = ground_height(ctx, base, normal_out, no_override);
}

// r3 = mesh, f1 = x, f2 = z, f3 = radius: r3 = the winning triangle's
// surface code, 15 for a flagged cell or triangle, a triangle whose switches
// put its own surface out of play, or no triangle at all.
PPC_FUNC_IMPL(__imp__sub_825BF2C8) {
  const uint32_t object = r32(ctx.r3);
  uint32_t word = 0;
  if (scene::collision::grid_cell_word(base, object, static_cast<float>(ctx.f1),
                                       static_cast<float>(ctx.f2), word) &&
      (word & kCellFlagged) != 0) {
    ctx.r3 = kDefaultSurface;
    return;
  }
  const uint32_t t = winning_triangle(ctx, base);
  if (t == 0 || (guest::load_u8(base, t + kTriangleAttribute) & kTriangleFlagged) != 0) {
    ctx.r3 = kDefaultSurface;
    return;
  }
  ctx.r3 = t, ctx.r4 = guest::load_u32(base, object + mesh::kSwitchMask);
  ctx.r5 = guest::load_u32(base, object + mesh::kVertices);
  sub_825C0250(ctx, base);
  ctx.r3 = r32(ctx.r3) != 0 ? kDefaultSurface : guest::load_u8(base, t + kTriangleSurface);
}

// r3 = mesh, f1 = x, f2 = z, f3 = radius: r3 = the winning triangle's
// surface code, 15 when the probe finds nothing.
PPC_FUNC_IMPL(__imp__sub_825BF3F8) {
  const uint32_t t = winning_triangle(ctx, base);
  ctx.r3 = t == 0 ? kDefaultSurface : guest::load_u8(base, t + kTriangleSurface);
}

// r3 = mesh, f1 = x, f2 = z, f3 = radius: r3 = the winning triangle's second
// surface attribute (bit 7 cleared), 0 when the probe finds nothing.
PPC_FUNC_IMPL(__imp__sub_825BF460) {
  const uint32_t t = winning_triangle(ctx, base);
  ctx.r3 = t == 0 ? 0 : (guest::load_u8(base, t + kTriangleAttribute) & 0x7Fu);
}

// r3 = triangle record, r4 = out vector, r5 = vertex list: the triangle's
// unit normal (B - A) x (C - A), the zero vector when it has no area.
PPC_FUNC_IMPL(__imp__sub_825C0170) {
  const uint32_t t = r32(ctx.r3), vertices = r32(ctx.r5);
  const Vec4 a = corner(base, t, vertices, 0);
  const Vec4 e = soft_body::sub(corner(base, t, vertices, 1), a);
  const Vec4 f = soft_body::sub(corner(base, t, vertices, 2), a);
  store_vec(base, r32(ctx.r4), soft_body::normalized(soft_body::cross3(e, f)));
}

// r3 = triangle record, r4 = address of the switch mask word, r5 = vertex
// list: r3 = 1 when the switch numbers of the triangle's corners put its own
// surface out of play (a corner without a number, or corners whose switches
// disagree or whose two numbers are on), else 0.
PPC_FUNC_IMPL(__imp__sub_825C0250) {
  const uint32_t t = r32(ctx.r3), vertices = r32(ctx.r5);
  const uint32_t mask = guest::load_u32(base, r32(ctx.r4));
  const auto number = [&](uint32_t c) -> uint32_t {
    return guest::load_u8(
        base, vertices + kVertexSize * guest::load_u16(base, t + 2 * c) + kVertexSwitch);
  };
  const uint32_t a = number(0), c = number(1), b = number(2);
  uint32_t result;
  if (a == 0 || c == 0 || b == 0) {
    result = 1;
  } else if ((a != c && switch_on(mask, a) != switch_on(mask, c)) ||
             (a != b && switch_on(mask, a) != switch_on(mask, b))) {
    result = 1;
  } else if (c == b) {
    result = 0;
  } else {
    result = switch_on(mask, c) || switch_on(mask, b) ? 1 : 0;
  }
  ctx.r3 = result;
}

// r3 = mesh: publishes the matrix stack's current matrix as the world
// transform once per grid line along x (cells along x + 1), then once per
// grid line along z; the counts are read again before every publication.
PPC_FUNC_IMPL(__imp__sub_825BF4C8) {
  const uint32_t object = r32(ctx.r3);
  for (const uint32_t count : {mesh::kCellsX, mesh::kCellsZ}) {
    for (int32_t i = 0; i <= static_cast<int32_t>(guest::load_u32(base, object + count)); ++i) {
      sub_8262C140(ctx, base);
    }
  }
}
