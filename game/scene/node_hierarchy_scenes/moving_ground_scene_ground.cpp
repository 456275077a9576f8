// Class D's moving ground piece: four vertices that follow the animated model
// and the two triangles over them, which the ground service reads in place.
#include <array>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;

constexpr uint32_t kModel = 0x82E34070;
constexpr uint32_t kModelMatrix = kModel + 0xE0;  // current matrix after the update
constexpr uint32_t kModelUpdate = 0x825A57F8;
constexpr uint32_t kSourcePoints = 0x83C51DA0;  // four vectors; x, y, z used
constexpr uint32_t kVertices = 0x834BD828;      // four 16-byte ground vertices
constexpr uint32_t kTriangles = 0x834BD868;     // two 8-byte ground triangles
constexpr uint32_t kVertexCount = 4;
constexpr uint8_t kVertexFlag = 1;
constexpr uint8_t kTriangleKind = 3;

constexpr std::array<std::array<uint16_t, 3>, 2> kTriangleCorners{{{0, 1, 2}, {3, 2, 1}}};

}  // namespace

// Moves the ground piece with the animated model: the model's per-frame
// update, then each source point through its current matrix into a vertex
// (flag byte 1), and the two triangles' corners and kinds.
PPC_FUNC_IMPL(__imp__sub_825D8798) {
  ctx.r3 = kModel;
  guest::call_indirect(ctx, base, kModelUpdate);
  const engine::Mat4 m = engine::load_mat4(base, kModelMatrix);
  for (uint32_t i = 0; i < kVertexCount; ++i) {
    const engine::Vec4 p = engine::load_vec4(base, kSourcePoints + 16 * i);
    const engine::Vec4 q =
        engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                engine::row(m, 3), p[0], p[1], p[2]);
    const uint32_t vertex = kVertices + 16 * i;
    guest::store_u8(base, vertex + 12, kVertexFlag);
    for (uint32_t e = 0; e < 3; ++e) guest::store_f32(base, vertex + 4 * e, q[e]);
  }
  for (uint32_t t = 0; t < kTriangleCorners.size(); ++t) {
    const uint32_t triangle = kTriangles + 8 * t;
    for (uint32_t c = 0; c < 3; ++c)
      guest::store_u16(base, triangle + 2 * c, kTriangleCorners[t][c]);
    guest::store_u8(base, triangle + 6, kTriangleKind);
    guest::store_u8(base, triangle + 7, 0);
  }
}
