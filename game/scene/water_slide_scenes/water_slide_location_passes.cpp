// The water-slide location object's off-screen passes: the character view
// through the three-stage pattern (the seven character-view elements drawn
// only in the character event's ground view), the scene-camera pass into the
// effect's target surface (element 16 and, in the character event, the scene
// object's record), and the second view through the target pattern (a fixed
// view of the focus point while scripted scene 29 plays, the rider drawn
// during the slide). Then the animated full-screen callback and the effect
// emitters' draw.
#include "core/engine/shader_state.h"
#include "scene/location_scenes/camera_pass.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/offscreen_passes.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/soft_body/vector_math.h"
#include "scene/water_slide_scenes/water_slide_location.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;

constexpr uint32_t kCharacterViewForced = 0x8395794C;
constexpr uint32_t kCharacterViewHeight = 0x833B53C4;
constexpr uint32_t kCharacterViewThreshold = 0x821CE7D4;
constexpr uint32_t kCharacterViewElements = 0x82B7EF48;
constexpr uint32_t kCharacterViewElementCount = 7;
constexpr uint32_t kSourceSurfaceWord = 0x83985698;
constexpr uint32_t kTargetSurfaceWord = 0x8398569C;
constexpr uint32_t kPassVector = 0x83459AE0;
constexpr uint32_t kPassZeroFloat = 0x823E9434;
constexpr uint32_t kPassFirstLane = 0x821CE398;
constexpr uint32_t kPassSecondLane = 0x821CE4BC;
constexpr uint32_t kSceneRecord = 0x82E3C100;
constexpr uint32_t kRecordPoseHeld = 0x83957D4D;
constexpr uint32_t kRecordPose = 0x82E3C1A0;
constexpr uint32_t kRecordPoseCopy = 0x82E3C1E0;
constexpr uint32_t kDrawRecord = 0x825A6F18;
constexpr uint32_t kDeformationJobs = 0x8248F500;
constexpr uint32_t kPassElement = 16;
constexpr uint32_t kSetMatrixSlot = 32 / 4;
constexpr uint32_t kDrawElement = 0x825B4458;

uint32_t element_address(uint8_t* base, uint32_t object, uint32_t index) {
  return guest::at<LocationSceneObject>(base, object).props + sizeof(ScenePropObject) * index;
}

// An element at the identity (through its matrix slot), drawn in variant 2
// and left in `after`.
void draw_pass_element(PPCContext& ctx, uint8_t* base, uint32_t element, uint16_t after) {
  guest::Frame frame(ctx, base, 0x70);
  auto& e = guest::at<ScenePropObject>(base, element);
  e.draw_variant = 2;
  e.draw_word = 0;
  engine::pass_matrix(ctx, base, image_identity(base), 1);
  guest::set_stack_arg(base, frame.sp(), 10, uint64_t{0});
  guest::call_virtual(ctx, base, element, kSetMatrixSlot);
  ctx.r3 = element;
  ctx.r5 = 0;
  ctx.f1 = load_f32(base, kPassUnit);
  guest::call_indirect(ctx, base, kDrawElement);
  e.draw_variant = after;
  e.draw_word = 0;
}

// The seven character-view elements, in the character event only while the
// view is forced or the height lies below the threshold (ordered: equal or
// NaN draws nothing); they are left in variant 1.
void water_slide_character_elements(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (!water_slide_character_event(base)) return;
  if (load_u32(base, kCharacterViewForced) != 1 &&
      !(load_f32(base, kCharacterViewHeight) < load_f32(base, kCharacterViewThreshold))) {
    return;
  }
  for (uint32_t i = 0; i < kCharacterViewElementCount; ++i) {
    const uint32_t index = load_u32(base, kCharacterViewElements + 4 * i);
    draw_pass_element(ctx, base, element_address(base, object, index), 1);
  }
}

void water_slide_pass_vector(uint8_t* base) {
  const float zero = load_f32(base, kPassZeroFloat);
  engine::store_vec4(base, kPassVector,
                     {load_f32(base, kPassFirstLane), load_f32(base, kPassSecondLane), zero, zero});
}

constexpr ThreeStagePassRow kWaterSlideCharacterView{
    .effect = kThreeStageEffect,
    .block_float = kPassFirstLane,
    .prop_indices = 0,
    .prop_count = 0,
    .prop_matrix = false,
    .after_props = nullptr,
    .texture_word = kSourceSurfaceWord,
    .after_own_draws = water_slide_character_elements,
    .preset_at_start = true,
    .before_jobs = water_slide_pass_vector,
    .current_camera = true,
    .job_characters = 0,
};

// In the character event, the record's pose copied unless held and the
// record drawn in the given mode.
void water_slide_record_draw(PPCContext& ctx, uint8_t* base, uint32_t mode) {
  if (!water_slide_character_event(base)) return;
  if (guest::load_u8(base, kRecordPoseHeld) == 0) {
    guest::copy_guest(base, kRecordPoseCopy, kRecordPose, 64);
  }
  ctx.r3 = kSceneRecord;
  ctx.r4 = mode;
  guest::call_indirect(ctx, base, kDrawRecord);
}

// Element 16 (left idle), then the record in mode 2.
void water_slide_camera_draws(PPCContext& ctx, uint8_t* base, uint32_t object) {
  draw_pass_element(ctx, base, element_address(base, object, kPassElement), 0);
  water_slide_record_draw(ctx, base, 2);
}

