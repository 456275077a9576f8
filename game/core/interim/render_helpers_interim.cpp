// Least form of the render helper layer's nearest-point routine that the
// engine's sphere visibility test uses; its owner replaces it.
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

// ---- sub_82749DF0: start an enumeration step (interim, content requests of
// the engine) ----
// r3 = record {+0 enumeration handle, +4 overlapped block}, r4 = buffer, r5 =
// size in bytes. 0x80004005 without a handle (the block is left alone);
// otherwise clears the block and answers the platform's enumeration call
// (997 while the step is pending).
PPC_FUNC_IMPL(__imp__sub_82749DF0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t handle = guest::load_u32(base, record);
  if (handle == 0) {
    ctx.r3 = 0x80004005u;
    return;
  }
  for (uint32_t i = 0; i < 28; i += 4) guest::store_u32(base, record + 4 + i, 0);
  const uint32_t buffer = r32(ctx.r4), size = r32(ctx.r5);
  ctx.r3 = handle;
  ctx.r4 = buffer;
  ctx.r5 = size;
  ctx.r6 = 0;
  ctx.r7 = record + 4;
  sub_82A04470(ctx, base);
}
