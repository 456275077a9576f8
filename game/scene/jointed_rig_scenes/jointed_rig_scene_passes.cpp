// The jointed-rig scene's deferred pieces and off-screen passes: the four
// render-queue commands its draws queue and their callbacks, its draw
// callback, and the pass that draws a fixed prop list into one or two
// captured textures.
#include "scene/location_scenes/offscreen_passes.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/scene_methods.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;

namespace {

using guest::load_u32;
using guest::load_u8;

constexpr uint32_t kSceneActive = 0x82611FA0;
constexpr uint32_t kScreenCallback = 0x82614038;
constexpr uint32_t kReducedScreenCallback = 0x826141E8;
constexpr uint32_t kCompositeCallback = 0x826152B0;
constexpr uint32_t kLocalCompositeCallback = 0x82615300;
constexpr uint32_t kCaptureA = 0x83986098;
constexpr uint32_t kCaptureB = 0x8398609C;

constexpr ls::QueueEntryRow kScreenCommand{
    .list = 3, .word = 0, .callback = kScreenCallback, .then_draw_step = 0};
constexpr ls::QueueEntryRow kReducedScreenCommand{
    .list = 3, .word = 0, .callback = kReducedScreenCallback, .then_draw_step = 0};
constexpr ls::QueueEntryRow kCompositeCommand{.list = 5,
                                              .word = 0xFFFFFFFF,
                                              .callback = kCompositeCallback,
                                              .then_draw_step = 0,
                                              .gate = kSceneActive};
constexpr ls::QueueEntryRow kLocalCompositeCommand{.list = 5,
                                                   .word = 0xFFFFFFFF,
                                                   .callback = kCompositeCallback,
                                                   .then_draw_step = 0,
                                                   .local_callback = kLocalCompositeCallback,
                                                   .gate = kSceneActive};

constexpr ls::ScreenPropCallbackRow screen_row(uint32_t capture) {
  return {.frame_word = 0x83986094,
          .frame_textures = 0x834BF3F8,
          .texture_word = capture,
          .unit = 0x82B7858C,
          .scale = 0x821CD694,
          .prop_word = 0,
          .prop = 79,
          .closing_class = 0x823C03A4,
          .append_failed = false};
}
constexpr ls::ScreenPropCallbackRow kScreen = screen_row(kCaptureA);
constexpr ls::ScreenPropCallbackRow kReducedScreen = screen_row(kCaptureB);

constexpr uint32_t kTimedTrack = 0x82E4E140;
constexpr ls::CompositeCallbackRow kComposite{.location_presets = true,
                                              .composites = {kTimedTrack},
                                              .composite_count = 1,
                                              .location_presets_first = true};
constexpr ls::CompositeCallbackRow kLocalComposite{.location_presets = true,
                                                   .composites = {kTimedTrack},
                                                   .composite_count = 1,
                                                   .location_presets_first = true,
                                                   .composite_draw = 0x825B0B30};

constexpr ls::CallListRow kJointedRigDraw{.calls = {0x82617560, 0x826148C0, 0}};

// The off-screen passes.
constexpr uint32_t kPropCount = 154;
constexpr uint32_t kPassProps = 0x82B78640;  // 29 prop indices
constexpr uint32_t kPassPropCount = 29;
constexpr uint32_t kSideProps[] = {29, 30, 31};
constexpr uint32_t kTimingWord = 0x82E2DD24;
constexpr uint32_t kLocalCode = 0x82E2DDD0;
constexpr uint32_t kPassALocalCode = 15;
constexpr uint32_t kTrackSlots = 0x839BC490;
constexpr uint32_t kTrackSlot6Active = 6 * 4144 + 3620;
constexpr uint32_t kSideFlag = 0x833B8DE8;
constexpr uint32_t kGameMode = 0x833B851B;
constexpr uint32_t kSlotCameraPreset = 0x82546658;

// The list names props by index: one at or past the scene's 154 props is
// left out instead of reaching past the array; props 29 to 31 take part
// only while the side predicate holds.
bool skip_pass_prop(PPCContext& ctx, uint8_t* base, uint32_t index) {
  guest::call_indirect(ctx, base, 0x82613A40);
  const bool sides = guest::r32(ctx.r3) != 0;
  if (index >= kPropCount) return true;
  if (sides) return false;
  for (const uint32_t side : kSideProps) {
    if (index == side) return true;
  }
  return false;
}

bool pass_a_runs(const uint8_t* base) {
  return load_u32(base, kTimingWord) == 0 || load_u32(base, kLocalCode) == kPassALocalCode;
}

bool pass_b_runs(const uint8_t* base) {
  return load_u32(base, kTimingWord) != 0 &&
         load_u32(base, load_u32(base, kTrackSlots) + kTrackSlot6Active) != 0;
}

// Pass A: the current camera, the slot's camera preset already applied
// before the first stage, the capture straight after the props.
constexpr ls::ThreeStagePassRow kPassA{.effect = ls::kThreeStageEffect,
                                       .block_float = 0x82B78630,
                                       .prop_indices = kPassProps,
                                       .prop_count = kPassPropCount,
                                       .prop_matrix = true,
                                       .after_props = nullptr,
                                       .texture_word = kCaptureA,
                                       .restore_and_flush = false,
                                       .preset_at_start = true,
                                       .current_camera = true,
                                       .preset_before_capture = false,
                                       .skip_prop = skip_pass_prop};
// Pass B: track camera 6, the slot's camera preset again after the second
// stage.
constexpr ls::ThreeStagePassRow kPassB{.effect = ls::kThreeStageEffect,
                                       .block_float = 0x82B78630,
                                       .prop_indices = kPassProps,
                                       .prop_count = kPassPropCount,
                                       .prop_matrix = true,
                                       .after_props = nullptr,
                                       .texture_word = kCaptureB,
                                       .restore_and_flush = false,
                                       .runs = pass_b_runs,
                                       .fixed_camera = true,
                                       .camera = 6,
                                       .preset_before_capture = false,
                                       .skip_prop = skip_pass_prop};

}  // namespace

