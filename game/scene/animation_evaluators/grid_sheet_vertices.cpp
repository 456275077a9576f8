// A grid sheet's vertex write and buffer flip. A buffer is written only
// between its lock and its unlock (the mesh drivers' access sequence).
#include "core/engine/matrix_lanes.h"
#include "scene/animation_evaluators/grid_sheets.h"
#include "velra_pch.h"

using namespace velra::game::animation_evaluators;
using guest::load_f32;
using guest::load_u32;

namespace {

namespace lanes = velra::game::engine::lanes;

// The offset (x, y, z) through the matrix at `rotation`, ((z r2 + r3) + y r1)
// + x r0 lane by lane with every step fused, flushed, plus the node's
// position: the vertex in lanes 0 to 2.
#if defined(__x86_64__)
__attribute__((target("fma"))) __m128 vertex_by_processor(const uint8_t* base, uint32_t rotation,
                                                          float x, float y, float z,
                                                          uint32_t node) {
  __m128 e = _mm_fmadd_ps(_mm_set1_ps(z), lanes::load_vec(base, rotation + 32),
                          lanes::load_vec(base, rotation + 48));
  e = _mm_fmadd_ps(_mm_set1_ps(y), lanes::load_vec(base, rotation + 16), e);
  e = _mm_fmadd_ps(_mm_set1_ps(x), lanes::load_vec(base, rotation), e);
  return _mm_add_ps(lanes::flush(e), lanes::load_vec(base, node));
}
#endif

__m128 offset_vertex(const uint8_t* base, uint32_t rotation, float x, float y, float z,
                     uint32_t node) {
#if defined(__x86_64__)
  if (guest::detail::processor_has_fma) return vertex_by_processor(base, rotation, x, y, z, node);
#endif
  alignas(16) float out[4] = {};
  for (uint32_t l = 0; l < 3; ++l) {
    const uint32_t lane = rotation + 4 * l;
    float e = guest::fma(z, load_f32(base, lane + 32), load_f32(base, lane + 48));
    e = guest::fma(y, load_f32(base, lane + 16), e);
    e = guest::fma(x, load_f32(base, lane), e);
    out[l] = guest::flush_denormal(e) + load_f32(base, node + 4 * l);
  }
  return _mm_load_ps(out);
}

}  // namespace

// Vertex write of a grid sheet: r3 = the sheet. Every vertex of the sheet's
// part becomes its node's position plus its offset rotated by the node's
// tilt about X, written into the buffer of the current toggle, which the
// part is drawn from from then on. The toggle then turns to the other buffer
// unless a flip has just chosen this one (the flip mark, cleared here). An
// inactive sheet, an empty slot or a missing part: nothing changes.
PPC_FUNC_IMPL(__imp__sub_825B6FD8) {
  const uint32_t sheet_address = guest::r32(ctx.r3);
  auto& sheet = guest::at<GridSheet>(base, sheet_address);
  if (sheet.active == 0) return;
  const ModelPart part = find_model_part(base, sheet.slot, sheet.part);
  if (!part.found) return;
  for_each_part_vertex(
      ctx, base, part, sheet.toggle, [&](uint32_t vertex, uint32_t n, uint32_t rotation) {
        const uint32_t node = sheet.nodes + 96 * load_u32(base, sheet.node_of + 4 * n);
        ctx.r3 = rotation;
        ctx.f1 = guest::load_f32(base, node + offsetof(GridSheetNode, tilt));
        sub_82417988(ctx, base);
        // The offset through the matrix; only the x, y and z lanes reach the
        // vertex.
        const uint32_t offset = sheet.offsets + 16 * n;
        alignas(16) float out[4];
        _mm_store_ps(
            out, offset_vertex(base, rotation, load_f32(base, offset), load_f32(base, offset + 4),
                               load_f32(base, offset + 8), node));
        for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, vertex + 4 * l, out[l]);
      });
  if (sheet.flip_mark == 0) sheet.toggle = sheet.toggle ^ 1;
  sheet.flip_mark = 0;
}

// Buffer flip of a grid sheet: r3 = the sheet. Switches to the other write
// buffer and points the part at it without writing a vertex.
PPC_FUNC_IMPL(__imp__sub_825B74B0) {
  flip_part_buffers(ctx, base, guest::r32(ctx.r3), kGridSheetFlip);
}
