// Corner placement of 2D quads: the four corners of a rectangle turned about
// its centre, written into vertices of either vertex form of the layer (24
// bytes for item quads, 32 bytes for sheet sprites), plus the screen offset.
#pragma once

#include <cstdint>

#include "core/engine/matrix_lanes.h"
#include "guest.h"

namespace velra::game::drawing_2d {

// The item quad vertex: position, colour and one coordinate set.
struct Vertex2DItem {
  guest::be<float> x, y, z;
  guest::be<uint32_t> colour;
  guest::be<float> u, v;
};
static_assert(sizeof(Vertex2DItem) == 24);

struct RotatedCorners {
  float x[4], y[4];
};

// The corners top-left, bottom-left, bottom-right, top-right of the rectangle
// (x, y, width, height) turned by the angle whose cosine and sine are c and
// s, moved by the screen offset. Each product is fused with the addition that
// follows it.
inline RotatedCorners rotate_corners_one_by_one(float x, float y, float width, float height,
                                                float c, float s, float half, float offset_x,
                                                float offset_y) {
  const float cx = guest::fma(width, half, x), cy = guest::fma(height, half, y);
  const float dx0 = x - cx, dx1 = (x + width) - cx;
  const float dy0 = y - cy, dy1 = (y + height) - cy;
  const float dxs[4] = {dx0, dx0, dx1, dx1}, dys[4] = {dy0, dy1, dy1, dy0};
  RotatedCorners out{};
  for (int i = 0; i < 4; ++i) {
    const float dx = dxs[i], dy = dys[i];
    out.x[i] = (guest::fma(c, dx, s * dy) + offset_x) + cx;
    out.y[i] = (guest::fma(c, dy, -(s * dx)) + offset_y) + cy;
  }
  return out;
}

// The same on four lanes at once, each operation the same one on the same
// operands. Where a corner comes out NaN, the corners are formed one by one
// after all, so that which operand's NaN comes through is as there.
inline RotatedCorners rotate_corners(float x, float y, float width, float height, float c, float s,
                                     float half, float offset_x, float offset_y) {
  namespace lanes = engine::lanes;
  const __m128 centre = lanes::fused(_mm_setr_ps(width, height, 0.0f, 0.0f), _mm_set1_ps(half),
                                     _mm_setr_ps(x, y, 0.0f, 0.0f));
  const float cx = _mm_cvtss_f32(centre);
  const float cy = _mm_cvtss_f32(_mm_shuffle_ps(centre, centre, _MM_SHUFFLE(1, 1, 1, 1)));
  const float dx0 = x - cx, dx1 = (x + width) - cx;
  const float dy0 = y - cy, dy1 = (y + height) - cy;
  const __m128 dx = _mm_setr_ps(dx0, dx0, dx1, dx1), dy = _mm_setr_ps(dy0, dy1, dy1, dy0);
  const __m128 vc = _mm_set1_ps(c), vs = _mm_set1_ps(s);
  const __m128 xs = _mm_add_ps(
      _mm_add_ps(lanes::fused(vc, dx, _mm_mul_ps(vs, dy)), _mm_set1_ps(offset_x)), _mm_set1_ps(cx));
  const __m128 ys = _mm_add_ps(
      _mm_add_ps(lanes::fused(vc, dy, lanes::negated(_mm_mul_ps(vs, dx))), _mm_set1_ps(offset_y)),
      _mm_set1_ps(cy));
  if (_mm_movemask_ps(_mm_or_ps(_mm_cmpunord_ps(xs, xs), _mm_cmpunord_ps(ys, ys))) != 0)
    return rotate_corners_one_by_one(x, y, width, height, c, s, half, offset_x, offset_y);
  RotatedCorners out;
  _mm_storeu_ps(out.x, xs);
  _mm_storeu_ps(out.y, ys);
  return out;
}

// Writes the corners into four vertices of `Stride` bytes at `vertices`.
template <uint32_t Stride>
inline void store_corners(uint8_t* base, uint32_t vertices, const RotatedCorners& corners) {
  for (uint32_t i = 0; i < 4; ++i) {
    guest::store_f32(base, vertices + Stride * i, corners.x[i]);
    guest::store_f32(base, vertices + Stride * i + 4, corners.y[i]);
  }
}

// Both rotation routines: r3 = vertices, f1..f4 = x, y, width, height, f5 =
// angle; sine and cosine from the guest runtime.
template <uint32_t Stride>
void rotated_quad(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::drawing_2d
