// The water-slide location object: its start, sound start, per-frame update,
// animation step and empty method over the scene step engines, with the
// start's own steps (element transforms, ambient sounds, node bindings and the
// random phases of its two cyclers).
#include <array>

#include "core/engine/shader_state.h"
#include "scene/location_scenes/ambient_sounds.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/node_hierarchy.h"
#include "scene/location_scenes/render_hooks.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using namespace steps;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kWaterSlideElements = 0x82E3B7B0;
constexpr uint32_t kWaterSlideElementCount = 56;
constexpr uint32_t kWaterSlideKeyframes = 0x82E3C260;
constexpr uint32_t kWaterSlideManager = 0x82E3C2E0;
constexpr uint32_t kWaterSlideAnimationTable = 0x82E3C280;
constexpr uint32_t kWaterSlideManagerClock = 0x82E3C2FC;
constexpr uint32_t kWaterSlideManagerRunning = 0x82E3C310;
constexpr uint32_t kWaterSlideSceneClock = 0x82E3C330;
constexpr uint32_t kWaterSlideEffect = 0x83C73630;
constexpr uint32_t kWaterSlideSounds = 0x82B7F218;
constexpr uint32_t kWaterSlideBindings = 0x82B7F00C;
constexpr uint32_t kWaterSlideCyclers = 0x82B7F0E8;
constexpr uint32_t kWaterSlideViewMode = 0x82E2DDD8;
constexpr uint32_t kWaterSlideSoundManager = 0x83986698;
constexpr uint32_t kWaterSlideVolume = 0x82063DE0;
constexpr uint32_t kWaterSlideStartTime = 0x823E9434;

constexpr uint32_t kWaterSlideConstants = 0x83C72C80;
constexpr uint32_t kWaterSlideResourceList = 0x834BE200;
constexpr uint32_t kWaterSlideSelected = 0x83985694;
constexpr uint32_t kWaterSlideSource = 0x83985698;
constexpr uint32_t kWaterSlideTarget = 0x8398569C;
constexpr uint32_t kWaterSlideCamera = 0x82E3C100;
constexpr uint32_t kWaterSlideCameraElement = 55;
constexpr uint32_t kModelFromElement = 0x825A5530;
constexpr uint32_t kSetTransform = 0x825B3D90;
constexpr uint32_t kStartSound = 0x82667130;
constexpr uint32_t kVariantSwitch = 0x825ACF40;
constexpr uint32_t kBindNode = 0x825B3C30;
constexpr uint32_t kRandomWord = 0x8273FA10;

void call_with_r3(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

// Every element's transform becomes the identity (the matrix by value after
// r3, then the word 0), through the set-transform call.
void water_slide_place_elements(PPCContext& ctx, uint8_t* base, uint32_t) {
  guest::Frame frame(ctx, base, 0x70);
  for (uint32_t i = 0; i < kWaterSlideElementCount; ++i) {
    velra::game::engine::pass_matrix(ctx, base, kIdentityMatrix, 1);
    guest::set_stack_arg(base, frame.sp(), 10, uint64_t{0});
    call_with_r3(ctx, base, kSetTransform, kWaterSlideElements + 40 * i);
  }
}

// The three ambient sounds, in table order, unless the view mode is 3; the
// variant set then takes the view mode whatever it is.
void water_slide_sounds_and_variants(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (load_u32(base, kWaterSlideViewMode) != 3) {
    for (uint32_t k = 0; k < 3; ++k) {
      ctx.r4 = load_u32(base, kWaterSlideSounds + 4 * k);
      ctx.r6 = 1;
      ctx.r7 = guest::sign_extend(-1);
      ctx.f1 = guest::load_f32(base, kWaterSlideVolume);
      call_with_r3(ctx, base, kStartSound, load_u32(base, kWaterSlideSoundManager));
    }
  }
  ctx.r4 = load_u32(base, kWaterSlideViewMode);
  call_with_r3(ctx, base, kVariantSwitch, object + 48);
}

// Node c of block b of group a of the object's packed asset, or 0 when an
// index lies outside its table (all comparisons unsigned).
uint32_t water_slide_node(const uint8_t* base, uint32_t object, uint32_t a, uint32_t b,
                          uint32_t c) {
  const uint32_t header = load_u32(base, load_u32(base, load_u32(base, object + 40)));
  const uint32_t groups = header + load_u32(base, header + 36);
  const uint32_t group =
      a < load_u32(base, groups + 32) ? load_u32(base, load_u32(base, groups + 44) + 4 * a) : 0;
  const uint32_t block =
      b < load_u32(base, group + 20) ? load_u32(base, load_u32(base, group + 32) + 4 * b) : 0;
  const uint32_t nodes = load_u32(base, block + 28);
  if (nodes == 0 || c >= load_u32(base, block + 24)) return 0;
  return block + nodes + 64 * c;
}

// The three node bindings; a binding whose node is not there is skipped, as
// binding it would write through the record at address 48.
void water_slide_bind_nodes(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t record = kWaterSlideBindings + 20 * k;
    const uint32_t node = water_slide_node(base, object, load_u32(base, record),
                                           load_u32(base, record + 4), load_u32(base, record + 8));
    if (node == 0) continue;
    ctx.r4 = load_u32(base, record + 12);
    ctx.r5 = load_u32(base, record + 16);
    call_with_r3(ctx, base, kBindNode, node + 48);
  }
}

