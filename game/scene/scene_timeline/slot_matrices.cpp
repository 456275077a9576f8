// Camera matrices of a slot, the last step of every slot update: the
// published pose `camera` becomes the view matrix, the projection matrix,
// their product and the slot's camera record.
#include <cstddef>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"

using namespace velra::game::engine;
using namespace velra::game::scene_timeline;

namespace {

// The render context's two words that replace the game's aspect ratio.
constexpr uint32_t kAspectOverride1 = 0x83DC5398;  // RenderContext +1200
constexpr uint32_t kAspectOverride2 = 0x83DC539C;  // RenderContext +1204
constexpr uint32_t kGameAspect = 0x82E71AB4;
constexpr uint32_t kOverrideAspect = 0x823EBBCC;

float aspect_ratio(const uint8_t* base) {
  const bool own =
      guest::load_u32(base, kAspectOverride1) == 0 && guest::load_u32(base, kAspectOverride2) == 0;
  return guest::load_f32(base, own ? kGameAspect : kOverrideAspect);
}

void set_vector(PPCContext& ctx, int n, const uint8_t* base, uint32_t address) {
  set_vreg(ctx, n, load_vec4(base, address));
}

}  // namespace

// ---- Combined camera matrix: r3 = slot; +640 = view (+512) x projection (+576).
PPC_FUNC_IMPL(__imp__sub_8241B080) {
  const uint32_t slot = guest::r32(ctx.r3);
  store_mat4(base, slot + offsetof(SceneTrackSlot, combined),
             multiply(load_mat4(base, slot + offsetof(SceneTrackSlot, matrix_a)),
                      load_mat4(base, slot + offsetof(SceneTrackSlot, matrix_b))));
}

// ---- Camera matrices of a slot: r3 = slot. Derives the orbit of `camera`
// from its eye and target, builds the view (+512) from eye, target and roll,
// the projection (+576) from the offset (+704) and scale (+720) vectors, the
// field of view, the aspect ratio and the near and far planes (+3564,
// +3568), their product (+640), and the camera record (+752). The aspect
// ratio is the game's (0x82E71AB4) unless a render-context override word is
// set. No result.
PPC_FUNC_IMPL(__imp__sub_8241AF08) {
  const uint32_t address = guest::r32(ctx.r3);
  const auto& slot = guest::at<SceneTrackSlot>(base, address);
  constexpr uint32_t kEvaluated = offsetof(SceneTrackSlot, camera);
  const uint32_t eye = address + kEvaluated + offsetof(CameraView, eye);
  const uint32_t target = address + kEvaluated + offsetof(CameraView, target);
  const uint32_t field_of_view = address + kEvaluated + offsetof(CameraView, fieldOfView);
  const uint32_t roll = address + kEvaluated + offsetof(CameraView, roll);
  orbit_pose(ctx, base, address + kEvaluated, 1);

  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t scratch = frame.local(0x50);
  ctx.r3 = scratch;
  set_vector(ctx, 1, base, eye);
  set_vector(ctx, 2, base, target);
  ctx.f1 = guest::load_f32(base, roll);
  sub_824199B0(ctx, base);
  guest::copy_guest(base, address + offsetof(SceneTrackSlot, matrix_a), scratch, 64);

  ctx.r3 = scratch;
  set_vector(ctx, 1, base, address + offsetof(SceneTrackSlot, auxiliary));
  set_vector(ctx, 2, base, address + offsetof(SceneTrackSlot, projection_scale));
  ctx.f1 = guest::load_f32(base, field_of_view);
  ctx.f2 = aspect_ratio(base);
  ctx.f3 = slot.blend_a;
  ctx.f4 = slot.blend_b;
  sub_82419DF0(ctx, base);
  guest::copy_guest(base, address + offsetof(SceneTrackSlot, matrix_b), scratch, 64);

  ctx.r3 = address;
  sub_8241B080(ctx, base);

  const float aspect = aspect_ratio(base);
  ctx.r3 = address + offsetof(SceneTrackSlot, camera_record);
  set_vector(ctx, 1, base, eye);
  set_vector(ctx, 2, base, target);
  ctx.f1 = guest::load_f32(base, field_of_view);
  ctx.f2 = guest::load_f32(base, roll);
  ctx.f3 = aspect;
  ctx.f4 = slot.blend_a;
  ctx.f5 = slot.blend_b;
  sub_82419F68(ctx, base);
}
