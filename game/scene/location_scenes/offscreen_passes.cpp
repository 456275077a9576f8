// The two off-screen character pass patterns of the location scene classes.
// Both end by putting the slot's location camera preset back, and both share
// the deformation jobs of the four event characters, the render queue flush
// and the scene camera restore.
#include "scene/location_scenes/offscreen_passes.h"

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/camera_pass.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/mesh_deformation/deformation_render.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

namespace dfm = ::velra::game::deformation;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

// The render pipeline routines of the patterns, called through the function
// table.
constexpr uint32_t kTargetFirstStage = 0x8254F040;   // target, viewport, scissor, quads
constexpr uint32_t kTargetSecondStage = 0x8254F378;  // orientations and geometry
constexpr uint32_t kTargetSceneRender = 0x8254FBF0;  // the scene into the pass's target
constexpr uint32_t kTargetPostProcess = 0x8254FD08;
constexpr uint32_t kThreeStageFirst = 0x8254C438;
constexpr uint32_t kThreeStageSecond = 0x8254C590;  // r3 = 0 ends the pass
constexpr uint32_t kThreeStageThird = 0x8254C988;   // captures the effect texture
constexpr uint32_t kViewSetup = 0x825B3A78;
constexpr uint32_t kDeformationJobs = 0x8248F500;  // r3 = character, r4 = mode
constexpr uint32_t kQueueFlush = 0x827571F8;
constexpr uint32_t kLocationCameraPreset = 0x82546DA0;
constexpr uint32_t kActivateCamera = 0x82545A68;
constexpr uint32_t kApplySceneCamera = 0x825463F0;
constexpr uint32_t kSlotCameraPreset = 0x82546658;
constexpr uint32_t kQueuePropDraw = 0x825B4458;
constexpr uint32_t kFocusStore = 0x82547FA8;  // r4 = a view record to keep
constexpr uint32_t kHandedViewSize = 272;

constexpr uint32_t kEventCharacters = 4;
constexpr uint32_t kTargetDeformationMode = 1;
constexpr uint32_t kThreeStageDeformationMode = 2;
constexpr uint32_t kModeCameraIndex = 6;
constexpr uint32_t kCameraApply = 0x825463F0;
constexpr uint32_t kPropSetMatrixSlot = 32 / 4;
constexpr uint32_t kPassPropsSlot = 72 / 4;  // the scene object's own draws into the pass
constexpr uint32_t kPropSize = sizeof(ScenePropObject);
constexpr uint16_t kPassDrawVariant = 2;

// Frame of the three-stage pattern: the parameter area for a matrix handed
// by value, then the 48-byte parameter block.
constexpr uint32_t kThreeStageFrame = 0xC0;
constexpr uint32_t kParameterBlock = 0x70;
constexpr uint32_t kStageFloats = 0xA0;  // two floats behind the block

// The location camera preset of the scene object's slot, back in the scene
// view.
void reselect_camera(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = kSceneViewRecord;
  ctx.r4 = guest::at<LocationSceneObject>(base, object).slot;
  guest::call_indirect(ctx, base, kSlotCameraPreset);
}

// The scene camera made active again: a location preset camera (view mode 2,
// or 3 with sub-mode 2) copied into the view's preset copy; view mode 3
// otherwise one of its two fixed cameras; any other mode is left alone.
void restore_camera(PPCContext& ctx, uint8_t* base) {
  const auto& view = guest::at<dfm::SceneView>(base, kSceneViewRecord);
  const uint32_t mode = view.mode;
  if (mode == 2 || (mode == 3 && view.sub_mode == 2)) {
    ctx.r3 = kSceneViewRecord;
    ctx.r4 = view.preset_group;
    ctx.r5 = view.preset_variant;
    ctx.r6 = view.preset_index;
    guest::call_indirect(ctx, base, kLocationCameraPreset);
    // A location without a preset keeps the view's camera rather than
    // copying one from guest address 0.
    if (r32(ctx.r3) != 0) {
      guest::copy_guest(base, kSceneViewRecord + dfm::kViewPresetCamera, r32(ctx.r3),
                        dfm::kCameraRecordSize);
    }
    ctx.r3 = kSceneViewRecord + dfm::kViewPresetCamera;
  } else if (mode == 3) {
    ctx.r3 = kSceneViewRecord + dfm::kViewFixedCameras[view.fixed_camera != 0 ? 1 : 0];
  } else {
    return;
  }
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, kActivateCamera);
}

void deformation_jobs(PPCContext& ctx, uint8_t* base, uint32_t mode,
                      uint32_t characters = kEventCharacters) {
  for (uint32_t c = 0; c < characters; ++c) {
    ctx.r3 = c;
    ctx.r4 = mode;
    guest::call_indirect(ctx, base, kDeformationJobs);
  }
}

