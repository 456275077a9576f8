// The current matrix 0x834C1230, its stack of saved matrices (header
// 0x83986368, written once by the game's initialisation) and the operations
// on it: rotations, transforms of points and directions, and the 3x3 block
// product the axis rotation uses (scratch 0x834C0E30, rotation rows
// 0x834C0E70).
#include <cmath>
#include <cstring>

#include "core/system_services/system_services.h"
#include "platform/d3dx/matrix_rows.h"
#include "velra_pch.h"

using namespace velra::game::services;

namespace {

constexpr uint32_t kMatrixBytes = 64;
constexpr uint32_t kBlockBytes = 48;  // three rows of four floats

using velra::game::matrix_rows::load_floats;
using velra::game::matrix_rows::store_floats;
#if defined(__x86_64__) || defined(__i386__)
using velra::game::matrix_rows::load_row;
using velra::game::matrix_rows::store_row;
#endif

// The axis rotation's rows (three of four floats, the filler last) for the
// unit axis (x, y, z) and the angle of sine s and cosine c.
void axis_rows(const float (&axis)[3], float s, float c, float k, float filler, float (&rows)[12]) {
  using guest::fma;
  const float x = axis[0], y = axis[1], z = axis[2];
  const float zs = z * s, sx = s * x, t = k - c, ys = y * s;
  const float xt = x * t, yt = y * t, tz = t * z;
  rows[0] = fma(xt, x, c);
  rows[1] = fma(xt, y, zs);
  rows[2] = fma(xt, z, -ys);
  rows[3] = filler;
  rows[4] = fma(yt, x, -zs);
  rows[5] = fma(yt, y, c);
  rows[6] = fma(yt, z, sx);
  rows[7] = filler;
  rows[8] = fma(tz, x, ys);
  rows[9] = fma(tz, y, -sx);
  rows[10] = fma(tz, z, c);
  rows[11] = filler;
}

// The upper-left 3x3 block of B·A from the rows of A and B (four floats each).
void block_rows(const float (&a)[12], const float (&b)[12], float (&rows)[3][3]) {
  using guest::fma;
  auto A = [&](uint32_t i, uint32_t j) { return a[4 * i + j]; };
  auto B = [&](uint32_t i, uint32_t j) { return b[4 * i + j]; };
  for (uint32_t i = 0; i < 3; ++i) {
    float t = A(1, 0) * B(i, 1);
    t = fma(B(i, 2), A(2, 0), t);
    rows[i][0] = fma(B(i, 0), A(0, 0), t);
    t = B(i, 0) * A(0, 1);
    t = fma(B(i, 2), A(2, 1), t);
    rows[i][1] = fma(B(i, 1), A(1, 1), t);
    t = B(i, 0) * A(0, 2);
    t = fma(B(i, 2), A(2, 2), t);
    rows[i][2] = fma(B(i, 1), A(1, 2), t);
  }
}

#if defined(__x86_64__) || defined(__i386__)
// The axis rotation's rows into the host view `out`, whole rows at once, as
// the block product that follows reads them: row i is one fused step per
// lane, (xt, yt or tz) x (x, y, z) + the row's addends, as axis_rows takes
// them, and the filler in the fourth lane.
__attribute__((target("fma"))) void store_axis_rows_by_processor(uint8_t* out,
                                                                 const float (&axis)[3], float s,
                                                                 float c, float k, float filler) {
  const float x = axis[0], y = axis[1], z = axis[2];
  const float zs = z * s, sx = s * x, t = k - c, ys = y * s;
  const float xt = x * t, yt = y * t, tz = t * z;
  const __m128 v = _mm_setr_ps(x, y, z, 0.0f), fill = _mm_set1_ps(filler);
  const __m128 rows[3] = {
      _mm_fmadd_ps(_mm_set1_ps(xt), v, _mm_setr_ps(c, zs, -ys, 0.0f)),
      _mm_fmadd_ps(_mm_set1_ps(yt), v, _mm_setr_ps(-zs, c, sx, 0.0f)),
      _mm_fmadd_ps(_mm_set1_ps(tz), v, _mm_setr_ps(ys, -sx, c, 0.0f)),
  };
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) store_row(out + 16 * i, _mm_blend_ps(rows[i], fill, 0x8));
}
// The block product on host views of the rows of D, A and B, its three rows
// at once: lane j of row i is element (i, j), each lane the same chain as
// block_rows', and the fourth lanes of D's rows stay as they are. With D
// equal to A or B the rows go through the scratch's view first.
__attribute__((target("fma"))) void block_product_by_processor(uint8_t* d, const uint8_t* a,
                                                               const uint8_t* b, uint8_t* scratch) {
  const __m128 a0 = load_row(a), a1 = load_row(a + 16), a2 = load_row(a + 32);
  // Column 0 sums its terms in the order 1, 2, 0; columns 1 and 2 in 0, 2, 1.
  const __m128 first = _mm_blend_ps(a0, a1, 0x1);  // A10 A01 A02
  const __m128 last = _mm_blend_ps(a1, a0, 0x1);   // A00 A11 A12
  __m128 rows[3];
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    const __m128 bi = load_row(b + 16 * i);
    __m128 t = _mm_mul_ps(first, _mm_permute_ps(bi, 0x01));  // Bi1 Bi0 Bi0
    t = _mm_fmadd_ps(_mm_permute_ps(bi, 0xAA), a2, t);
    rows[i] = _mm_fmadd_ps(_mm_permute_ps(bi, 0x54), last, t);  // Bi0 Bi1 Bi1
  }
  uint8_t* out = scratch != nullptr ? scratch : d;
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    const __m128 row = _mm_blend_ps(rows[i], load_row(out + 16 * i), 0x8);
    store_row(out + 16 * i, row);
    if (scratch != nullptr) store_row(d + 16 * i, row);
  }
}
#endif

