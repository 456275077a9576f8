// Point-grid colliders: single points and the segments between neighbouring
// rows are taken into each collider bone's space, handed to the collider
// routine of the entry's type and taken back. Consecutive entries on one
// bone share a round trip.
#include "core/system_services/system_services.h"
#include "render/model_slots/model_slot_math.h"
#include "render/model_slots/model_slots.h"
#include "render/models/grid_points.h"
#include "render/models/model_layer.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;
using velra::game::services::kCurrentMatrix;

namespace {

constexpr uint32_t kPointColliders = 0x82C3A284;    // point routine by collider type
constexpr uint32_t kSegmentColliders = 0x82C3A964;  // segment routine by collider type
constexpr uint32_t kEntrySize = 28;
constexpr uint8_t kListEnd = 0xFF;

uint8_t entry_bone(const uint8_t* base, uint32_t e) { return guest::load_u8(base, e); }
uint8_t entry_type(const uint8_t* base, uint32_t e) { return guest::load_u8(base, e + 1); }

// Loads the matrix at `m` as the current matrix.
void load_matrix(uint8_t* base, uint32_t m) { guest::copy_guest(base, kCurrentMatrix, m, 64); }

// The matrix of bone b by the slot's rule, from its matrix block (slot +
// 0xC090): the bone's matrix, or with `inverse` its inverse.
uint32_t block_matrix(const uint8_t* base, uint32_t block, uint8_t b, bool inverse) {
  if (b < 128) return guest::load_u32(base, block + (inverse ? 5988 : 5984)) + 64 * b;
  return block + 64 * b - (inverse ? 3456 : 4096);
}

// The point at p (all four lanes) through the current matrix:
// x*row0 + y*row1 + z*row2 + row3.
void transform_lanes(uint8_t* base, uint32_t p) {
  const Vec4 v = load_vec4(base, p & ~15u);
  Vec4 out = load_vec4(base, kCurrentMatrix + 48);
  out = add(add(add(scale(load_vec4(base, kCurrentMatrix), v[0]),
                    scale(load_vec4(base, kCurrentMatrix + 16), v[1])),
                scale(load_vec4(base, kCurrentMatrix + 32), v[2])),
            out);
  store_vec4(base, p & ~15u, out);
}

// Every point of the grid through the current matrix (x, y, z by the
// platform's point transform, w = K1).
void transform_grid(PPCContext& ctx, uint8_t* base, uint32_t points, uint32_t count) {
  const uint32_t one = guest::load_u32(base, kLayerOne);
  for (uint32_t i = 0, p = points; i < count; ++i, p += 64) {
    ctx.r3 = p;
    ctx.r4 = p;
    ctx.r5 = kCurrentMatrix;
    sub_8278D910(ctx, base);
    guest::store_u32(base, p + 12, one);
  }
}

}  // namespace

// Point colliders of one point: r3 = collider list (0 = none), r4 = the point
// (rewritten), r5 = the slot's matrix block. The point goes into each
// entry's bone space by the bone's inverse, meets the entry's point routine
// (r3 = point, r4 = parameters) and comes back by the bone's matrix.
PPC_FUNC_IMPL(__imp__sub_82488590) {
  const uint32_t list = r32(ctx.r3), point = r32(ctx.r4), block = r32(ctx.r5);
  if (list == 0 || entry_type(base, list) == kListEnd) return;
  uint8_t cached = 0xFF;
  for (uint32_t e = list;; e += kEntrySize) {
    if (entry_bone(base, e) != cached) {
      cached = entry_bone(base, e);
      load_matrix(base, block_matrix(base, block, cached, true));
      transform_lanes(base, point);
    }
    ctx.r3 = point;
    ctx.r4 = e + 4;
    guest::call_indirect(ctx, base,
                         guest::load_u32(base, kPointColliders + 4 * entry_type(base, e)));
    const uint32_t next = e + kEntrySize;
    const bool end = entry_type(base, next) == kListEnd;
    if (end || entry_bone(base, next) != cached) {
      load_matrix(base, block_matrix(base, block, cached, false));
      transform_lanes(base, point);
    }
    if (end) return;
  }
}

// Segment colliders of a grid: r3 = the PointGrid. For each collider entry
// the whole grid goes into the entry's bone space; each segment from point k
// of a row to point k of the next (for a band also from the last row to the
// first) whose ends are both free meets the entry's segment routine (r3, r4
// = the ends, r5 = parameters, v1 = zero); the grid comes back when the bone
// changes or the list ends.
PPC_FUNC_IMPL(__imp__sub_824882B0) {
  const uint32_t grid = r32(ctx.r3);
  const PointGrid& g = guest::at<PointGrid>(base, grid);
  const uint32_t list = g.colliders;
  if (list == 0 || entry_type(base, list) == kListEnd) return;
  const uint32_t slot = g.owner, rows = g.rows, cols = g.cols, points = g.points;
  const uint32_t row_table = g.grid_rows;
  const bool band = g.kind == 0;
  const uint32_t pairs = band ? rows : (rows == 0 ? 0 : rows - 1);
  auto row_point = [&](uint32_t row) {
    return guest::load_u32(base,
                           row_table + sizeof(GridRow) * row + offsetof(GridRow, first_point));
  };
  uint8_t cached = 0xFF;
  for (uint32_t e = list;; e += kEntrySize) {
    if (entry_bone(base, e) != cached) {
      cached = entry_bone(base, e);
      load_matrix(base, inverse_bone_matrix_address(base, slot, cached));
      transform_grid(ctx, base, points, rows * cols);
    }
    const uint32_t routine = guest::load_u32(base, kSegmentColliders + 4 * entry_type(base, e));
    for (uint32_t i = 0; i < pairs; ++i) {
      const uint32_t a = band ? (i == 0 ? rows - 1 : i - 1) : i;
      const uint32_t b = band ? i : i + 1;
      const uint32_t pa = row_point(a), pb = row_point(b);
      for (uint32_t k = 0; k < cols; ++k) {
        if (!grid_point_free(base, pa + 64 * k) || !grid_point_free(base, pb + 64 * k)) continue;
        ctx.r3 = pa + 64 * k;
        ctx.r4 = pb + 64 * k;
        ctx.r5 = e + 4;
        engine::set_vreg(ctx, 1, {0.0f, 0.0f, 0.0f, 0.0f});
        guest::call_indirect(ctx, base, routine);
      }
    }
    const uint32_t next = e + kEntrySize;
    const bool end = entry_type(base, next) == kListEnd;
    if (end || entry_bone(base, next) != cached) {
      load_matrix(base, bone_matrix_address(base, slot, cached));
      transform_grid(ctx, base, points, rows * cols);
    }
    if (end) return;
  }
}
