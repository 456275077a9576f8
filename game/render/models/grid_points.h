// Shared pieces of the point-grid routines: the point kinds, the link
// relaxation the grid step calls directly, and the push vector of a row or a
// push source.
#pragma once

#include <cstdint>

#include "guest.h"
#include "render/models/point_grid.h"

namespace velra::game::model_slots {

// A point takes part in the pushes, links, floor and colliders when its
// float +32 lies below the fixed marker (an unordered comparison does not).
inline bool grid_point_free(const uint8_t* base, uint32_t point) {
  return guest::load_f32(base, point + 32) < guest::load_f32(base, kGridFixedMarker);
}

// One chain of links from `first`, `step` points apart, `links` links long,
// each of length r (see sub_82486560).
void relax_grid_chain(uint8_t* base, uint32_t first, int32_t step, int32_t links, float r);
// Keeps the points a and b within r of each other (see sub_82486440).
void hold_grid_pair(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b, float r);

// The push vector of radius R and height H at the angle `units` (turn units)
// about axis 0 (x), 1 (y) or 2 (z): (-H, R sin a, R cos a), (R cos a, -H,
// R sin a) or (R cos a, R sin a, -H), the sine taken first for axis 0 and the
// cosine first for the others.
void grid_push_vector(PPCContext& ctx, uint8_t* base, uint32_t axis, float r, float h,
                      int32_t units, float out[3]);

// Writes the push list of a grid at the data cursor whose address is
// `cursor`: one entry per row, then the entries of the description's push
// sources, then the end mark; moves the cursor past it.
void build_grid_push_list(PPCContext& ctx, uint8_t* base, uint32_t grid, uint32_t cursor,
                          uint32_t sources);

}  // namespace velra::game::model_slots
