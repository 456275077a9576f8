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

// ---- sub_82754B78: clear values of a render-target record (interim, engine
// graphics initialisation). r3 = record, v1 = colour, r5 = stencil, f1 = depth.
// Stores the vector at +176, its 0xAARRGGBB form at +168 (each lane times the
// image float 0x823E96A0, clamped to 0..255), the stencil at +196 and the
// depth at +192. The owner adds the guarded scale vector of 0x83DC8F48.
PPC_FUNC_IMPL(__imp__sub_82754B78) {
  const uint32_t record = r32(ctx.r3);
  uint32_t packed = 0;
  const int order[4] = {3, 0, 1, 2};  // alpha, red, green, blue
  for (int i = 0; i < 4; ++i) {
    const float lane = guest::v128_element(ctx.v[1], i);
    guest::store_f32(base, record + 176 + 4 * i, lane);
  }
  for (int i : order) {
    const float scaled = guest::v128_element(ctx.v[1], i) * guest::load_f32(base, 0x823E96A0);
    const uint32_t c = scaled >= 255.0f ? 255u : scaled > 0.0f ? static_cast<uint32_t>(scaled) : 0u;
    packed = (packed << 8) | c;
  }
  guest::store_u32(base, record + 168, packed);
  guest::store_u32(base, record + 196, r32(ctx.r5));
  guest::store_f32(base, record + 192, static_cast<float>(ctx.f1));
}

// ---- sub_82754F30: EDRAM tiling of a render-target record (interim, engine
// graphics initialisation). r3 = record, r4 = width, r5 = height, r6 =
// multisample type, r7 = tiling mode. This least form keeps one tile (the
// whole surface) whatever the mode asks; r3 = the tile's EDRAM bytes (4 bytes
// per sample, the samples of the multisample type).
PPC_FUNC_IMPL(__imp__sub_82754F30) {
  const uint32_t record = r32(ctx.r3), width = r32(ctx.r4), height = r32(ctx.r5);
  const uint32_t multisample = r32(ctx.r6);
  guest::store_u32(base, record + 204, r32(ctx.r7));
  guest::store_u32(base, record + 216, width);
  guest::store_u32(base, record + 220, height);
  guest::store_u32(base, record + 200, multisample);
  guest::store_u32(base, record + 160, guest::load_u8(base, record + 204));
  guest::store_u32(base, record + 208, width);
  guest::store_u32(base, record + 212, height);
  const uint32_t samples = multisample == 0 ? 1 : multisample == 1 ? 2 : 4;
  ctx.r3 = width * height * samples * 4;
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
