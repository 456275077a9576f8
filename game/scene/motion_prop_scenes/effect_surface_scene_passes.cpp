// EffectSurfaceScene's off-screen passes.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/camera_pass.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/offscreen_passes.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;

// The scene camera's view into the class's 800 x 464 screen texture, with
// props 22 and 21 of the second prop table.
constexpr ls::CameraPassRow kEffectSurfaceCameraPass{
    .texture_word = 0x83985230,
    .create_texture = true,
    .camera = ls::PassCamera::Apply,
    .slot = ls::PassSlot::Current,
    .vector_x = 0x821CE80C,
    .props = {0x82E38588, 0x82E38560},
    .prop_count = 2,
    .view_mode_2_prop = 0,
    .extra_draw = nullptr,
    .deformation = nullptr,
};

}  // namespace

// Scene-camera pass of EffectSurfaceScene: r3 = the scene object (not read).
PPC_FUNC_IMPL(__imp__sub_825E5420) { ls::camera_pass(ctx, base, kEffectSurfaceCameraPass); }

namespace {

namespace engine = velra::game::engine;

constexpr uint32_t kLightZero = 0x823E9434;    // c0
constexpr uint32_t kLightUnit = 0x82063DE0;    // w
constexpr uint32_t kLightTarget = 0x821CE7D4;  // c_t
constexpr uint32_t kLightFar = 0x82064494;

// The light's source at (c0, c0, c0) looking at (c_t, c_t, c_t).
void fill_light_view(uint8_t* base, uint32_t view) {
  guest::store_u32(base, view + ls::kViewWord, 1);
  for (uint32_t k = 0; k < 3; ++k) {
    guest::store_f32(base, view + ls::kViewTarget + 4 * k, guest::load_f32(base, kLightZero));
    guest::store_f32(base, view + ls::kViewEye + 4 * k, guest::load_f32(base, kLightTarget));
  }
  guest::store_f32(base, view + ls::kViewFar, guest::load_f32(base, kLightFar));
}

// The fixed light direction (w, w, w, c0) scaled to unit length in x, y, z
// (the reciprocal root refined by one Newton step, all four lanes scaled); the
// zero vector when w is 0.
void store_light_direction(uint8_t* base, uint32_t direction) {
  const float w = guest::load_f32(base, kLightUnit), q = guest::load_f32(base, kLightZero);
  engine::store_vec4(base, direction, velra::game::soft_body::normalized({w, w, w, q}));
}

constexpr ls::TargetPassRow kEffectSurfaceLightPass{
    .pass = ls::kTargetPassRecord,
    .view = 0x82E386D0,
    .fill_view = fill_light_view,
    .extra_draw = nullptr,
    .fixed_direction = store_light_direction,
};

}  // namespace

// Light-view pass of EffectSurfaceScene: r3 = the scene object (not read).
PPC_FUNC_IMPL(__imp__sub_825E5F18) { ls::target_pass(ctx, base, kEffectSurfaceLightPass); }

namespace {

constexpr uint32_t kEffectRecord = ls::kThreeStageEffect;
constexpr uint32_t kApplyCamera = 0x825463F0;
constexpr uint32_t kStageFirst = 0x8254C438;
constexpr uint32_t kStageSecond = 0x8254C590;  // r3 = 0 ends the pass
constexpr uint32_t kStageThird = 0x8254C988;
constexpr uint32_t kStageResolve = 0x8254CAE0;
constexpr uint32_t kPassProp = 0x82E38510;  // prop 19 of the second table
constexpr uint32_t kPassVector = 0x83459AE0;
constexpr uint32_t kPassHeight = 0x821CE80C;  // H
constexpr uint32_t kPassVectorY = 0x821CE4BC;
constexpr uint32_t kResolveRecord = 158;
constexpr uint32_t kSecondPassFrame = 0xC0;
constexpr uint32_t kSecondPassBlock = 0x70;

void call_stage(PPCContext& ctx, uint8_t* base, uint32_t stage) {
  ctx.r3 = kEffectRecord;
  guest::call_indirect(ctx, base, stage);
}

}  // namespace

// Second off-screen pass of EffectSurfaceScene (r3 = the scene object): the
// three stages on the shared effect record around prop 19, no capture
// texture, then the resolve into the object's resource 158. A zero from the
// second stage ends the pass bare.
PPC_FUNC_IMPL(__imp__sub_825E5120) {
  guest::Frame frame(ctx, base, kSecondPassFrame);
  const uint32_t object = guest::r32(ctx.r3);
  ctx.r3 = ls::kSceneViewRecord;
  guest::call_indirect(ctx, base, kApplyCamera);
  call_stage(ctx, base, kStageFirst);
  const float a = guest::load_f32(base, ls::kPassZero), c = guest::load_f32(base, ls::kPassUnit);
  const uint32_t block = frame.local(kSecondPassBlock);
  engine::store_vec4(base, block + 16, {a, guest::load_f32(base, kPassHeight), a, 0.0f});
  guest::store_u32(base, block + 28, 0);  // an integer 0
  engine::store_vec4(base, block + 32, {a, c, a, c});
  ctx.r3 = kEffectRecord;
  ctx.r4 = block;
  ctx.r5 = ls::kAnyCameraSlot;
  guest::call_indirect(ctx, base, kStageSecond);
  if (guest::r32(ctx.r3) == 0) return;

  ls::draw_identity_prop(ctx, base, frame.sp(), kPassProp, true);

  ls::restore_scene_camera(ctx, base);
  engine::store_vec4(
      base, kPassVector,
      {guest::load_f32(base, kPassHeight), guest::load_f32(base, kPassVectorY), a, a});
  ls::event_character_deformation(ctx, base, 2);
  ls::flush_scene_queue(ctx, base);
  ctx.r3 = kEffectRecord;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, kStageThird);
  ctx.r3 = kEffectRecord;
  ctx.r4 = ls::packed_resource_entry(base, guest::load_u32(base, object + 40), kResolveRecord);
  guest::call_indirect(ctx, base, kStageResolve);
}
