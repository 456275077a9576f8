// Curves of the platform's D3DX library through four-component vectors.
#include "guest.h"
#include "velra_pch.h"

// Uniform Catmull-Rom point: r3 = destination (4 floats), r4..r7 = control
// points G0..G3, f1 = s. Per component
//   0.5 × (2·G1 + (G2 − G0)·s + (2·G0 − 5·G1 + 4·G2 − G3)·s² + (3·G1 − G0 − 3·G2 + G3)·s³),
// so s = 0 gives G1 and s = 1 gives G2. All inputs are read before the
// destination is written; r3 may name one of them.
PPC_FUNC_IMPL(__imp__sub_8278D9B0) {
  const uint32_t dest = guest::r32(ctx.r3);
  const uint32_t points[4] = {guest::r32(ctx.r4), guest::r32(ctx.r5), guest::r32(ctx.r6),
                              guest::r32(ctx.r7)};
  const float s = static_cast<float>(ctx.f1);
  const float s2 = s * s, s3 = s2 * s;
  float out[4];
  for (uint32_t j = 0; j < 4; ++j) {
    const float g0 = guest::load_f32(base, points[0] + 4 * j);
    const float g1 = guest::load_f32(base, points[1] + 4 * j);
    const float g2 = guest::load_f32(base, points[2] + 4 * j);
    const float g3 = guest::load_f32(base, points[3] + 4 * j);
    const float a = 2.0f * g1;
    const float b = (g2 - g0) * s;
    const float c = (2.0f * g0 - 5.0f * g1 + 4.0f * g2 - g3) * s2;
    const float d = (3.0f * g1 - g0 - 3.0f * g2 + g3) * s3;
    out[j] = 0.5f * (a + b + c + d);
  }
  for (uint32_t j = 0; j < 4; ++j) guest::store_f32(base, dest + 4 * j, out[j]);
}
