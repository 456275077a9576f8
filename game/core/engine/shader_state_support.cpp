// Shared helpers of the shader-state routines: matrix products in the guest's
// lane order, matrices passed by value, and the device constant writes.
#include "core/engine/shader_state.h"

namespace velra::game::engine {

// Element [i][j] sits at address + 16 * i + 4 * j, so the matrix is 64 bytes, row after row;
// m[3][1], for instance, is at +52.
Mat4 load_mat4(const uint8_t* base, uint32_t address) {
  Mat4 m;
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t j = 0; j < 4; ++j) m.m[i][j] = guest::load_f32(base, address + 16 * i + 4 * j);
  return m;
}

void store_mat4(uint8_t* base, uint32_t address, const Mat4& m) {
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t j = 0; j < 4; ++j) guest::store_f32(base, address + 16 * i + 4 * j, m.m[i][j]);
}

// Sums from lane 0 up, and only the final sum is flushed. Reordering the terms or flushing between
// them can change the low bits of the result.
float dot4(const Vec4& a, const Vec4& b) {
  float s = a[0] * b[0];
  s = s + a[1] * b[1];
  s = s + a[2] * b[2];
  s = s + a[3] * b[3];
  return guest::flush_denormal(s);
}

Vec4 row(const Mat4& m, int i) { return {m.m[i][0], m.m[i][1], m.m[i][2], m.m[i][3]}; }

// Each element is a row of a with a column of b, so with row vectors a applies first. The product
// is built in a local, so a and b may be the same matrix.
Mat4 multiply(const Mat4& a, const Mat4& b) {
  Mat4 out;
  for (int j = 0; j < 4; ++j) {
    const Vec4 column{b.m[0][j], b.m[1][j], b.m[2][j], b.m[3][j]};
    for (int i = 0; i < 4; ++i) out.m[i][j] = dot4(row(a, i), column);
  }
  return out;
}

// Computes x*r0 + y*r1 + z*r2 + r3 with w taken as 1, starting from the z term and flushing once
// per lane at the end. lanes::transform_point_z_first keeps this order but rounds and flushes
// every step, so the two are not interchangeable bit for bit.
Vec4 transform_point(const Vec4& r0, const Vec4& r1, const Vec4& r2, const Vec4& r3, float x,
                     float y, float z) {
  Vec4 out;
  for (int l = 0; l < 4; ++l) {
    float e = guest::fma(z, r2[l], r3[l]);
    e = guest::fma(y, r1[l], e);
    e = guest::fma(x, r0[l], e);
    out[l] = guest::flush_denormal(e);
  }
  return out;
}

namespace {
// Slots 0 to 7 are the register arguments and later ones lie in memory relative to r1. With first
// = 1, doublewords 0 to 6 come from registers and 7 from the stack.
uint64_t dword(const PPCContext& ctx, const uint8_t* base, int first, int k) {
  const int slot = first + k;
  if (slot <= 7) return guest::call_argument(ctx, base, static_cast<uint32_t>(slot));
  return guest::load_u64(base, matrix_dword_address(r32(ctx.r1), first, k));
}

// Packs two neighbouring elements, the earlier in the high half: k = 5 gives row 2, elements 2 and
// 3.
uint64_t matrix_dword(const Mat4& m, int k) {
  const uint64_t hi = std::bit_cast<uint32_t>(m.m[k / 2][(k % 2) * 2]);
  const uint64_t lo = std::bit_cast<uint32_t>(m.m[k / 2][(k % 2) * 2 + 1]);
  return (hi << 32) | lo;
}
}  // namespace

// Resolves stack slots through the current r1, so call it before opening a guest::Frame, as the
// decompose routine does.
Mat4 matrix_argument(const PPCContext& ctx, const uint8_t* base, int first) {
  Mat4 m;
  for (int k = 0; k < 8; ++k) {
    const uint64_t d = dword(ctx, base, first, k);
    m.m[k / 2][(k % 2) * 2] = std::bit_cast<float>(static_cast<uint32_t>(d >> 32));
    m.m[k / 2][(k % 2) * 2 + 1] = std::bit_cast<float>(static_cast<uint32_t>(d));
  }
  return m;
}