// Each cycler starts at a random entry: the next random word modulo its
// entry count; a cycler without entries starts at entry 0.
void water_slide_random_phases(PPCContext& ctx, uint8_t* base, uint32_t) {
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t cycler = kWaterSlideCyclers + 28 * k;
    guest::call_indirect(ctx, base, kRandomWord);
    const uint32_t entries = load_u32(base, cycler);
    store_u32(base, cycler + 20, entries != 0 ? r32(ctx.r3) % entries : 0);
  }
}

void water_slide_arm_keyframes(PPCContext&, uint8_t* base, uint32_t) {
  store_u32(base, kWaterSlideKeyframes + 16, 1);
}

constexpr ClockEntry kWaterSlideClockEntries[] = {
    {kWaterSlideManagerClock, kWaterSlideManagerRunning},
    {kWaterSlideSceneClock},
};
constexpr SceneClock kWaterSlideClock{kWaterSlideClockEntries, true, kWaterSlideEffect};

void water_slide_clocks(PPCContext& ctx, uint8_t* base, uint32_t) {
  scene_clock(ctx, base, kWaterSlideClock);
}

// The effect's shaders, after its 40 resources are resolved.
void water_slide_shaders(PPCContext& ctx, uint8_t* base) {
  const float size = guest::load_f32(base, 0x823BD028);
  ctx.f1 = size;
  ctx.f2 = size;
  ctx.f3 = guest::load_f32(base, 0x821CE398);
  ctx.f4 = guest::load_f32(base, 0x8228AD4C);
  ctx.f5 = guest::load_f32(base, 0x821CE7D4);
  call_with_r3(ctx, base, 0x826299E8, kWaterSlideEffect);
}

constexpr FrameTexturesRow kWaterSlideResources{
    .frame_word = kWaterSlideSelected,
    .frames = kWaterSlideResourceList,
    .entries = 0x82B7EEA0,
    .count = 40,
    .then = water_slide_shaders,
};

// ---- Effect render hook ----

// The effect's constant block (floats of the image and its phase word, two
// copied vectors and the target surface), the effect rendered from the
// selected resource, and render state 48 cleared.
void water_slide_render_effect(PPCContext& ctx, uint8_t* base) {
  const auto c = [base](uint32_t address) { return guest::load_f32(base, address); };
  const float zero = c(kWaterSlideStartTime);
  engine::store_vec4(base, kWaterSlideConstants,
                     {c(0x820BD90C), c(0x821CE4D0), c(0x821CB0C0), c(0x821CE47C)});
  engine::store_vec4(base, kWaterSlideConstants + 16, {c(0x821CE4BC), zero, c(0x839857D0), zero});
  engine::store_vec4(base, kWaterSlideConstants + 32, {c(0x8228A5C0), c(0x82064468), zero, zero});
  guest::copy_guest(base, kWaterSlideConstants + 48, 0x83C73620, 16);
  guest::copy_guest(base, kWaterSlideConstants + 64, 0x83C72B10, 16);
  store_u32(base, kWaterSlideConstants + 128, load_u32(base, kWaterSlideTarget));
  ctx.r4 = load_u32(base, kWaterSlideResourceList + 4 * load_u32(base, kWaterSlideSelected));
  ctx.r5 = load_u32(base, kWaterSlideSource);
  ctx.r6 = kWaterSlideConstants;
  ctx.r7 = 1;
  call_with_r3(ctx, base, 0x8262A0B0, kWaterSlideEffect);
  ctx.r4 = 0x30;
  ctx.r5 = 0;
  call_with_r3(ctx, base, 0x8273C920, 0x83DC4EE8);
}

// The effect's two 800 x 464 surfaces, in the slot's arena: the source the
// effect reads and the target its command names.
constexpr ScreenTextureRow kWaterSlideSourceSurface{kWaterSlideEffect, 0x834BDE2C,
                                                    kWaterSlideSource};
