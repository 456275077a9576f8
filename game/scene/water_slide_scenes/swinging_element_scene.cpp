// PropSceneF: a prop scene of 59 elements with a texture flipbook, a variant
// set of its model's animated materials, a capture texture that a 40-frame
// screen animation is drawn into, an off-screen character view, a model
// instance and the oscillating and swinging elements of prop_scene_effects.
#include "scene/location_scenes/offscreen_passes.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/render_hooks.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/location_scenes/variant_builder.h"
#include "scene/water_slide_scenes/prop_scene_effects.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kPropSceneFElements = 0x82E47EA8;
constexpr uint32_t kPropSceneFElementCount = 59;
constexpr uint32_t kPropSceneFFlipbook = 0x82B7A988;
constexpr uint32_t kPropSceneFFrameWord = 0x8398580C;      // 0..39
constexpr uint32_t kPropSceneFFrameTextures = 0x834BE468;  // 40 texture addresses
constexpr uint32_t kPropSceneFCaptureHeader = 0x834BE434;
constexpr uint32_t kPropSceneFCaptureWord = 0x83985D10;
constexpr uint32_t kPropSceneFZero = 0x823E9434;

// The object's model instance (negative: none) and its frame parity.
constexpr uint32_t kInstanceHandle = 80;
constexpr uint32_t kFrameParity = 84;
constexpr uint32_t kModelInstances = 0x83C0B740;
constexpr uint32_t kModelInstanceSize = 128;
constexpr uint32_t kInstancePresent = 64;
constexpr uint32_t kInstanceRestart = 104;
constexpr uint32_t kInstanceStep = 0x824AF6F0;
constexpr uint32_t kInstanceStepsAtStart = 20;
constexpr uint32_t kInstanceUpdates[] = {0x824AF538, 0x824AF888};

constexpr uint32_t kVariantSwitch = 0x825ACF40;
constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kElementViewMask = 36;
constexpr uint32_t kElementSize = 40;
constexpr uint32_t kStartMaskedElements[] = {24, 23};
constexpr uint32_t kStartViewMask = 12;

void call_with_instance(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t target) {
  ctx.r3 = load_u32(base, object + kInstanceHandle);
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, target);
}

// The start's own work after the element transforms and the frame textures:
// the model instance restarted and stepped 20 times, a random flipbook
// frame, elements 24 and 23 seen in view modes 2 and 3 only, the moving
// elements back at their start, and the variant set on the view mode.
void prop_scene_f_start(PPCContext& ctx, uint8_t* base, uint32_t object) {
  const auto handle = static_cast<int32_t>(load_u32(base, object + kInstanceHandle));
  if (handle >= 0) {
    const uint32_t instance = kModelInstances + kModelInstanceSize * static_cast<uint32_t>(handle);
    if (load_u32(base, instance + kInstancePresent) != 0)
      store_u32(base, instance + kInstanceRestart, 1);
  }
  for (uint32_t i = 0; i < kInstanceStepsAtStart; ++i)
    call_with_instance(ctx, base, object, kInstanceStep);
  const RandomStartRow flipbook{kPropSceneFFlipbook, 1, nullptr};
  random_start(ctx, base, flipbook);
  for (uint32_t e : kStartMaskedElements)
    store_u32(base, load_u32(base, object + 4) + kElementSize * e + kElementViewMask,
              kStartViewMask);
  reset_prop_scene_f_motion(base);
  ctx.r3 = object + 48;
  ctx.r4 = load_u32(base, kViewMode);
  guest::call_indirect(ctx, base, kVariantSwitch);
}

// Every frame, paused or not: the model instance's two updates and the
// frame parity toggled.
void prop_scene_f_instance(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (uint32_t target : kInstanceUpdates) call_with_instance(ctx, base, object, target);
  store_u32(base, object + kFrameParity, load_u32(base, object + kFrameParity) ^ 1u);
}

constexpr SceneStep kPropSceneFLoad[] = {
    steps::reserve(0x01673010),
    steps::commit(0x00035790),
    steps::load_props(kPropSceneFElements, kPropSceneFElementCount),
    steps::call(0x826058B0),  // the capture texture
    steps::call(0x825DF198),  // the model instance
    steps::call(0x82605F88),  // the variant set
};
constexpr SceneStep kPropSceneFStart[] = {
    steps::identity_props(kPropSceneFElementCount),
    steps::call(0x82605990),  // the screen animation's frame textures
    steps::named(prop_scene_f_start),
};
constexpr SceneStep kPropSceneFUpdate[] = {
    steps::cycle_counter(kPropSceneFFrameWord, 40), steps::named(prop_scene_f_instance),
    steps::call(0x82605EB8),                // the flipbook
    steps::call_unless_paused(0x82605298),  // the oscillator
};

// View modes 0 and 2 take their own constants, 1 and 3 zero.
constexpr VariantStep kPropSceneFVariantStep{.a = 0x8228A06C,
                                             .b = kPropSceneFZero,
                                             .target = 0x825AD290,
                                             .record = 48,
                                             .mode2_alone = 0x823EBF34};

