// Vertex constants that follow the object being drawn: the palette matrices
// of a matrix-palette object (c50.., and relative to palette matrix 0 at
// c80..), the products of the world matrix with the two projector matrices
// (shadows of c8..c15, c33..c40) and the world-view times the fixed matrix at
// +2464 (+1216). The ShaderStateCache keeps the inverse of palette matrix 0
// at +2752 for the relative matrices.
#include "core/engine/shader_state.h"

using namespace velra::game::engine;

// Palette matrix k: r3 = cache, the matrix by value from r4 (+ r1 + 88), the
// word at r1 + 100 = k. Nothing happens with a palette count of 0 or k above it.
PPC_FUNC_IMPL(__imp__sub_8273EAC8) {
  const uint32_t cache = r32(ctx.r3);
  spill_matrix_argument(ctx, base, 1);
  const uint32_t matrix = r32(ctx.r1) + 32;
  const uint32_t k = guest::stack_arg<uint32_t>(ctx, base, 10);
  const uint32_t count = shader_cache(base, cache).palette_count;
  if (count == 0 || k > count) return;
  const Mat4 m = load_mat4(base, matrix);
  guest::Frame frame(ctx, base, 0x110);
  send_vertex_constants(ctx, base, 50 + 4 * k, matrix, 4, 0xC000000000000000ull >> (k + 12));
  if (k == 0) {
    pass_matrix(ctx, base, m, 0);
    sub_8241EA40(ctx, base);
    const uint32_t determinant = frame.local(0xA0);
    store_vec4(base, determinant, vreg(ctx, 1));
    ctx.r3 = cache + 2752;
    ctx.r4 = determinant;
    pass_matrix(ctx, base, m, 2);
    sub_8241E808(ctx, base);
    return;
  }
  const uint32_t relative = frame.local(0xC0);
  store_mat4(base, relative, multiply(m, load_mat4(base, cache + 2752)));
  send_vertex_constants(ctx, base, 80 + 4 * k, relative, 4, 0x8000000000000000ull >> (k + 20));
}

// Projector products: r3 = cache, the world matrix W by value from r4.
// c8..c11 = W x T1, c12..c15 = W x T2, c33..c40 = T1 and T2 (shadows only).
PPC_FUNC_IMPL(__imp__sub_8273F1C8) {
  const uint32_t cache = r32(ctx.r3);
  spill_matrix_argument(ctx, base, 1);
  const Mat4 w = matrix_argument(ctx, base, 1);
  const Mat4 t1 = load_mat4(base, cache + 2608), t2 = load_mat4(base, cache + 2672);
  store_mat4(base, cache + 1936, multiply(w, t1));
  store_mat4(base, cache + 2000, multiply(w, t2));
  store_mat4(base, cache + 2336, t1);
  store_mat4(base, cache + 2400, t2);
}

// r3 = cache, the world-view matrix by value from r4: +1216 = WV x T3 (+2464).
PPC_FUNC_IMPL(__imp__sub_8273DEC0) {
  const uint32_t cache = r32(ctx.r3);
  spill_matrix_argument(ctx, base, 1);
  const Mat4 wv = matrix_argument(ctx, base, 1);
  store_mat4(base, cache + 1216, multiply(wv, load_mat4(base, cache + 2464)));
}