// Queues the screen pass command (list +48) for the full draw.
PPC_FUNC_IMPL(__imp__sub_82614710) { ls::queue_entry(ctx, base, kScreenCommand); }

// Queues the screen pass command (list +48) for the reduced draw.
PPC_FUNC_IMPL(__imp__sub_826147E8) { ls::queue_entry(ctx, base, kReducedScreenCommand); }

// Queues the composite command (list +80) while the scene is active.
PPC_FUNC_IMPL(__imp__sub_82615350) { ls::queue_entry(ctx, base, kCompositeCommand); }

// Queues the composite command (list +80) while the scene is active, its
// local form where the scene is the local location.
PPC_FUNC_IMPL(__imp__sub_82615438) { ls::queue_entry(ctx, base, kLocalCompositeCommand); }

// Render-queue callbacks (r4 = the scene object): the full-screen pass over
// the first or the second captured texture, then prop 79 at the identity.
PPC_FUNC_IMPL(__imp__sub_82614038) { ls::screen_prop_callback(ctx, base, kScreen); }
PPC_FUNC_IMPL(__imp__sub_826141E8) { ls::screen_prop_callback(ctx, base, kReducedScreen); }

// Render-queue callbacks (r4 = the scene object): the location presets and
// the slot's camera, then the timed track's composite in its two forms.
PPC_FUNC_IMPL(__imp__sub_826152B0) { ls::composite_callback(ctx, base, kComposite); }
PPC_FUNC_IMPL(__imp__sub_82615300) { ls::composite_callback(ctx, base, kLocalComposite); }

// Draw callback (r3 = the scene object): the main scene draw, then the
// off-screen passes.
PPC_FUNC_IMPL(__imp__sub_82612B98) { ls::call_list_method(ctx, base, kJointedRigDraw); }

// Off-screen passes (r3 = the scene object): the slot's camera preset, then
// pass A into the first captured texture unless the timing word is set away
// from location 15, then pass B into the second while the timing word is set
// and track slot 6 is active.
PPC_FUNC_IMPL(__imp__sub_826148C0) {
  const uint32_t object = guest::r32(ctx.r3);
  if (pass_a_runs(base)) {
    ls::three_stage_pass(ctx, base, kPassA);
  } else {
    ctx.r3 = ls::kSceneViewRecord;
    ctx.r4 = load_u32(base, object + 36);
    guest::call_indirect(ctx, base, kSlotCameraPreset);
  }
  ctx.r3 = object;
  ls::three_stage_pass(ctx, base, kPassB);
}

// 1 while props 29 to 31 take part in the off-screen passes: view mode 1
// with the side flag set, or with a game mode other than 0, 1 and 4.
PPC_FUNC_IMPL(__imp__sub_82613A40) {
  ctx.r3 = 0;
  if (load_u32(base, ls::kViewModeWord) != 1) return;
  if (load_u8(base, kSideFlag) != 0) {
    ctx.r3 = 1;
    return;
  }
  const int8_t mode = static_cast<int8_t>(load_u8(base, kGameMode));
  ctx.r3 = mode == 0 || mode == 1 || mode == 4 ? 0 : 1;
}