void flush_render_queue(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSceneQueue;
  ctx.r4 = 1;
  guest::call_indirect(ctx, base, kQueueFlush);
}

engine::Vec4 view_point(const uint8_t* base, uint32_t address) {
  return {load_f32(base, address), load_f32(base, address + 4), load_f32(base, address + 8), 0.0f};
}

// The unit direction from the view's target to its eye (zero when they
// coincide), its fourth lane 0.
void store_view_direction(uint8_t* base, uint32_t view) {
  const engine::Vec4 d =
      soft_body::sub(view_point(base, view + kViewEye), view_point(base, view + kViewTarget));
  engine::store_vec4(base, kPassDirection, soft_body::normalized(d));
}

uint32_t current_location_code(const uint8_t* base) {
  return scene::slot_location(base, guest::load_u8(base, scene::kActiveSlotByte));
}

}  // namespace

void restore_scene_camera(PPCContext& ctx, uint8_t* base) { restore_camera(ctx, base); }

void event_character_deformation(PPCContext& ctx, uint8_t* base, uint32_t mode) {
  deformation_jobs(ctx, base, mode);
}
void flush_scene_queue(PPCContext& ctx, uint8_t* base) { flush_render_queue(ctx, base); }

void fill_default_view(uint8_t* base, uint32_t view) {
  store_u32(base, view + kViewWord, 1);
  const float unit = load_f32(base, kPassUnit), zero = load_f32(base, kPassZero);
  for (uint32_t k = 0; k < 3; ++k) {
    store_f32(base, view + kViewEye + 4 * k, unit);
    store_f32(base, view + kViewTarget + 4 * k, zero);
  }
  store_f32(base, view + kViewFar, load_f32(base, kPassFar));
}

// First stage, the view record and its set-up, the direction of the view,
// the camera restore, the second stage, the deformation jobs, the class's
// extra draw, the queue flush, the scene render and the post-process, and
// the slot's camera preset.
void target_pass(PPCContext& ctx, uint8_t* base, const TargetPassRow& row) {
  const uint32_t object = r32(ctx.r3);
  if (row.runs != nullptr && !row.runs(base)) return;
  ctx.r3 = row.pass;
  guest::call_indirect(ctx, base, kTargetFirstStage);
  row.fill_view(base, row.view);
  if (row.fixed_direction != nullptr) {
    row.fixed_direction(base, kPassDirection);
  } else if (!row.view_as_filled &&
             (row.place_view == nullptr || !row.place_view(ctx, base, row.view))) {
    ctx.r3 = kViewSetupRecord;
    ctx.r4 = current_location_code(base);
    ctx.r5 = load_u32(base, kViewModeWord);
    ctx.r6 = row.view;
    guest::call_indirect(ctx, base, kViewSetup);
  }
  if (!row.view_as_filled) {
    if (row.fixed_direction == nullptr) store_view_direction(base, row.view);
    restore_camera(ctx, base);
  }
  ctx.r3 = row.pass;
  ctx.r4 = row.view;
  guest::call_indirect(ctx, base, kTargetSecondStage);
  if (row.hand_off_view) {
    guest::Frame frame(ctx, base, kHandedViewSize + 0x60);
    const uint32_t copy = frame.local(0x50);
    guest::copy_guest(base, copy, row.view, kHandedViewSize);
    ctx.r4 = copy;
    guest::call_indirect(ctx, base, kFocusStore);
  }
  if (!row.view_as_filled) deformation_jobs(ctx, base, kTargetDeformationMode);
  if (row.extra_draw != nullptr) row.extra_draw(ctx, base);
  if (row.object_draw != nullptr) row.object_draw(ctx, base, object);
  flush_render_queue(ctx, base);
  ctx.r3 = row.pass;
  guest::call_indirect(ctx, base, kTargetSceneRender);
  ctx.r3 = row.pass;
  ctx.r4 = row.view;
  guest::call_indirect(ctx, base, kTargetPostProcess);
  if (row.fixed_direction != nullptr) {
    ctx.r3 = kSceneViewRecord;
    guest::call_indirect(ctx, base, kApplySceneCamera);
  } else {
    reselect_camera(ctx, base, object);
  }
}

