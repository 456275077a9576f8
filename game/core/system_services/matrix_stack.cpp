// The current matrix 0x834C1230, its stack of saved matrices (header
// 0x83986368, written once by the game's initialisation) and the operations
// on it: rotations, transforms of points and directions, and the 3x3 block
// product the axis rotation uses (scratch 0x834C0E30, rotation rows
// 0x834C0E70).
#include <bit>
#include <cmath>
#include <cstring>

#include "core/system_services/system_services.h"
#include "velra_pch.h"

using namespace velra::game::services;

namespace {

constexpr uint32_t kMatrixBytes = 64;
constexpr uint32_t kBlockBytes = 48;  // three rows of four floats

// n floats from or to guest memory, through one host address when the range
// lies on one side of the high region's shift.
void load_floats(const uint8_t* base, uint32_t address, float* out, uint32_t n) {
  if (guest::crosses_high_region(address, 4 * n)) {
    for (uint32_t i = 0; i < n; ++i) out[i] = guest::load_f32(base, address + 4 * i);
    return;
  }
  const uint8_t* p = guest::host_ptr(base, address);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t word;
    std::memcpy(&word, p + 4 * i, 4);
    out[i] = std::bit_cast<float>(__builtin_bswap32(word));
  }
}

void store_floats(uint8_t* base, uint32_t address, const float* in, uint32_t n) {
  if (guest::crosses_high_region(address, 4 * n)) {
    for (uint32_t i = 0; i < n; ++i) guest::store_f32(base, address + 4 * i, in[i]);
    return;
  }
  uint8_t* p = guest::host_ptr(base, address);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t word = __builtin_bswap32(std::bit_cast<uint32_t>(in[i]));
    std::memcpy(p + 4 * i, &word, 4);
  }
}

// The single-rounding multiply-add of the block kernels below. The kernels
// are written once over it and compiled a second time with the processor's
// fused instruction in place, where there is one: the same bits, without a
// call per operation.
struct GuestFma {
  float operator()(float a, float b, float c) const { return guest::fma(a, b, c); }
};
#if defined(__x86_64__) || defined(__i386__)
struct ProcessorFma {
  __attribute__((target("fma"))) float operator()(float a, float b, float c) const {
    return guest::detail::fma_by_processor(a, b, c);
  }
};
#endif

// The axis rotation's rows (three of four floats, the filler last) for the
// unit axis (x, y, z) and the angle of sine s and cosine c.
template <typename Fused>
[[gnu::always_inline]] inline void axis_rows(const float (&axis)[3], float s, float c, float k,
                                             float filler, float (&rows)[12], Fused fma) {
  const float x = axis[0], y = axis[1], z = axis[2];
  const float zs = z * s, sx = s * x, t = k - c, ys = y * s;
  const float xt = x * t, yt = y * t, tz = t * z;
  const float out[12] = {
      fma(xt, x, c),   fma(xt, y, zs),  fma(xt, z, -ys), filler,
      fma(yt, x, -zs), fma(yt, y, c),   fma(yt, z, sx),  filler,
      fma(tz, x, ys),  fma(tz, y, -sx), fma(tz, z, c),   filler,
  };
  std::memcpy(rows, out, sizeof rows);
}

// The upper-left 3x3 block of B·A from the rows of A and B (four floats each).
template <typename Fused>
[[gnu::always_inline]] inline void block_rows(const float (&a)[12], const float (&b)[12],
                                              float (&rows)[3][3], Fused fma) {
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
__attribute__((target("fma"))) void axis_rows_by_processor(const float (&axis)[3], float s, float c,
                                                           float k, float filler,
                                                           float (&rows)[12]) {
  axis_rows(axis, s, c, k, filler, rows, ProcessorFma{});
}
__attribute__((target("fma"))) void block_rows_by_processor(const float (&a)[12],
                                                            const float (&b)[12],
                                                            float (&rows)[3][3]) {
  block_rows(a, b, rows, ProcessorFma{});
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
  float rows[12];
#if defined(__x86_64__) || defined(__i386__)
  if (guest::detail::processor_has_fma)
    axis_rows_by_processor(axis, s, c, k, filler, rows);
  else
#endif
    axis_rows(axis, s, c, k, filler, rows, GuestFma{});
  store_floats(base, kAxisRotationRows, rows, 12);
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
  float av[12], bv[12];
  load_floats(base, a, av, 12);
  load_floats(base, b, bv, 12);
  float rows[3][3];
#if defined(__x86_64__) || defined(__i386__)
  if (guest::detail::processor_has_fma)
    block_rows_by_processor(av, bv, rows);
  else
#endif
    block_rows(av, bv, rows, GuestFma{});
  const bool aliased = d == a || d == b;
  const uint32_t out = aliased ? kProductScratch : d;
  for (uint32_t i = 0; i < 3; ++i) store_floats(base, out + 16 * i, rows[i], 3);
  if (!aliased) return;
  // The scratch's rows as they now stand; a destination overlapping the
  // scratch takes them word by word as they change.
  if (d + kBlockBytes <= kProductScratch || kProductScratch + kBlockBytes <= d) {
    float whole[12];
    load_floats(base, kProductScratch, whole, 12);
    store_floats(base, d, whole, 12);
    return;
  }
  for (uint32_t w = 0; w < 12; ++w)
    guest::store_u32(base, d + 4 * w, guest::load_u32(base, kProductScratch + 4 * w));
}
