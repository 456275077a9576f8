// Class C's six animated models and the eight attachment matrices that follow
// two of them.
#include "guest.h"
#include "scene/location_scenes/rig_pose.h"
#include "velra_pch.h"

using namespace velra::game::location_scenes;
namespace engine = velra::game::engine;

// Updates the six animated models, gives models 0 to 3 the base matrices of
// scene matrix table entries 3, 9, 7 and 13, and rebuilds attachment i as
// RotX(angle) x T(offset i) x entry k: attachments 0 to 3 turn with model 4
// and follow entry 3, attachments 4 to 7 turn with model 5 and follow entry 9.
PPC_FUNC_IMPL(__imp__sub_825D6258) {
  for (uint32_t i = 0; i < kRigModelCount; ++i) {
    ctx.r3 = kRigModels + kRigModelStride * i;
    guest::call_indirect(ctx, base, kUpdateModel);
  }
  constexpr uint32_t kBaseEntries[4] = {3, 9, 7, 13};
  for (uint32_t i = 0; i < 4; ++i) {
    guest::copy_guest(base, kRigModels + kRigModelStride * i + kModelBaseMatrix,
                      kSceneMatrixTable + 64 * kBaseEntries[i], 64);
  }
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t scratch = frame.local(0x60);
  for (uint32_t i = 0; i < kAttachmentCount; ++i) {
    const uint32_t model = kRigModels + kRigModelStride * (i < 4 ? 4 : 5);
    const uint32_t entry = kSceneMatrixTable + 64 * (i < 4 ? 3 : 9);
    const uint32_t target = kAttachmentMatrices + 64 * i;
    engine::store_mat4(
        base, target,
        rig_rotation(ctx, base, RigAxis::X, scratch, guest::load_f32(base, model + kModelAngle)));
    const engine::Vec4 offset = engine::load_vec4(base, kAttachmentOffsets + 16 * i);
    engine::store_mat4(base, target,
                       engine::multiply(engine::load_mat4(base, target),
                                        rig_translation(offset[0], offset[1], offset[2])));
    engine::store_mat4(
        base, target,
        engine::multiply(engine::load_mat4(base, target), engine::load_mat4(base, entry)));
  }
}