// The pending deformation work submitted once, in mode 3.
void water_slide_deformation(PPCContext& ctx, uint8_t* base, uint32_t) {
  ctx.r3 = 0;
  ctx.r4 = 3;
  guest::call_indirect(ctx, base, kDeformationJobs);
}

constexpr CameraPassRow kWaterSlideCameraPass{
    .texture_word = kTargetSurfaceWord,
    .create_texture = false,
    .camera = PassCamera::SlotPreset,
    .slot = PassSlot::Current,
    .vector_x = kPassFirstLane,
    .props = {},
    .prop_count = 0,
    .view_mode_2_prop = 0,
    .extra_draw = water_slide_camera_draws,
    .deformation = water_slide_deformation,
    .restore_camera = false,
};

// ---- The second view ----

constexpr uint32_t kSecondView = 0x83DCBA50;
constexpr uint32_t kSecondViewReady = 0x83DCBB60;  // bit 0: the fixed fields are set
constexpr uint32_t kSecondViewParameters[] = {0x823EBB94, 0x8228BD68, 0x821E2778};
constexpr uint32_t kFocusViewParameters[] = {0x82E71D60, 0x821CE354, 0x821CE7D4};
constexpr uint32_t kViewWord52 = 52;
constexpr uint32_t kViewWord56 = 56;
constexpr uint32_t kFocusScene = 29;
constexpr uint32_t kFocusPoint = 0x833B53C0;
constexpr uint32_t kFocusOffset[] = {0x821CE848, kPassZeroFloat, 0x823EC8FC};
constexpr uint32_t kFocusDistance = 0x821CE424;

void store_three(uint8_t* base, uint32_t address, const uint32_t (&constants)[3]) {
  for (uint32_t k = 0; k < 3; ++k) {
    guest::store_f32(base, address + 4 * k, load_f32(base, constants[k]));
  }
}

// The view's fixed fields once, then its per-frame defaults.
void water_slide_second_view_fill(uint8_t* base, uint32_t view) {
  const uint32_t ready = load_u32(base, kSecondViewReady);
  if ((ready & 1) == 0) {
    guest::store_u32(base, kSecondViewReady, ready | 1);
    store_three(base, view + kViewExtra, kSecondViewParameters);
    guest::store_u32(base, view + kViewWord52, 0);
    guest::store_f32(base, view + kViewWord56, load_f32(base, kPassZero));
    guest::store_f32(base, view + kViewFar, load_f32(base, kPassUnit));
  }
  fill_default_view(base, view);
}

// While scripted scene 29 plays: the target at the focus point, the eye at
// a fixed distance along a fixed direction from it, and the view's
// parameters of that shot (kept afterwards).
bool water_slide_focus_view(PPCContext&, uint8_t* base, uint32_t view) {
  const auto& scene = guest::at<EventRecord>(base, kEventRecord);
  if (scene.active != 1 || scene.id != kFocusScene) return false;
  const engine::Vec4 target = engine::load_vec4(base, kFocusPoint);
  store_three(base, view + kViewExtra, kFocusViewParameters);
  const engine::Vec4 offset{load_f32(base, kFocusOffset[0]), load_f32(base, kFocusOffset[1]),
                            load_f32(base, kFocusOffset[2]), 0.0f};
  const engine::Vec4 eye = soft_body::add(
      target, soft_body::scale(soft_body::normalized(offset), load_f32(base, kFocusDistance)));
  for (uint32_t k = 0; k < 3; ++k) {
    guest::store_f32(base, view + kViewTarget + 4 * k, target[k]);
    guest::store_f32(base, view + kViewEye + 4 * k, eye[k]);
  }
  return true;
}

// The rider into the second view during the slide.
void water_slide_second_view_rider(PPCContext& ctx, uint8_t* base) {
  water_slide_record_draw(ctx, base, 3);
}

constexpr TargetPassRow kWaterSlideSecondView{.pass = kTargetPassRecord,
                                              .view = kSecondView,
                                              .fill_view = water_slide_second_view_fill,
                                              .extra_draw = water_slide_second_view_rider,
                                              .place_view = water_slide_focus_view};

// ---- The animated full-screen pass and the effect draw ----

constexpr ScreenPropCallbackRow kWaterSlideScreen{.frame_word = 0x83985694,
                                                  .frame_textures = 0x834BE200,
                                                  .texture_word = kSourceSurfaceWord,
                                                  .unit = 0x820BD90C,
                                                  .scale = 0x821CD694,
                                                  .prop_word = 0,
                                                  .prop = 47,
                                                  .closing_class = 0x823C03A4,
                                                  .append_failed = false};

constexpr EmitterDrawRow kWaterSlideEmitterDraw{
    .blend_word = 0, .display_blend = false, .draw_flag = 0};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Character-view pass: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825F61A8) { three_stage_pass(ctx, base, kWaterSlideCharacterView); }

// Scene-camera pass into the target surface: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825F6548) { camera_pass(ctx, base, kWaterSlideCameraPass); }

// Second view into the target pass: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825F6760) { target_pass(ctx, base, kWaterSlideSecondView); }

// Render-queue callback: r4 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825F5958) { screen_prop_callback(ctx, base, kWaterSlideScreen); }

// The live effect emitters' draw: no argument.
PPC_FUNC_IMPL(__imp__sub_825F6B50) { emitter_draw(ctx, base, kWaterSlideEmitterDraw); }
