// Euler rotation orders: three angles (radians, lanes 0..2 of a vector = the
// angles about X, Y and Z) to a 4x4 rotation matrix in each of the six axis
// orders, three of the orders back from a matrix to angles, and the zero
// angle vector. The game reaches these only through routine addresses in its
// data tables, so every one keeps the plain guest calling convention.
#include <cmath>

#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::engine;

// One member of the composer family: the three axis matrices are built in the
// order first, second, third (axis 0 = X, 1 = Y, 2 = Z, each from its own
// lane) and the result is third x second x first.
struct ComposeOrder {
  int first, second, third;
};

void build_axis(PPCContext& ctx, uint8_t* base, int axis, uint32_t scratch, double angle) {
  ctx.r3 = scratch;
  ctx.f1 = angle;
  switch (axis) {
    case 0: sub_82417988(ctx, base); break;
    case 1: sub_82417A58(ctx, base); break;
    default: sub_82417B28(ctx, base); break;
  }
}

void compose(PPCContext& ctx, uint8_t* base, ComposeOrder order) {
  const uint32_t destination = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x1C0);
  const uint32_t angles = frame.local(0x50);
  const uint32_t scratch = frame.local(0x60);
  const uint32_t slots[3] = {frame.local(0xA0), frame.local(0xE0), frame.local(0x120)};
  const uint32_t product = frame.local(0x160);
  store_vec4(base, angles, vreg(ctx, 1));
  const Vec4 a = load_vec4(base, angles);
  const int axes[3] = {order.first, order.second, order.third};
  for (int k = 0; k < 3; ++k) {
    build_axis(ctx, base, axes[k], scratch, a[axes[k]]);
    for (uint32_t d = 0; d < 64; d += 8) {
      guest::store_u64(base, slots[k] + d, guest::load_u64(base, scratch + d));
    }
  }
  const Mat4 first = load_mat4(base, slots[0]);
  const Mat4 second = load_mat4(base, slots[1]);
  const Mat4 third = load_mat4(base, slots[2]);
  store_mat4(base, product, multiply(multiply(third, second), first));
  for (uint32_t d = 0; d < 64; d += 8) {
    guest::store_u64(base, destination + d, guest::load_u64(base, product + d));
  }
  ctx.r3 = destination;
}

// atan2 through the guest C runtime: f1 = y, f2 = x; the result as placed in
// a vector lane (rounded to single).
float guest_atan2(PPCContext& ctx, uint8_t* base, float y, float x) {
  ctx.f1 = y;
  ctx.f2 = x;
  sub_829ECD18(ctx, base);
  return static_cast<float>(ctx.f1);
}

// sqrt(a^2 + b^2) as the decomposers form it: a squared in single, b times b
// added in one fused step, a single-precision square root.
float hypot_single(float a, float b) {
  const float aa = a * a;
  return std::sqrt(guest::fma(b, b, aa));
}

void finish_angles(PPCContext& ctx, uint8_t* base, float x, float y, float z) {
  set_vreg(ctx, 1, {x, y, z, guest::load_f32(base, kK0)});
}

}  // namespace

// Composers, in the order of their factors' names: XYZ, XZY, YXZ, YZX, ZXY, ZYX.
// r3 = 64-byte destination, v1 = angles; r3 returned unchanged.
PPC_FUNC_IMPL(__imp__sub_82743238) { compose(ctx, base, {2, 1, 0}); }  // Rx x Ry x Rz
PPC_FUNC_IMPL(__imp__sub_827434C0) { compose(ctx, base, {1, 2, 0}); }  // Rx x Rz x Ry
PPC_FUNC_IMPL(__imp__sub_82743748) { compose(ctx, base, {2, 0, 1}); }  // Ry x Rx x Rz
PPC_FUNC_IMPL(__imp__sub_827439D0) { compose(ctx, base, {0, 2, 1}); }  // Ry x Rz x Rx
PPC_FUNC_IMPL(__imp__sub_82743C58) { compose(ctx, base, {1, 0, 2}); }  // Rz x Rx x Ry
PPC_FUNC_IMPL(__imp__sub_82743EE0) { compose(ctx, base, {0, 1, 2}); }  // Rz x Ry x Rx

// Angles of an XYZ-ordered matrix passed by value in r3..r10; v1.
PPC_FUNC_IMPL(__imp__sub_82744168) {
  const Mat4 m = matrix_argument(ctx, base, 0);
  const float x = guest_atan2(ctx, base, m.m[1][2], m.m[2][2]);
  const float y = -guest_atan2(ctx, base, m.m[0][2], hypot_single(m.m[1][2], m.m[2][2]));
  const float z = guest_atan2(ctx, base, m.m[0][1], m.m[0][0]);
  finish_angles(ctx, base, x, y, z);
}

// Angles of a ZXY-ordered matrix passed by value in r3..r10; v1.
PPC_FUNC_IMPL(__imp__sub_82744218) {
  const Mat4 m = matrix_argument(ctx, base, 0);
  const float x = -guest_atan2(ctx, base, m.m[2][1], hypot_single(m.m[2][0], m.m[2][2]));
  const float y = guest_atan2(ctx, base, m.m[2][0], m.m[2][2]);
  const float z = guest_atan2(ctx, base, m.m[0][1], m.m[1][1]);
  finish_angles(ctx, base, x, y, z);
}

// Angles of a YXZ-ordered matrix passed by value in r3..r10; v1.
PPC_FUNC_IMPL(__imp__sub_827442D0) {
  const Mat4 m = matrix_argument(ctx, base, 0);
  const float x = guest_atan2(ctx, base, m.m[1][2], hypot_single(m.m[1][0], m.m[1][1]));
  const float y = -guest_atan2(ctx, base, m.m[0][2], m.m[2][2]);
  const float z = -guest_atan2(ctx, base, m.m[1][0], m.m[1][1]);
  finish_angles(ctx, base, x, y, z);
}

// The zero angle vector in v1.
PPC_FUNC_IMPL(__imp__sub_82744390) { ctx.v[1] = guest::v128{}; }
