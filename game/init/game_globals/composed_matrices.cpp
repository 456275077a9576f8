// Static initialiser of the composed rotation and translation matrix at
// 0x83C4FC80: M = ((Rx(ax) Ry(ay)) Rz(az)) T, from the angle vector at
// 0x83C506E0 and the translation vector at 0x83C4F730, which earlier
// initialisers of the table set.
#include "core/engine/shader_state.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace {

using velra::game::engine::Mat4;

constexpr uint32_t kMatrix = 0x83C4FC80;
constexpr uint32_t kAngles = 0x83C506E0;
constexpr uint32_t kTranslation = 0x83C4F730;

// One axis rotation built by `builder` into the stack buffer at `buffer`.
Mat4 rotation(PPCContext& ctx, uint8_t* base, void (*builder)(PPCContext&, uint8_t*),
              uint32_t angle, uint32_t buffer) {
  velra::crt::enter_scalar_mode(ctx);
  ctx.f1 = guest::load_f32(base, angle);
  ctx.r3 = buffer;
  builder(ctx, base);
  return velra::game::engine::load_mat4(base, buffer);
}

}  // namespace

// Builds Rz, Ry and Rx with the axis-rotation builders, multiplies them and
// appends the translation row (tx, ty, tz, 1).
PPC_FUNC_IMPL(__imp__sub_82A1ED88) {
  const uint32_t entry_sp = guest::r32(ctx.r1);
  const uint64_t saved_r31 = ctx.r31;
  guest::store_u64(base, entry_sp - 16, saved_r31);
  ctx.r12 = entry_sp - 16;
  sub_829F2CD4(ctx, base);
  {
    guest::Frame frame(ctx, base, 416);
    const guest::v128 translation = guest::load_v128(base, kTranslation);
    ctx.r31 = kAngles;
    const uint32_t buffer = frame.local(96);
    const Mat4 rz = rotation(ctx, base, sub_82417B28, kAngles + 8, buffer);
    velra::game::engine::store_mat4(base, frame.local(160), rz);
    const Mat4 ry = rotation(ctx, base, sub_82417A58, kAngles + 4, buffer);
    const Mat4 rx = rotation(ctx, base, sub_82417988, kAngles + 0, buffer);
    Mat4 t{};
    for (int i = 0; i < 4; ++i) t.m[i][i] = 1.0f;
    for (int i = 0; i < 3; ++i) t.m[3][i] = guest::v128_element(translation, i);
    using velra::game::engine::multiply;
    velra::game::engine::store_mat4(base, kMatrix, multiply(multiply(multiply(rx, ry), rz), t));
  }
  ctx.r12 = entry_sp - 16;
  sub_829F2F6C(ctx, base);
  ctx.r31 = saved_r31;
  ctx.lr = guest::load_u32(base, entry_sp - 8);
}