// Stores only the doublewords that arrived in registers; the others are already at their stack
// addresses.
void spill_matrix_argument(const PPCContext& ctx, uint8_t* base, int first) {
  for (int k = 0; first + k <= 7; ++k)
    guest::store_u64(base, matrix_dword_address(r32(ctx.r1), first, k), dword(ctx, base, first, k));
}

// With first = 2, rows 0 to 2 go to r5..r10 and row 3 to memory at sp, leaving r3 and r4 free for
// other arguments.
void pass_matrix_in_slots(PPCContext& ctx, uint8_t* base, uint32_t sp, const Mat4& m, int first) {
  for (int k = 0; k < 8; ++k) {
    if (first + k <= 7) {
      ctx.gpr(3 + first + k) = matrix_dword(m, k);
    } else {
      guest::store_u64(base, matrix_dword_address(sp, first, k), matrix_dword(m, k));
    }
  }
}

void pass_matrix(PPCContext& ctx, uint8_t* base, const Mat4& m, int first) {
  pass_matrix_in_slots(ctx, base, r32(ctx.r1), m, first);
}

Mat4 scene_inverse(PPCContext& ctx, uint8_t* base, const Mat4& m) {
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t determinant = frame.local(0x60), result = frame.local(0x80);
  pass_matrix(ctx, base, m, 0);
  sub_8241EA40(ctx, base);
  store_vec4(base, determinant, vreg(ctx, 1));
  // The matrix is passed again from slot 2 because r3 and r4 now carry the two addresses.
  pass_matrix(ctx, base, m, 2);
  ctx.r3 = result;
  ctx.r4 = determinant;
  sub_8241E808(ctx, base);
  return load_mat4(base, result);
}

uint32_t gpu_device(const uint8_t* base) { return guest::load_u32(base, kGpuDeviceWord.address); }

void write_vertex_constant(uint8_t* base, uint32_t reg, const Vec4& v) {
  const uint32_t device = gpu_device(base);
  store_vec4(base, device + 1792 + 16 * reg, v);
  // One bit covers four registers, counted from the top: reg 5 sets 0x4000000000000000. The OR
  // keeps bits already set. reg must stay below 256, where the shift would reach 64 and the
  // address would run into the pixel constants at +5888.
  guest::store_u64(base, device,
                   guest::load_u64(base, device) | (0x8000000000000000ull >> (reg / 4)));
}

void write_pixel_constant(uint8_t* base, uint32_t reg, const Vec4& v) {
  const uint32_t device = gpu_device(base);
  store_vec4(base, device + 5888 + 16 * reg, v);
  guest::store_u64(base, device + 8,
                   guest::load_u64(base, device + 8) | (0x8000000000000000ull >> (reg / 4)));
}

void send_vertex_constants(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t data,
                           uint32_t count, uint64_t mask) {
  ctx.r3 = gpu_device(base);
  ctx.r4 = first;
  ctx.r5 = data;
  ctx.r6 = count;
  ctx.r7 = mask;
  sub_826FA7D0(ctx, base);
}

void send_pixel_constants(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t data,
                          uint32_t count, uint64_t mask) {
  ctx.r3 = gpu_device(base);
  ctx.r4 = first;
  ctx.r5 = data;
  ctx.r6 = count;
  ctx.r7 = mask;
  sub_826FA8E0(ctx, base);
}

namespace {
// The setter takes a guest address, so the host values are first copied into the frame. The array
// starts at 0x50 of 0x70 bytes, so count must not exceed 8.
template <PPCFunc* Setter>
void send_booleans(PPCContext& ctx, uint8_t* base, uint32_t first, const uint32_t* values,
                   uint32_t count) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t array = frame.local(0x50);
  for (uint32_t i = 0; i < count; ++i) guest::store_u32(base, array + 4 * i, values[i]);
  ctx.r3 = gpu_device(base);
  ctx.r4 = first;
  ctx.r5 = array;
  ctx.r6 = count;
  Setter(ctx, base);
}
}  // namespace

void send_vertex_booleans(PPCContext& ctx, uint8_t* base, uint32_t first, const uint32_t* values,
                          uint32_t count) {
  send_booleans<sub_826FA9F0>(ctx, base, first, values, count);
}
void send_pixel_booleans(PPCContext& ctx, uint8_t* base, uint32_t first, const uint32_t* values,
                         uint32_t count) {
  send_booleans<sub_826FAA48>(ctx, base, first, values, count);
}

}  // namespace velra::game::engine
