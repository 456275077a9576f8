// Nearest point of a segment to a point, the geometry helper that the
// engine's sphere visibility test, the watercraft race and the pushing
// contest use.
#include "core/engine/shader_state.h"

using namespace velra::game::engine;

// ---- Nearest point of segment A (r3) .. B (r4) to point P (r5), in v1: A when
// t < 0, B when t > |B - A|^2, else A + (B - A) * t / |B - A|^2. A zero-length
// segment is not guarded.
PPC_FUNC_IMPL(__imp__sub_82749F70) {
  const Vec4 a = load_vec4(base, r32(ctx.r3) & ~15u);
  const Vec4 b = load_vec4(base, r32(ctx.r4) & ~15u);
  const Vec4 p = load_vec4(base, r32(ctx.r5) & ~15u);
  Vec4 ab, ap;
  for (int i = 0; i < 4; ++i) ab[i] = b[i] - a[i], ap[i] = p[i] - a[i];
  const float t = ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2];
  const float l = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
  Vec4 out;
  if (t < 0.0f) {
    out = a;
  } else if (t > l) {
    out = b;
  } else {
    const float f = t * (1.0f / l);
    for (int i = 0; i < 4; ++i) out[i] = a[i] + ab[i] * f;
  }
  set_vreg(ctx, 1, out);
}
