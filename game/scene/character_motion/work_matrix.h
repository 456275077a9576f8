// The work matrix the body and bone routines build their matrices in: the
// MatrixStack's current matrix C, changed step by step as C = X x C through
// the platform's matrix routines, each X built in a 64-byte guest scratch.
#pragma once

#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::character_motion {

constexpr uint32_t kWorkMatrix = 0x834C1230;  // the MatrixStack's current matrix
constexpr uint32_t kMatrixBytes = 64;

// out = left x right through the platform's product (out may be an input).
inline void multiply_matrices(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t left,
                              uint32_t right) {
  ctx.r3 = out;
  ctx.r4 = left;
  ctx.r5 = right;
  sub_8278DBE0(ctx, base);
}
// out = T(x, y, z) through the platform's translation.
inline void translation_matrix(PPCContext& ctx, uint8_t* base, uint32_t out, float x, float y,
                               float z) {
  ctx.r3 = out;
  ctx.f1 = x;
  ctx.f2 = y;
  ctx.f3 = z;
  sub_8278E0F8(ctx, base);
}

// The steps on the work matrix C, X built into scratch.
class WorkMatrix {
 public:
  WorkMatrix(PPCContext& ctx, uint8_t* base, uint32_t scratch)
      : ctx_(ctx), base_(base), scratch_(scratch) {}

  void load(uint32_t matrix) { guest::copy_guest(base_, kWorkMatrix, matrix, kMatrixBytes); }
  void store(uint32_t matrix) { guest::copy_guest(base_, matrix, kWorkMatrix, kMatrixBytes); }
  // C = M x C.
  void apply(uint32_t matrix) { multiply_matrices(ctx_, base_, kWorkMatrix, matrix, kWorkMatrix); }
  // C = T(x, y, z) x C.
  void translate(float x, float y, float z) {
    translation_matrix(ctx_, base_, scratch_, x, y, z);
    apply(scratch_);
  }
  // C = T(x, y, z of the three floats at v) x C.
  void translate_by(uint32_t v) {
    translate(guest::load_f32(base_, v), guest::load_f32(base_, v + 4),
              guest::load_f32(base_, v + 8));
  }
  void rotate_x(float angle) { rotate(sub_8278E218, angle); }
  void rotate_y(float angle) { rotate(sub_8278E4A0, angle); }
  void rotate_z(float angle) { rotate(sub_8278E728, angle); }
  // C = Rx(x) x Ry(y) x Rz(z) x C: z first, then y, then x.
  void rotate_zyx(float x, float y, float z) {
    rotate_z(z);
    rotate_y(y);
    rotate_x(x);
  }
  // C = Rx x Ry x Rz x C for the three angles x, y, z at angles.
  void rotate_zyx_by(uint32_t angles) {
    rotate_zyx(guest::load_f32(base_, angles), guest::load_f32(base_, angles + 4),
               guest::load_f32(base_, angles + 8));
  }

 private:
  void rotate(void (*build)(PPCContext&, uint8_t*), float angle) {
    ctx_.r3 = scratch_;
    ctx_.f1 = angle;
    build(ctx_, base_);
    apply(scratch_);
  }

  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t scratch_;
};

}  // namespace velra::game::character_motion