// First stage; the second with the parameter block and the camera index (6
// while the timing block's mode word is set), a zero result ending the pass;
// the slot's camera preset; the class's props (and extra draw) under the
// pass's draw flags; the camera restore, the deformation jobs, the queue
// flush, the camera preset again, and the third stage into the effect
// texture.
void three_stage_pass(PPCContext& ctx, uint8_t* base, const ThreeStagePassRow& row) {
  if (row.runs != nullptr && !row.runs(base)) return;
  guest::Frame frame(ctx, base, kThreeStageFrame);
  const uint32_t object = r32(ctx.r3);
  if (row.preset_first || row.preset_at_start) reselect_camera(ctx, base, object);
  if (row.apply_camera) {
    ctx.r3 = kSceneViewRecord;
    guest::call_indirect(ctx, base, kCameraApply);
  }
  ctx.r3 = row.effect;
  guest::call_indirect(ctx, base, kThreeStageFirst);

  const float zero = load_f32(base, kPassZero), unit = load_f32(base, kPassUnit);
  const uint32_t block = frame.local(kParameterBlock);
  engine::store_vec4(base, block + 16, {zero, load_f32(base, row.block_float), zero, zero});
  engine::store_vec4(base, block + 32, {zero, unit, zero, unit});
  ctx.r3 = row.effect;
  ctx.r4 = block;
  if (row.stage_floats != StageFloats::kNone) {
    store_f32(base, frame.local(kStageFloats), unit);
    store_f32(base, frame.local(kStageFloats + 4), zero);
    ctx.r6 = frame.local(kStageFloats + (row.stage_floats == StageFloats::kZero ? 4 : 0));
  }
  if (row.fixed_camera)
    ctx.r5 = row.camera;
  else if (row.slot_camera)
    ctx.r5 = load_u32(base, kCurrentCameraSlot);
  else if (row.apply_camera || row.current_camera)
    ctx.r5 = guest::sign_extend(-1);
  else
    ctx.r5 = load_u32(base, kTimingModeFlag) != 0 ? kModeCameraIndex
                                                  : load_u32(base, kCurrentCameraSlot);
  guest::call_indirect(ctx, base, kThreeStageSecond);
  if (r32(ctx.r3) == 0 && !row.ignore_second_result) return;

  if (!row.preset_first && !row.preset_at_start && !row.apply_camera && row.preset_after_second) {
    reselect_camera(ctx, base, object);
  }
  store_u32(base, kPassDrawFlags, load_u32(base, kPassDrawFlags) | kPassDrawFlagBits);
  if (row.own_draws) guest::call_virtual(ctx, base, object, kPassPropsSlot);
  if (row.after_own_draws != nullptr) row.after_own_draws(ctx, base, object);
  const auto draw_prop = [&](uint32_t index) {
    const uint32_t prop_address =
        guest::at<LocationSceneObject>(base, object).props + kPropSize * index;
    auto& prop = guest::at<ScenePropObject>(base, prop_address);
    prop.draw_variant = kPassDrawVariant;
    prop.draw_word = 0;
    if (row.prop_matrix) {
      engine::pass_matrix(ctx, base, image_identity(base), 1);
      guest::set_stack_arg(base, frame.sp(), 10, uint64_t{0});
      guest::call_virtual(ctx, base, prop_address, kPropSetMatrixSlot);
    }
    ctx.r3 = prop_address;
    ctx.r5 = 0;
    ctx.f1 = load_f32(base, kPassUnit);
    guest::call_indirect(ctx, base, kQueuePropDraw);
    prop.draw_variant = row.props_after_variant;
    prop.draw_word = 0;
  };
  for (uint32_t i = 0; i < row.prop_count; ++i) {
    const uint32_t index = load_u32(base, row.prop_indices + 4 * i);
    if (row.skip_prop != nullptr && row.skip_prop(ctx, base, index)) continue;
    draw_prop(index);
  }
  if (row.extra_prop != nullptr) {
    const int32_t index = row.extra_prop(base);
    if (index >= 0) draw_prop(static_cast<uint32_t>(index));
  }
  if (row.after_props != nullptr) row.after_props(ctx, base);
  if (row.preset_first) {
    if (row.clear_flags_before_third) {
      store_u32(base, kPassDrawFlags, load_u32(base, kPassDrawFlags) & ~kPassDrawFlagBits);
    }
    ctx.r3 = row.effect;
    ctx.r4 = load_u32(base, row.texture_word);
    guest::call_indirect(ctx, base, kThreeStageThird);
    store_u32(base, kPassDrawFlags, load_u32(base, kPassDrawFlags) & ~kPassDrawFlagBits);
    return;
  }
  store_u32(base, kPassDrawFlags, load_u32(base, kPassDrawFlags) & ~kPassDrawFlagBits);
  if (row.object_draws != nullptr) row.object_draws(ctx, base, object);

  if (row.restore_and_flush) {
    if (row.restore_and_jobs) {
      restore_camera(ctx, base);
      if (row.before_jobs != nullptr) row.before_jobs(base);
      deformation_jobs(ctx, base, kThreeStageDeformationMode, row.job_characters);
    }
    flush_render_queue(ctx, base);
  }
  if (!row.apply_camera && row.preset_before_capture) reselect_camera(ctx, base, object);
  ctx.r3 = row.effect;
  ctx.r4 = load_u32(base, row.texture_word);
  guest::call_indirect(ctx, base, kThreeStageThird);
}

}  // namespace velra::game::location_scenes
