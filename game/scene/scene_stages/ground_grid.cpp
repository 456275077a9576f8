// The ground triangle grid of a scene object: the cell that holds a point in
// the x-z plane, its entry count and the address of its triangle list.
#include "scene/scene_stages/collision_mesh.h"

using namespace velra::game;
using guest::r32;

namespace {

constexpr uint32_t kK1 = 0x82063DE0;

constexpr uint32_t kCellWords = 28;  // u32 per cell, cell (ix, iz) at ix * (cells along z) + iz
constexpr uint32_t kListPool = 32;   // the cells' lists of u16 triangle indices
constexpr uint32_t kOrigin = 48;     // x at +48, z at +56
constexpr uint32_t kCellSize = 80;
constexpr uint32_t kCellsX = 88, kCellsZ = 92;

float point_x(const uint8_t* base, const PPCContext& ctx) {
  return guest::load_f32(base, r32(ctx.r4));
}
float point_z(const uint8_t* base, const PPCContext& ctx) {
  return guest::load_f32(base, r32(ctx.r4) + 8);
}

}  // namespace

// r3 = object, r4 = point vector: r3 = the address of the point's cell list
// (the list pool plus the byte offset in the cell word's high half), 0
// outside the grid.
PPC_FUNC_IMPL(__imp__sub_825BAE30) {
  const uint32_t object = r32(ctx.r3);
  uint32_t word = 0;
  ctx.r3 =
      scene::collision::grid_cell_word(base, object, point_x(base, ctx), point_z(base, ctx), word)
          ? guest::load_u32(base, object + kListPool) + (word >> 16)
          : 0;
}

// r3 = object, r4 = point vector: r3 = the entry count of the point's cell
// (the cell word's low 15 bits), 0 outside the grid.
PPC_FUNC_IMPL(__imp__sub_825BAEE8) {
  uint32_t word = 0;
  ctx.r3 = scene::collision::grid_cell_word(base, r32(ctx.r3), point_x(base, ctx),
                                            point_z(base, ctx), word)
               ? (word & 0x7FFF)
               : 0;
}

namespace velra::game::scene::collision {

bool grid_cell_word(const uint8_t* base, uint32_t object, float x, float z, uint32_t& word) {
  const float inv = guest::load_f32(base, kK1) / guest::load_f32(base, object + kCellSize);
  const float qx = (x - guest::load_f32(base, object + kOrigin)) * inv;
  const float qz = (z - guest::load_f32(base, object + kOrigin + 8)) * inv;
  const int32_t ix = guest::to_s32(qx), iz = guest::to_s32(qz);
  const int32_t nx = static_cast<int32_t>(guest::load_u32(base, object + kCellsX));
  const int32_t nz = static_cast<int32_t>(guest::load_u32(base, object + kCellsZ));
  if (ix < 0 || ix >= nx || iz < 0 || iz >= nz) return false;
  const uint32_t cell =
      static_cast<uint32_t>(ix) * static_cast<uint32_t>(nz) + static_cast<uint32_t>(iz);
  word = guest::load_u32(base, guest::load_u32(base, object + kCellWords) + 4 * cell);
  return true;
}

CellList cell_list(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t point) {
  ctx.r3 = object;
  ctx.r4 = point;
  sub_825BAEE8(ctx, base);
  const auto count = static_cast<int32_t>(guest::r32(ctx.r3));
  ctx.r3 = object;
  ctx.r4 = point;
  sub_825BAE30(ctx, base);
  return {count, guest::r32(ctx.r3)};
}

}  // namespace velra::game::scene::collision
