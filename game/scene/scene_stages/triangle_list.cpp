// The walk over the triangles of a triangle-list block, optionally placed by
// a matrix, and the per-triangle routine of the sphere contact test.
#include "scene/scene_stages/triangle_list.h"

#include "core/engine/shader_state.h"
#include "render/model_slots/model_slot_math.h"

using namespace velra::game;
using namespace velra::game::scene::triangle_list;
using guest::r32;

// r3 = TriangleListBlock, r4 = guest address of the per-triangle routine,
// r5 = its context, r6 = placement matrix or 0. Hands every triangle to the
// routine as (r3 = context, r4, r5, r6 = its three corners, three floats
// each) until the routine returns 0: the block's own vertices, or with a
// matrix placed copies (p.x M0 + p.y M1 + p.z M2 + M3) in this frame.
// r3 = the routine's last result, 1 when there was no triangle.
PPC_FUNC_IMPL(__imp__sub_825C0880) {
  const uint32_t block = r32(ctx.r3);
  const uint32_t routine = r32(ctx.r4);
  const uint32_t context = r32(ctx.r5);
  const uint32_t matrix = r32(ctx.r6);
  const auto& header = guest::at<TriangleListBlock>(base, block);
  const uint32_t vertices = block + header.vertex_area + 4;
  const uint32_t triangle_area = block + header.triangle_area;
  const uint32_t triangles = triangle_area + 4;
  const auto count = static_cast<int32_t>(guest::load_u32(base, triangle_area));

  guest::Frame frame(ctx, base, 0x90);
  const uint32_t placed = frame.local(0x50);  // three 12-byte corners
  engine::Mat4 m{};
  if (matrix != 0) m = engine::load_mat4(base, matrix);

  uint64_t result = 1;
  for (int32_t i = 0; i < count && r32(result) != 0; ++i) {
    uint32_t corners[3];
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t index = guest::load_u32(base, triangles + kTriangleSize * i + 4 * k);
      corners[k] = vertices + kVertexSize * index;
      if (matrix == 0) continue;
      const engine::Vec4 q = model_slots::through_matrix(m, guest::load_f32(base, corners[k]),
                                                         guest::load_f32(base, corners[k] + 4),
                                                         guest::load_f32(base, corners[k] + 8));
      const uint32_t copy = placed + kVertexSize * k;
      for (uint32_t lane = 0; lane < 3; ++lane) guest::store_f32(base, copy + 4 * lane, q[lane]);
      corners[k] = copy;
    }
    ctx.r3 = context;
    ctx.r4 = corners[0];
    ctx.r5 = corners[1];
    ctx.r6 = corners[2];
    guest::call_indirect(ctx, base, routine);
    result = ctx.r3;
  }
  ctx.r3 = result;
}

// r3 = SphereQueryRecord, r4, r5, r6 = the triangle's corners (three floats
// each): lowers the record's smallest distance to the point-triangle
// distance of P when that routine answers; r3 = 1 while the smallest
// distance is still above the radius, 0 once the walk may stop.
PPC_FUNC_IMPL(__imp__sub_825C1078) {
  const uint32_t query = r32(ctx.r3);
  const uint32_t corners[3] = {r32(ctx.r4), r32(ctx.r5), r32(ctx.r6)};
  const uint32_t point = guest::at<SphereQueryRecord>(base, query).point;
  lower_nearest(ctx, base, corners, kPointTriangleDistance,
                query + offsetof(SphereQueryRecord, nearest),
                query + offsetof(SphereQueryRecord, radius), [&](uint32_t vectors) {
                  ctx.r4 = point;
                  ctx.r5 = vectors;
                  ctx.r6 = vectors + 16;
                  ctx.r7 = vectors + 32;
                });
}