constexpr ScreenTextureRow kWaterSlideTargetSurface{0, 0x834BDDF8, kWaterSlideTarget};

constexpr RenderHookRow kWaterSlideEffectHook{water_slide_render_effect, kHookRender};

constexpr SceneStep kWaterSlideStart[] = {
    named(water_slide_place_elements),
    named(water_slide_sounds_and_variants),
    draw_state(),
    call_with(0x825A4320, kWaterSlideKeyframes),
    named(water_slide_bind_nodes),
    call(0x825F8170),  // the slot's effect emitters
    call(0x825F5E20),  // the effect resources
    named(water_slide_random_phases),
    call(0x825F5638),  // the camera
    call_with(0x825AFF68, kWaterSlideManager),
    clock_reset(kWaterSlideSceneClock, kWaterSlideStartTime),
};

// The shared pose records reach the three named records, the 29 placement
// records and the six entries of the animation table, which the animation
// manager then takes.
constexpr SceneStep kWaterSlideLinks[] = {
    named_records(0x82B7F184, 3, LinkValue::SharedRecords),
    placement_records(0x83C6D7E8, 29, LinkValue::SharedRecords),
    part_table(kWaterSlideAnimationTable),
    composite(kWaterSlideManager, kWaterSlideAnimationTable),
};

constexpr SceneStep kWaterSlideUpdate[] = {
    named(water_slide_arm_keyframes),
    call(0x825F8980),  // the two cyclers
    named(water_slide_clocks),
};

constexpr PhaseCall kWaterSlidePhases[] = {
    {2, 0x825A4550, kWaterSlideKeyframes},
    {3, 0x825B0050, kWaterSlideManager},
};

constexpr ThunkRow kWaterSlideSoundStart{0x825F8CF8};
constexpr ValueRow kWaterSlideNothing{ValueKind::kNothing};

// The location's three ambient sounds, started whenever the start asks.
constexpr AmbientSoundsRow kWaterSlideAmbience{.events = kWaterSlideSounds};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825F8CF8) { ambient_sounds(ctx, base, kWaterSlideAmbience); }

// Start: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825F48A8) { scene_steps(ctx, base, kWaterSlideStart); }

// Starts the location's sounds: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825F48A0) { thunk_method(ctx, base, kWaterSlideSoundStart); }

// Animation binding at set-up: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825F8AD8) { scene_steps(ctx, base, kWaterSlideLinks); }

// Per-frame update: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825F4B20) { scene_steps(ctx, base, kWaterSlideUpdate); }

// Animation step: r3 = the object, r4 = the phase.
PPC_FUNC_IMPL(__imp__sub_825F4F30) { phase_switch(ctx, base, kWaterSlidePhases); }

PPC_FUNC_IMPL(__imp__sub_825F4F58) { value_method(ctx, base, kWaterSlideNothing); }

// Effect resources: the selection back to 0, the 40 resources resolved from
// the shared set (all 0 without one), then the effect's shaders.
PPC_FUNC_IMPL(__imp__sub_825F5E20) { frame_textures(ctx, base, kWaterSlideResources); }

// Effect surfaces: r3 = the object; the effect takes the slot first.
PPC_FUNC_IMPL(__imp__sub_825F5C60) {
  const uint64_t object = ctx.r3;
  screen_texture(ctx, base, kWaterSlideSourceSurface);
  ctx.r3 = object;
  screen_texture(ctx, base, kWaterSlideTargetSurface);
}

// Effect render command: r3 = the command, r4 = the value passed along.
PPC_FUNC_IMPL(__imp__sub_825F5718) { render_hook(ctx, base, kWaterSlideEffectHook); }

// Camera set-up: the scene's camera record takes its model from element 55,
// the identity matrix by value from r6 (argument slot 3, the rest in the
// caller's argument area) and then the words 0, 0 and 1.
PPC_FUNC_IMPL(__imp__sub_825F5638) {
  const uint32_t object = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xA0);
  velra::game::engine::pass_matrix_in_slots(ctx, base, frame.sp(), kIdentityMatrix, 3);
  velra::game::engine::set_word_after_matrix(base, frame.sp(), 3, 11, 0);
  velra::game::engine::set_word_after_matrix(base, frame.sp(), 3, 12, 0);
  velra::game::engine::set_word_after_matrix(base, frame.sp(), 3, 13, 1);
  ctx.r3 = kWaterSlideCamera;
  ctx.r4 = load_u32(base, object + 4) + 40 * kWaterSlideCameraElement;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, kModelFromElement);
}