// Six rows of four materials, each with its textures A, B and C.
constexpr VariantBuilderRow kPropSceneFVariants{0x82B7A9A8, 0x83985D18, 24};
constexpr ValueRow kPropSceneFNothing{ValueKind::kNothing};
// The entry of the off-screen view draw, with the same registers.
constexpr ThunkRow kPropSceneFViewDrawEntry{0x82605C38};

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kSetRenderState = 0x8273C920;
struct RenderStateWord {
  uint32_t state;
  uint32_t word;
};
constexpr RenderStateWord kPropSceneFStates[] = {{0xCC, 0x83DC8C7C}, {0xD0, 0x82E71D68}};

void prop_scene_f_states(PPCContext& ctx, uint8_t* base) {
  for (const RenderStateWord& s : kPropSceneFStates) {
    ctx.r3 = kRenderContext;
    ctx.r4 = s.state;
    ctx.r5 = load_u32(base, s.word);
    guest::call_indirect(ctx, base, kSetRenderState);
  }
}
constexpr RenderHookRow kPropSceneFHook{prop_scene_f_states, kHookRender};

constexpr ScreenTextureRow kPropSceneFCapture{0, kPropSceneFCaptureHeader, kPropSceneFCaptureWord};
constexpr FrameTexturesRow kPropSceneFFrames{kPropSceneFFrameWord, kPropSceneFFrameTextures,
                                             0x82B7A850, 40, nullptr};
// The flipbook binds the current frame's texture every frame and advances
// every period.
constexpr TextureFrameAnimRow kPropSceneFFlipbookRow{
    .records = kPropSceneFFlipbook, .count = 1, .no_frames_show_first = true};

constexpr ScreenPropCallbackRow kPropSceneFScreen{.frame_word = kPropSceneFFrameWord,
                                                  .frame_textures = kPropSceneFFrameTextures,
                                                  .texture_word = kPropSceneFCaptureWord,
                                                  .unit = 0x820BD90C,
                                                  .scale = 0x82B81F88,
                                                  .prop_word = 0,
                                                  .prop = 57,
                                                  .closing_class = 0x823C03A4,
                                                  .append_failed = false};
constexpr QueueEntryRow kPropSceneFScreenEntry{
    .list = 6, .word = 0, .callback = 0x82605700, .then_draw_step = 0, .position = 0x839BC3F0};

// The character view: camera 6 in the timing mode, else the current slot;
// the slot's preset once, after the second stage; no camera restore, queue
// flush or second preset before the capture.
constexpr ThreeStagePassRow kPropSceneFViewPass{.effect = kThreeStageEffect,
                                                .block_float = 0x83985D14,
                                                .prop_indices = 0x82B7A900,
                                                .prop_count = 2,
                                                .prop_matrix = true,
                                                .after_props = nullptr,
                                                .texture_word = kPropSceneFCaptureWord,
                                                .restore_and_flush = false,
                                                .preset_before_capture = false};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Load: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82604610) { scene_steps(ctx, base, kPropSceneFLoad); }
// Start: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_826046E0) { scene_steps(ctx, base, kPropSceneFStart); }
// Frame update: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_826048B8) { scene_steps(ctx, base, kPropSceneFUpdate); }

// Variant step: r3 = the scene object; the view mode picks the rate of its
// variant set.
PPC_FUNC_IMPL(__imp__sub_82604A28) { variant_step(ctx, base, kPropSceneFVariantStep); }

// Variant builder: r3 = the scene object; every material shows variant A.
PPC_FUNC_IMPL(__imp__sub_82605F88) { variant_builder(ctx, base, kPropSceneFVariants); }

// An empty method of the class: returns at once.
PPC_FUNC_IMPL(__imp__sub_82605F80) { value_method(ctx, base, kPropSceneFNothing); }

// r3 = the scene object: the off-screen view draw.
PPC_FUNC_IMPL(__imp__sub_82604968) { thunk_method(ctx, base, kPropSceneFViewDrawEntry); }

// Render hook (slot 4): r3 = the hook, r4 = the render argument; states 204
// and 208 from their words, then the next hook (1 at the end of the chain).
PPC_FUNC_IMPL(__imp__sub_82604590) { render_hook(ctx, base, kPropSceneFHook); }

// The capture texture in the slot arena: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_826058B0) { screen_texture(ctx, base, kPropSceneFCapture); }
// The screen animation's 40 frame textures from the shared set.
PPC_FUNC_IMPL(__imp__sub_82605990) { frame_textures(ctx, base, kPropSceneFFrames); }
// The flipbook step: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82605EB8) { texture_frame_anim(ctx, base, kPropSceneFFlipbookRow); }

// Render-queue callback: r4 = the scene object; the screen animation drawn
// into the capture texture, then element 57 with it.
PPC_FUNC_IMPL(__imp__sub_82605700) { screen_prop_callback(ctx, base, kPropSceneFScreen); }
// Queues that callback with the camera block's vector: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82605B38) { queue_entry(ctx, base, kPropSceneFScreenEntry); }

// The off-screen view draw: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82605C38) { three_stage_pass(ctx, base, kPropSceneFViewPass); }