// M := R·M for a rotation R built into a stack temporary by builder(angle).
void rotate_by(PPCContext& ctx, uint8_t* base, uint32_t matrix, PPCFunc* builder, float angle) {
  guest::Frame frame(ctx, base, 160);
  const uint32_t temp = frame.local(80);
  ctx.r3 = temp;
  ctx.f1 = angle;
  builder(ctx, base);
  ctx.r3 = matrix;
  ctx.r4 = temp;
  ctx.r5 = matrix;
  sub_8278DBE0(ctx, base);
}

void rotate_by_units(PPCContext& ctx, uint8_t* base, PPCFunc* builder) {
  const uint32_t matrix = r32(ctx.r3);
  const int32_t units = static_cast<int32_t>(r32(ctx.r4));
  const float angle =
      static_cast<float>(static_cast<double>(units)) * guest::load_f32(base, kAngleUnitToRadians);
  rotate_by(ctx, base, matrix, builder, angle);
  ctx.r3 = matrix;
}

// Transforms (f1, f2, f3) through the current matrix into r7, with a constant
// fourth float.
void transform_current(PPCContext& ctx, uint8_t* base, PPCFunc* transform, uint32_t fourth) {
  const uint32_t dest = r32(ctx.r7);
  guest::Frame frame(ctx, base, 112);
  const uint32_t temp = frame.local(80);
  guest::store_f32(base, temp, static_cast<float>(ctx.f1));
  guest::store_f32(base, temp + 4, static_cast<float>(ctx.f2));
  guest::store_f32(base, temp + 8, static_cast<float>(ctx.f3));
  ctx.r3 = dest;
  ctx.r4 = temp;
  ctx.r5 = kCurrentMatrix;
  transform(ctx, base);
  guest::store_f32(base, dest + 12, guest::load_f32(base, fourth));
}

}  // namespace

// Push: saves the current matrix; r3 = free slots left, -1 when full.
PPC_FUNC_IMPL(__imp__sub_8262CC10) {
  auto& header = guest::at<MatrixStackHeader>(base, kMatrixStackHeader);
  const int32_t depth = header.depth - 1;
  if (depth < 0) {
    ctx.r3 = static_cast<uint64_t>(-1);
    return;
  }
  header.depth = depth;
  copy_guest(base, header.base + kMatrixBytes * static_cast<uint32_t>(depth), kCurrentMatrix,
             kMatrixBytes);
  ctx.r3 = guest::sign_extend(depth);
}

// Pop: restores the last saved matrix; r3 = matrices still saved, -1 when
// nothing was saved.
PPC_FUNC_IMPL(__imp__sub_8262CC70) {
  auto& header = guest::at<MatrixStackHeader>(base, kMatrixStackHeader);
  const int32_t depth = header.depth;
  const int32_t capacity = static_cast<int32_t>(static_cast<uint32_t>(header.capacity));
  if (depth == capacity) {
    ctx.r3 = static_cast<uint64_t>(-1);
    return;
  }
  copy_guest(base, kCurrentMatrix, header.base + kMatrixBytes * static_cast<uint32_t>(depth),
             kMatrixBytes);
  header.depth = depth + 1;
  ctx.r3 = guest::sign_extend(capacity - (depth + 1));
}

// Rotations of matrix r3 by r4 integer angle units about x, y and z.
PPC_FUNC_IMPL(__imp__sub_8262C4E0) { rotate_by_units(ctx, base, sub_8278E218); }
PPC_FUNC_IMPL(__imp__sub_8262C540) { rotate_by_units(ctx, base, sub_8278E4A0); }
PPC_FUNC_IMPL(__imp__sub_8262C5A0) { rotate_by_units(ctx, base, sub_8278E728); }

