// The triangle of a surface's lattice that holds a horizontal point: the
// column, row and clamped fractions of the point in grid units, and the three
// vertices of the triangle with its orientation. Odd rows lie half a cell
// further toward +x; every band between two rows is cut into triangles by the
// edges from each vertex to the two nearest vertices of the neighbouring row.
// Indices wrap at 256 both ways, so the lattice repeats every 256 columns and
// rows. The height query and the source stamping locate points this way.
#pragma once

#include <cstdint>

#include "guest.h"
#include "minigames/water_surface/water_records.h"

namespace velra::game::water {

constexpr uint32_t kColumnScale = 0x821CE4A4;   // world x to grid columns; the edges' slope
constexpr uint32_t kRowScale = 0x823EB944;      // world z to grid rows
constexpr uint32_t kHalfCell = 0x820BD90C;      // the odd rows' offset h
constexpr uint32_t kFractionLow = 0x823EB800;   // double: a fraction below zero becomes this
constexpr uint32_t kFractionHigh = 0x823EB870;  // double: one at or above one becomes this

struct LatticeCell {
  uint32_t row, column;
};

struct LatticeTriangle {
  LatticeCell a, b, c;
  uint32_t orientation;  // 0: A and C on the lower row, 1: on the upper row
  float fz;              // the clamped row fraction
  float u0;              // fx, fx - h or fx + h, by the triangle
};

// One grid coordinate: the index below it (unmasked) and the fraction above
// that index, rounded to single precision at each step.
struct GridStep {
  int32_t index;
  float fraction;
};
inline GridStep grid_step(float g, float zero, float one) {
  const int32_t t = guest::to_s32(g);
  if (g >= zero) return {t, g - static_cast<float>(t)};
  return {static_cast<int32_t>(static_cast<uint32_t>(t) - 1), (g - static_cast<float>(t)) + one};
}

// The triangle that holds (x, z); the caller has checked the rectangle.
inline LatticeTriangle locate_triangle(const uint8_t* base, float x, float z) {
  const float zero = guest::load_f32(base, kImageZero);
  const float one = guest::load_f32(base, kImageOne);
  const float sx = guest::load_f32(base, kColumnScale);
  const float h = guest::load_f32(base, kHalfCell);
  const GridStep column = grid_step(x * sx, zero, one);
  const GridStep row = grid_step(guest::load_f32(base, kRowScale) * z, zero, one);
  const auto clamp = [&](float f) {
    if (f < zero) return static_cast<float>(guest::load_f64(base, kFractionLow));
    if (f >= one) return static_cast<float>(guest::load_f64(base, kFractionHigh));
    return f;
  };
  const float fx = clamp(column.fraction), fz = clamp(row.fraction);
  const uint32_t ix = static_cast<uint32_t>(column.index) & kLatticeMask;
  const uint32_t iz = static_cast<uint32_t>(row.index) & kLatticeMask;
  const uint32_t up = (iz + 1) & kLatticeMask;
  const uint32_t right = (ix + 1) & kLatticeMask, left = (ix - 1) & kLatticeMask;
  const float f = fx * sx;
  if ((row.index & 1) == 0) {
    if (f > fz) {
      if (fz < sx - f) return {{iz, ix}, {up, ix}, {iz, right}, 0, fz, fx};
      return {{up, ix}, {iz, right}, {up, right}, 1, fz, fx - h};
    }
    return {{up, left}, {iz, ix}, {up, ix}, 1, fz, fx + h};
  }
  if (fz < one - f) return {{iz, left}, {up, ix}, {iz, ix}, 0, fz, fx + h};
  if (f - one > fz) return {{iz, ix}, {up, right}, {iz, right}, 0, fz, fx - h};
  return {{up, ix}, {iz, ix}, {up, right}, 1, fz, fx};
}

}  // namespace velra::game::water
