// The segment clear test and the sphere contact test of a triangle-list
// block: a cheap rejection against the block's bounding sphere (its centre
// placed by the optional matrix), then a walk over the block's triangles
// that stops as soon as the answer is settled.
#include <cmath>

#include "render/model_slots/model_slot_math.h"
#include "scene/scene_stages/triangle_list.h"

using namespace velra::game;
using namespace velra::game::scene::triangle_list;
using guest::r32;
using soft_body::dot3;
using soft_body::flush;
using soft_body::length3;
using soft_body::load_vec;
using soft_body::sub;
using soft_body::Vec4;

namespace {

// 1 / x as the vector unit's estimate refined by one Newton step (the
// estimate itself where the step is not a number).
float reciprocal_one_step(float x) {
  const float e = flush(1.0f / x);
  const float s = flush(guest::fma(e, flush(guest::fma(-e, x, 1.0f)), e));
  return std::isnan(s) ? e : s;
}

// The bounding sphere centre at `centre`, placed by the matrix at `matrix`
// when there is one (its w is not used).
Vec4 placed_centre(const uint8_t* base, uint32_t centre, uint32_t matrix) {
  const Vec4 c = load_vec(base, centre);
  if (matrix == 0) return c;
  return model_slots::through_matrix(engine::load_mat4(base, matrix), c[0], c[1], c[2]);
}

// Runs the traversal over `block` with the per-triangle routine and its
// query record; the callers read the verdict from the record.
void walk(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t routine, uint32_t record,
          uint32_t matrix) {
  ctx.r3 = block;
  ctx.r4 = routine;
  ctx.r5 = record;
  ctx.r6 = matrix;
  sub_825C0880(ctx, base);
}

}  // namespace

// Segment clear test: r3 = A, r4 = B (vectors), r5 = bounding sphere centre
// (vector) or 0, f1 = bounding radius, r7 = TriangleListBlock, r8 =
// placement matrix or 0. r3 = 1 at once when the infinite line through A
// and B passes farther than the radius from the centre; otherwise the
// triangles are walked and r3 = 1 (clear) unless one of them is crossed by
// the segment, 0 (blocked).
PPC_FUNC_IMPL(__imp__sub_825C0C18) {
  const uint32_t a_address = r32(ctx.r3), b_address = r32(ctx.r4);
  const uint32_t centre = r32(ctx.r5), block = r32(ctx.r7), matrix = r32(ctx.r8);
  const double radius = ctx.f1;
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t a_copy = frame.local(0x50), b_copy = frame.local(0x60);
  const uint32_t record_address = frame.local(0x70);
  guest::copy_guest(base, a_copy, a_address, 16);
  guest::copy_guest(base, b_copy, b_address, 16);

  if (centre != 0) {
    const Vec4 c = placed_centre(base, centre, matrix);
    const Vec4 a = load_vec(base, a_copy);
    const Vec4 d = sub(load_vec(base, b_copy), a);
    const Vec4 ca = sub(c, a);
    const float t = flush(dot3(ca, d) * reciprocal_one_step(dot3(d, d)));
    const Vec4 off_line = sub(ca, soft_body::scale(d, t));
    if (static_cast<double>(length3(off_line)) > radius) {
      ctx.r3 = 1;
      return;
    }
  }

  auto& record = guest::at<SegmentQueryRecord>(base, record_address);
  record.start = a_copy;
  record.end = b_copy;
  record.nearest = guest::load_f32(base, kStartValue);
  record.stop = guest::load_f32(base, kZero);
  walk(ctx, base, block, kSegmentPerTriangle, record_address, matrix);
  ctx.r3 = record.nearest > guest::load_f32(base, kZero) ? 1 : 0;
}

// Sphere contact test: r3 = P (vector), f1 = radius r, r5 = bounding sphere
// centre (vector) or 0, f2 = bounding radius, r7 = TriangleListBlock, r8 =
// placement matrix or 0. r3 = 0 at once when P lies farther than r plus the
// bounding radius from the centre; otherwise the triangles are walked and
// r3 = 1 when one of them comes within r of P (the walk stops there), else 0.
PPC_FUNC_IMPL(__imp__sub_825C0DC0) {
  const uint32_t p_address = r32(ctx.r3);
  const uint32_t centre = r32(ctx.r5), block = r32(ctx.r7), matrix = r32(ctx.r8);
  const auto radius = static_cast<float>(ctx.f1);
  const auto bounding = static_cast<float>(ctx.f2);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t p_copy = frame.local(0x50), record_address = frame.local(0x60);
  guest::copy_guest(base, p_copy, p_address, 16);

  if (centre != 0) {
    const Vec4 c = placed_centre(base, centre, matrix);
    if (length3(sub(load_vec(base, p_copy), c)) > flush(radius + bounding)) {
      ctx.r3 = 0;
      return;
    }
  }

  auto& record = guest::at<SphereQueryRecord>(base, record_address);
  record.point = p_copy;
  record.nearest = guest::load_f32(base, kStartValue);
  record.radius = radius;
  walk(ctx, base, block, kSpherePerTriangle, record_address, matrix);
  ctx.r3 = record.nearest > radius ? 0 : 1;
}
