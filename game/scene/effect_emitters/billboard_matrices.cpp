// The effect emitters' billboard matrices of the frame, which the scene frame
// stage builds first: every particle quad of the frame faces the camera
// through them.
#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kCameraAngles = 0x839BC410;  // SceneTimelinePlayer +800: pitch, yaw
constexpr uint32_t kBillboardMatrix = 0x83CAB7D0;
constexpr uint32_t kBillboardYawMatrix = 0x83CAB790;

}  // namespace

// No arguments: BillboardYawMatrix = the rotation about Y by the camera's yaw;
// BillboardMatrix = the rotation about X by the negated camera pitch, then
// that yaw. A location scene reads both as well.
PPC_FUNC_IMPL(__imp__sub_826715F8) {
  ctx.r3 = kBillboardMatrix;
  ctx.f1 = -guest::load_f32(base, kCameraAngles);
  sub_82417988(ctx, base);
  ctx.r3 = kBillboardYawMatrix;
  ctx.f1 = guest::load_f32(base, kCameraAngles + 4);
  sub_82417A58(ctx, base);
  engine::store_mat4(base, kBillboardMatrix,
                     engine::multiply(engine::load_mat4(base, kBillboardMatrix),
                                      engine::load_mat4(base, kBillboardYawMatrix)));
}
