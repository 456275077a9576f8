// The off-screen passes of the 141-element line-object scene and its queued
// composite: two three-stage captures of 17 elements (pass A under the current
// camera slot, pass B under track camera 6), the submission that picks the
// pass-B texture for the composite, and the composite callback that draws two
// elements, the full-screen pass over the chosen texture and a third element.
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/offscreen_passes.h"
#include "scene/location_scenes/queue_commands.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kLineObjectElementCount = 141;
constexpr uint32_t kLineObjectPassElements = 0x82B773F8;  // 17 element indices
constexpr uint32_t kLineObjectPassElementCount = 17;
constexpr uint32_t kLineObjectPassFloat = 0x83986254;
constexpr uint32_t kLineObjectTextureA = 0x83986248;
constexpr uint32_t kLineObjectTextureB = 0x8398624C;
constexpr uint32_t kLineObjectCompositeTexture = 0x83986250;
constexpr uint32_t kLineObjectAnimated = 0x82E52C3C;
constexpr uint32_t kLineObjectQueueDraw = 0x82622D18;  // r3 = the scene, r4 = 1
constexpr uint32_t kLineObjectSceneActive = 0x82611FA0;
constexpr uint32_t kAnimatedDrawStep = 0x825AE108;
constexpr uint32_t kPassALocationCode = 17;  // pass A also runs in the mode for this location
constexpr uint32_t kTrackCameraSlots = 0x839BC490;
constexpr uint32_t kTrackCameraSixWord = 28484;  // slot 6's word that enables pass B
constexpr uint32_t kQuietEventId = 6;

bool line_object_pass_a_runs(const uint8_t* base) {
  return load_u32(base, kTimingModeFlag) == 0 || load_u32(base, 0x82E2DDD0) == kPassALocationCode;
}

bool line_object_pass_b_runs(const uint8_t* base) {
  return load_u32(base, kTimingModeFlag) != 0 &&
         load_u32(base, load_u32(base, kTrackCameraSlots) + kTrackCameraSixWord) != 0;
}

// The element list is trusted by the game; an index past the scene's
// elements would draw memory that is no element, so it is left out.
bool line_object_beyond_elements(PPCContext&, uint8_t*, uint32_t index) {
  return index >= kLineObjectElementCount;
}

// Pass A's animated object and its queued draw, unless a scene sequence, the
// scene-active predicate or a running event 6 stands in the way.
void line_object_animated_draw(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  guest::call_indirect(ctx, base, kLineObjectSceneActive);
  if (guest::r32(ctx.r3) != 0) return;
  if (guest::at<EventRecord>(base, kEventRecord).active == 1) return;
  if (load_u32(base, kEventActiveWord) != 0 && load_u32(base, kRunningEventId) == kQuietEventId) {
    return;
  }
  store_u32(base, kPassDrawFlags, load_u32(base, kPassDrawFlags) | kPassDrawFlagBits);
  ctx.r3 = kLineObjectAnimated;
  guest::call_indirect(ctx, base, kAnimatedDrawStep);
  store_u32(base, kPassDrawFlags, load_u32(base, kPassDrawFlags) & ~kPassDrawFlagBits);
  ctx.r3 = scene;
  ctx.r4 = 1;
  guest::call_indirect(ctx, base, kLineObjectQueueDraw);
}

constexpr ThreeStagePassRow kLineObjectPassA{.effect = kThreeStageEffect,
                                             .block_float = kLineObjectPassFloat,
                                             .prop_indices = kLineObjectPassElements,
                                             .prop_count = kLineObjectPassElementCount,
                                             .prop_matrix = true,
                                             .after_props = nullptr,
                                             .texture_word = kLineObjectTextureA,
                                             .props_after_variant = 0,
                                             .object_draws = line_object_animated_draw,
                                             .runs = line_object_pass_a_runs,
                                             .restore_and_jobs = false,
                                             .preset_before_capture = false,
                                             .skip_prop = line_object_beyond_elements,
                                             .slot_camera = true,
                                             .preset_after_second = false,
                                             .ignore_second_result = true};

constexpr ThreeStagePassRow kLineObjectPassB{.effect = kThreeStageEffect,
                                             .block_float = kLineObjectPassFloat,
                                             .prop_indices = kLineObjectPassElements,
                                             .prop_count = kLineObjectPassElementCount,
                                             .prop_matrix = true,
                                             .after_props = nullptr,
                                             .texture_word = kLineObjectTextureB,
                                             .restore_and_flush = false,
                                             .props_after_variant = 0,
                                             .runs = line_object_pass_b_runs,
                                             .fixed_camera = true,
                                             .camera = 6,
                                             .preset_before_capture = false,
                                             .skip_prop = line_object_beyond_elements,
                                             .ignore_second_result = true};

constexpr QueueEntryRow kLineObjectCompositeEntry{.list = 3,
                                                  .word = 0,
                                                  .callback = 0x826213B0,
                                                  .then_draw_step = 0,
                                                  .copy_from = kLineObjectTextureB,
                                                  .copy_to = kLineObjectCompositeTexture};

constexpr ScreenPropCallbackRow kLineObjectComposite{.frame_word = 0x83986244,
                                                     .frame_textures = 0x834BF640,
                                                     .texture_word = kLineObjectCompositeTexture,
                                                     .unit = 0x820BD90C,
                                                     .scale = 0x821CD694,
                                                     .prop_word = 0,
                                                     .prop = 85,
                                                     .closing_class = 0x823C03A4,
                                                     .append_failed = false,
                                                     .plain_prop = 96,
                                                     .second_plain_prop = 22};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Off-screen passes of the line-object scene (r3 = the scene): the slot's
// camera preset, then pass A into texture 0x83986248 and pass B into texture
// 0x8398624C, each when its conditions hold. Every drawn element is left at
// draw kind 0 and word 0.
PPC_FUNC_IMPL(__imp__sub_82621C18) {
  const uint32_t scene = guest::r32(ctx.r3);
  ctx.r3 = kSceneViewRecord;
  ctx.r4 = guest::at<LocationSceneObject>(base, scene).slot;
  guest::call_indirect(ctx, base, 0x82546658);
  ctx.r3 = scene;
  three_stage_pass(ctx, base, kLineObjectPassA);
  ctx.r3 = scene;
  three_stage_pass(ctx, base, kLineObjectPassB);
}

// Queues the composite callback for the scene (r3) in the list at queue +48, the pass-B
// texture chosen for it first, queued or not.
PPC_FUNC_IMPL(__imp__sub_82621B30) { queue_entry(ctx, base, kLineObjectCompositeEntry); }

// Render-queue callback (r4 = the scene): elements 96 and 22, the full-screen
// pass over the chosen texture, then element 85 with its setup node.
PPC_FUNC_IMPL(__imp__sub_826213B0) { screen_prop_callback(ctx, base, kLineObjectComposite); }
