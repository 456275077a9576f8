// Camera publish: the single entry through which the game hands a matrix to
// the vertex shaders. TransformSlots 0x83DC7260 holds view (0), projection
// (1), world (2), palette matrices 1..3 (3..5), the inverse world (6) and the
// inverse view (7). Each publication stores its slot, re-derives what depends
// on it into the ShaderStateCache's shadow of c0..c40 and uploads the range
// from the lowest register it may have changed up to c40.
#include "core/engine/shader_state.h"

using namespace velra::game::engine;

namespace {

constexpr uint32_t kShadow = kShaderStateCache + 1808;  // register r at kShadow + 16 r

void store_rows(uint8_t* base, uint32_t first_register, const Mat4& m) {
  for (uint32_t i = 0; i < 4; ++i) {
    store_vec4(base, kShadow + 16 * (first_register + i), row(m, static_cast<int>(i)));
  }
}

// Determinant and inverse of `source` (through the scene code's matrix
// services) into `dest`; a singular matrix is inverted without a check.
void invert_into(PPCContext& ctx, uint8_t* base, const Mat4& source, uint32_t dest,
                 uint32_t determinant) {
  pass_matrix(ctx, base, source, 0);
  sub_8241EA40(ctx, base);
  store_vec4(base, determinant, vreg(ctx, 1));
  ctx.r3 = dest;
  ctx.r4 = determinant;
  pass_matrix(ctx, base, source, 2);
  sub_8241E808(ctx, base);
}

// Eye position in object space from the camera position (row 3 of slot 7)
// through the inverse world (slot 6): +1776, c16 and pixel c11.
void publish_eye(uint8_t* base, uint32_t slots) {
  const Mat4 inverse_view = load_mat4(base, slots + 448);
  const Mat4 inverse_world = load_mat4(base, slots + 384);
  const Vec4 eye = transform_point(
      row(inverse_world, 0), row(inverse_world, 1), row(inverse_world, 2), row(inverse_world, 3),
      inverse_view.m[3][0], inverse_view.m[3][1], inverse_view.m[3][2]);
  store_vec4(base, kShaderStateCache + 1776, eye);
  store_vec4(base, kShadow + 16 * 16, eye);
  const uint32_t device = gpu_device(base);
  store_vec4(base, device + 6064, eye);
  guest::store_u64(base, device + 8, guest::load_u64(base, device + 8) | 0x2000000000000000ull);
}

// World-view-projection and the +1216 product to c21..c28 while the gate is on.
void publish_gated(uint8_t* base, const Mat4& wvp) {
  if (guest::load_u32(base, kShaderStateCache + 2748) == 0) return;
  store_mat4(base, kShaderStateCache + 1088, wvp);
  store_rows(base, 21, wvp);
  store_rows(base, 25, load_mat4(base, kShaderStateCache + 1216));
}

}  // namespace

// r3 = TransformSlots, r4 = slot index 0..5, the matrix by value (r5..r10 and
// the caller's r1 + 80 / + 88). No result.
PPC_FUNC_IMPL(__imp__sub_82740E08) {
  const uint32_t slots = r32(ctx.r3);
  const uint32_t index = r32(ctx.r4);
  if (index > 5) {
    // Slots 6 and 7 are derived and never published, and a larger index
    // would lie outside the slot array: refused without a write.
    guest::trap(ctx, 0x1F);
    return;
  }
  spill_matrix_argument(ctx, base, 2);
  const uint32_t argument = r32(ctx.r1) + 32;
  for (uint32_t i = 0; i < 64; i += 4) {
    guest::store_u32(base, slots + 64 * index + i, guest::load_u32(base, argument + i));
  }
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t determinant = frame.local(0xA0);
  const uint32_t device_word_upload = kShaderStateCache + 1808;

  if (index == 0 || index == 1) {
    bool view_ran = false;
    if (index == 0) {
      invert_into(ctx, base, load_mat4(base, slots), slots + 448, determinant);
      publish_eye(base, slots);
      store_rows(base, 17, multiply(load_mat4(base, slots + 128), load_mat4(base, slots)));
      view_ran = true;
    }
    const Mat4 vp = multiply(load_mat4(base, slots), load_mat4(base, slots + 64));
    const Mat4 wvp = multiply(load_mat4(base, slots + 128), vp);
    publish_gated(base, wvp);
    store_rows(base, 29, vp);
    if (view_ran) {
      send_vertex_constants(ctx, base, 16, device_word_upload + 16 * 16, 25, 0x0FE0000000000000ull);
    } else {
      send_vertex_constants(ctx, base, 21, device_word_upload + 16 * 21, 20, 0x07E0000000000000ull);
    }
    return;
  }

  if (index == 2) {
    const Mat4 world = load_mat4(base, slots + 128);
    const Mat4 wv = multiply(world, load_mat4(base, slots));
    invert_into(ctx, base, world, slots + 384, determinant);

    ctx.r3 = kLightSet;
    pass_matrix(ctx, base, load_mat4(base, slots + 384), 1);
    sub_82745B78(ctx, base);

    Mat4 reduced = world;
    const float z = guest::load_f32(base, kK0), k = guest::load_f32(base, kK1);
    reduced.m[2][3] = z, reduced.m[1][3] = z, reduced.m[0][3] = z;
    reduced.m[3][2] = z, reduced.m[3][1] = z, reduced.m[3][0] = z;
    reduced.m[3][3] = k;
    store_mat4(base, kShaderStateCache + 1152, reduced);
    store_rows(base, 4, reduced);

    ctx.r3 = kShaderStateCache;
    pass_matrix(ctx, base, world, 1);
    sub_8273F1C8(ctx, base);

    store_rows(base, 0, world);

    ctx.r3 = kShaderStateCache;
    pass_matrix(ctx, base, world, 1);
    guest::store_u32(base, frame.local(100), 0);
    sub_8273EAC8(ctx, base);

    ctx.r3 = kShaderStateCache;
    pass_matrix(ctx, base, wv, 1);
    sub_8273DEC0(ctx, base);

    publish_eye(base, slots);
    store_rows(base, 17, wv);
    publish_gated(base, multiply(wv, load_mat4(base, slots + 64)));
    send_vertex_constants(ctx, base, 0, device_word_upload, 41, 0xFFE0000000000000ull);
    return;
  }

  // Palette matrices 1 to 3.
  ctx.r3 = kShaderStateCache;
  pass_matrix(ctx, base, load_mat4(base, argument), 1);
  guest::store_u32(base, frame.local(100), index - 2);
  sub_8273EAC8(ctx, base);
}