// M := R·M, R built from the three floats at r4.
PPC_FUNC_IMPL(__imp__sub_8262C490) {
  const uint32_t matrix = r32(ctx.r3);
  const uint32_t angles = r32(ctx.r4);
  guest::Frame frame(ctx, base, 160);
  const uint32_t temp = frame.local(80);
  ctx.r3 = temp;
  ctx.f1 = guest::load_f32(base, angles);
  ctx.f2 = guest::load_f32(base, angles + 4);
  ctx.f3 = guest::load_f32(base, angles + 8);
  sub_8278E0F8(ctx, base);
  ctx.r3 = matrix;
  ctx.r4 = temp;
  ctx.r5 = matrix;
  sub_8278DBE0(ctx, base);
}

// Rebuilds matrix r3 (0: the current matrix) as Rx(a0)·Ry(a1)·Rz(a2)·Base
// from the radians at r4.
PPC_FUNC_IMPL(__imp__sub_8262C9E0) {
  const uint32_t matrix = r32(ctx.r3) == 0 ? kCurrentMatrix : r32(ctx.r3);
  const uint32_t angles = r32(ctx.r4);
  const float a0 = guest::load_f32(base, angles);
  const float a1 = guest::load_f32(base, angles + 4);
  const float a2 = guest::load_f32(base, angles + 8);
  copy_guest(base, matrix, kBaseMatrix, kMatrixBytes);
  rotate_by(ctx, base, matrix, sub_8278E728, a2);
  rotate_by(ctx, base, matrix, sub_8278E4A0, a1);
  rotate_by(ctx, base, matrix, sub_8278E218, a0);
}

// Rotates the current matrix's 3x3 block about the unit axis r4 by the angle
// of sine f1 and cosine f2.
PPC_FUNC_IMPL(__imp__sub_8262C600) {
  const float s = static_cast<float>(ctx.f1), c = static_cast<float>(ctx.f2);
  float axis[3];
  load_floats(base, r32(ctx.r4), axis, 3);
  const float k = guest::load_f32(base, kFloatK), filler = guest::load_f32(base, kFloatZ);
#if defined(__x86_64__) || defined(__i386__)
  if (guest::detail::processor_has_fma) {
    store_axis_rows_by_processor(guest::host_ptr(base, kAxisRotationRows), axis, s, c, k, filler);
  } else
#endif
  {
    float rows[12];
    axis_rows(axis, s, c, k, filler, rows);
    store_floats(base, kAxisRotationRows, rows, 12);
  }
  ctx.r3 = kCurrentMatrix;
  ctx.r4 = kCurrentMatrix;
  ctx.r5 = kAxisRotationRows;
  sub_8262C358(ctx, base);
}

// Direction and point transforms of (f1, f2, f3) through the current matrix
// into the 16 bytes at r7.
PPC_FUNC_IMPL(__imp__sub_8262C7E0) { transform_current(ctx, base, sub_8278D880, kFloatZ); }
PPC_FUNC_IMPL(__imp__sub_8262C850) { transform_current(ctx, base, sub_8278D910, kFloatK); }

// Upper-left 3x3 block of B·A into D (r3 = D, r4 = A, r5 = B). With D equal to
// A or B the rows go through the product scratch, whose whole rows (fourth
// words included) are then copied to D.
PPC_FUNC_IMPL(__imp__sub_8262C358) {
  const uint32_t d = r32(ctx.r3), a = r32(ctx.r4), b = r32(ctx.r5);
  const bool aliased = d == a || d == b;
  // A destination overlapping the scratch takes its words one by one below.
  const bool apart = d + kBlockBytes <= kProductScratch || kProductScratch + kBlockBytes <= d;
#if defined(__x86_64__) || defined(__i386__)
  if (guest::detail::processor_has_fma && (!aliased || apart) &&
      !guest::crosses_high_region(d, kBlockBytes) && !guest::crosses_high_region(a, kBlockBytes) &&
      !guest::crosses_high_region(b, kBlockBytes)) {
    block_product_by_processor(guest::host_ptr(base, d), guest::host_ptr(base, a),
                               guest::host_ptr(base, b),
                               aliased ? guest::host_ptr(base, kProductScratch) : nullptr);
    return;
  }
#endif
  float av[12], bv[12];
  load_floats(base, a, av, 12);
  load_floats(base, b, bv, 12);
  float rows[3][3];
  block_rows(av, bv, rows);
  const uint32_t out = aliased ? kProductScratch : d;
  for (uint32_t i = 0; i < 3; ++i) store_floats(base, out + 16 * i, rows[i], 3);
  if (!aliased) return;
  for (uint32_t w = 0; w < 12; ++w)
    guest::store_u32(base, d + 4 * w, guest::load_u32(base, kProductScratch + 4 * w));
}
