// Nearest point of a segment to a point, the geometry helper that the
// engine's sphere visibility test, the watercraft race, the pushing contest
// and the tug of war use. Single-precision vector arithmetic: the dot products
// use x, y and z, the differences and the result carry all four lanes, and
// every vector result has its denormals flushed.
#include <cmath>

#include "core/engine/shader_state.h"

using namespace velra::game::engine;

namespace {

// x, y and z lanes, each product and sum rounded to single.
float dot_xyz(const Vec4& a, const Vec4& b) {
  float s = a[0] * b[0];
  s = s + a[1] * b[1];
  s = s + a[2] * b[2];
  return guest::flush_denormal(s);
}

}  // namespace

// ---- Nearest point of segment A (r3) .. B (r4) to point P (r5), in v1. With
// D = B - A, dd = D.D and t = P.D - A.D: A when t < 0, B when t > dd, else
// A + D * (t * r) with r the refined reciprocal of dd, w lane included. The
// comparisons are strict, so t = 0 and t = dd interpolate; a zero-length
// segment (dd = 0) multiplies 0 by an infinite reciprocal and gives a result
// that is not a number in every lane, which callers never ask for.
PPC_FUNC_IMPL(__imp__sub_82749F70) {
  const Vec4 a = load_vec4(base, r32(ctx.r3) & ~15u);
  const Vec4 b = load_vec4(base, r32(ctx.r4) & ~15u);
  const Vec4 p = load_vec4(base, r32(ctx.r5) & ~15u);
  Vec4 d;
  for (int i = 0; i < 4; ++i) d[i] = guest::flush_denormal(b[i] - a[i]);
  const float dd = dot_xyz(d, d);
  const float t = guest::flush_denormal(dot_xyz(p, d) - dot_xyz(a, d));
  Vec4 out;
  if (t < 0.0f) {
    out = a;
  } else if (t > dd) {
    out = b;
  } else {
    const float f = guest::flush_denormal(t * refined_reciprocal(dd));
    for (int i = 0; i < 4; ++i) out[i] = guest::flush_denormal(guest::fma(d[i], f, a[i]));
  }
  set_vreg(ctx, 1, out);
}
