// The race course scene: its set-up, start, shutdown, resource variants,
// keyframe player, frame messages and the damped spring of its camera.
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/location_setup.h"
#include "scene/location_scenes/offscreen_passes.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/variant_builder.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {

using guest::load_f32;
using guest::load_f64;
using guest::load_u32;
using guest::r32;
using guest::round_single;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kRaceSceneState = 0x82E37830;
constexpr uint32_t kKeyframePlayer = 0x82E3780C;
constexpr uint32_t kSceneryPrepared = 0x83985218;
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kAmbienceSounds = 0x82B802F4;  // five sound event ids
constexpr uint32_t kAmbienceSoundCount = 5;
constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kSpring = 0x8398A484;  // x, v, a, active
constexpr uint32_t kRest = 0x823E9434;

constexpr LocationSetupRow kRaceCourseSetup{
    {kGroundService,
     0,
     2533,
     4561,
     0x823EBDE8,
     {0x823EBDDC, 0x8228AD78, 0x823EBDE0, 0x823EBDE4, 0x821E2778},
     87,
     89},
    276};

constexpr VariantBuilderRow kRaceCourseVariants{0x82B80104, 0x839851B0, 4};

void call_r3(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

// The effect buffers, the keyframe player, the scenery's instance set and
// batches, the state words the first update tests, then the model instance.
void start_rest(PPCContext& ctx, uint8_t* base, uint32_t object) {
  call_r3(ctx, base, 0x8264C268, 0);
  call_r3(ctx, base, 0x8264C268, 1);
  call_r3(ctx, base, 0x825E0A10, object);
  struct InstanceStart {
    uint32_t target, record, prop;
  };
  constexpr InstanceStart kInstances[] = {
      {0x825ACE20, 0x82E38070, 22}, {0x825AC358, 0x82E38088, 33}, {0x825AC358, 0x82E38150, 32}};
  for (const InstanceStart& s : kInstances) {
    ctx.r4 = load_u32(base, object + 4) + 40 * s.prop;
    ctx.r5 = object;
    ctx.r6 = ctx.r7 = ctx.r8 = 0;
    call_r3(ctx, base, s.target, s.record);
  }
  store_u32(base, kRaceSceneState + 0x5C, load_u32(base, object + 36));
  store_u32(base, kSceneryPrepared, 0);
  store_u32(base, kRaceSceneState + 0x64, 0);
  call_r3(ctx, base, 0x825E03E0, object);
}

constexpr SceneStep kRaceCourseStart[] = {
    steps::reserve(0x04212810), steps::commit(0x0004B3D0), steps::load_props(0x82E36768, 98),
    steps::call(0x825DFF58),    steps::emitter_pool(1280), steps::named(start_rest),
};

// The model instance goes, then each ambience sound event is released.
void shutdown_rest(PPCContext& ctx, uint8_t* base, uint32_t object) {
  call_r3(ctx, base, 0x824AEF68, load_u32(base, object + 80));
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t ten = frame.local(0x50);
  store_u32(base, ten, 10);
  for (uint32_t i = 0; i < kAmbienceSoundCount; ++i) {
    ctx.r4 = 0;
    ctx.r5 = load_u32(base, kAmbienceSounds + 4 * i);
    ctx.r6 = guest::sign_extend(-2);
    ctx.r7 = guest::sign_extend(-1);
    ctx.r8 = guest::sign_extend(-2);
    ctx.r9 = ten;
    call_r3(ctx, base, 0x82667B00, load_u32(base, kSoundManager));
  }
}

constexpr SceneStep kRaceCourseShutdown[] = {
    steps::call(0x825C03E0),
    steps::named(shutdown_rest),
};

// ---- Keyframe player ----

constexpr uint32_t kSelector = 0x834D86B0;
constexpr uint32_t kClipValues = 0x82B802A4;  // ten value tables of five words
constexpr uint32_t kClipBlocks = 0x82B802CC;  // ten arrays of five 48-byte blocks
constexpr uint32_t kClipRecords = 0x83C5E040;
constexpr uint32_t kClipCount = 5;
constexpr uint32_t kChannelTable = 0x834BDA98;
constexpr uint32_t kChannelIndices = 0x82B80140;
constexpr uint32_t kChannelCount = 39;
constexpr uint32_t kActorsEnd = 0x83C55FC0;

// The clip variant of a selector: 0 and 1 swap, the even values 2 to 16 give
// 2 to 9, anything else the default variant 1.
uint32_t clip_variant(uint32_t selector) {
  if (selector == 0) return 1;
  if (selector == 1) return 0;
  if (selector % 2 == 0 && selector <= 16) return selector / 2 + 1;
  return 1;
}

void keyframe_player(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t v = clip_variant(load_u32(base, kSelector));
  const uint32_t values = load_u32(base, kClipValues + 4 * v);
  const uint32_t blocks = load_u32(base, kClipBlocks + 4 * v);
  for (uint32_t i = 0; i < kClipCount; ++i) {
    store_u32(base, kClipRecords + 12 * i + 4, load_u32(base, values + 4 * i));
    store_u32(base, kClipRecords + 12 * i + 8, blocks + 48 * i);
  }
  const uint32_t records = load_u32(base, kSharedObjectRecords);
  for (uint32_t j = 0; j < kChannelCount; ++j)
    store_u32(base, kChannelTable + 4 * j, records + 40 * load_u32(base, kChannelIndices + 4 * j));
  store_u32(base, kKeyframePlayer + 8, kChannelTable);
  store_u32(base, kKeyframePlayer + 12, kChannelCount);
  store_u32(base, kKeyframePlayer + 28, kActorsEnd);
  ctx.r4 = load_u32(base, object + 36);
  call_r3(ctx, base, 0x825A4210, kKeyframePlayer);
}

// ---- Frame messages ----

constexpr PhaseCall kRaceMessages[] = {
    {0, 0x825E21A8, kRaceSceneState},
    {4, 0x825A4550, kKeyframePlayer},
};
constexpr uint32_t kEmitterUpdateWanted = 0x834E7D84;
constexpr uint32_t kActiveEmitterUpdate = 0x82672C20;

// ---- Spring ----

void spring_step(uint8_t* base) {
  if (load_u32(base, kSpring + 12) == 0 || load_u32(base, kTimingPause) != 0) return;
  const float x = load_f32(base, kSpring);
  const float v = load_f32(base, kSpring + 4);
  const float dt = load_f32(base, kTimingStep);
  const float rest = load_f32(base, kRest);
  double s = v;
  if (v - load_f32(base, 0x823EBF88) < 0.0f) s = load_f64(base, 0x823EBF80);
  if (s - load_f32(base, 0x82E72078) >= 0.0) s = load_f64(base, 0x823EBF78);
  const float x1 = static_cast<float>(guest::fma(s, double{dt}, double{x}));
  store_f32(base, kSpring, x1);
  if ((x <= rest && rest <= x1) || (x1 <= rest && rest <= x)) s *= load_f32(base, 0x821CE820);
  const float a_old = load_f32(base, kSpring + 8);
  const float a = load_f32(base, 0x823EBF70) * x1;
  store_f32(base, kSpring + 8, a);
  const float v1 = static_cast<float>(guest::fma(double{a_old}, double{dt}, s));
  store_f32(base, kSpring + 4, v1);
  if (std::fabs(v1) < load_f32(base, 0x823EB33C) && std::fabs(a) < load_f32(base, 0x823EBF6C)) {
    store_f32(base, kSpring + 8, rest);
    store_f32(base, kSpring + 4, rest);
    store_f32(base, kSpring, rest);
    store_u32(base, kSpring + 12, 0);
  }
}

// ---- Per-frame update ----

constexpr uint32_t kRenderTarget = 0x83985224;
constexpr uint32_t kPublishedTarget = 0x8398664C;
constexpr uint32_t kWaterFrame = 0x8398521C;
constexpr uint32_t kEffectNodes = 0x839866F8;  // two words, node 4 of the model
constexpr uint32_t kClearedNodes = 0x83986768;
constexpr uint32_t kEffectNode = 4;
constexpr uint32_t kModelInstances = 0x83C0B740;
constexpr uint32_t kModelInstanceSize = 128;

// The variant set follows the view mode; the render target is made once.
void update_targets(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r4 = load_u32(base, kViewMode);
  call_r3(ctx, base, 0x825ACF40, object + 48);
  if (load_u32(base, kRenderTarget) == 0) {
    ctx.r4 = 464;
    ctx.r5 = ctx.r6 = ctx.r7 = 1;
    ctx.r8 = 0x28280144;
    ctx.r9 = 0;
    ctx.r10 = 3;
    call_r3(ctx, base, 0x826F6B80, 800);
    store_u32(base, kRenderTarget, r32(ctx.r3));
  }
  store_u32(base, kPublishedTarget, load_u32(base, kRenderTarget));
  store_u32(base, kWaterFrame, 0);
}

// Node 4 of the course's model for the effect system (0 without a model).
void update_nodes(PPCContext&, uint8_t* base, uint32_t object) {
  for (uint32_t i = 0; i < 2; ++i) {
    store_u32(base, kEffectNodes + 4 * i,
              model_resource(base, load_u32(base, object + 40), kEffectNode));
    store_u32(base, kClearedNodes + 4 * i, 0);
  }
}

void update_sounds(PPCContext& ctx, uint8_t* base, uint32_t) {
  for (uint32_t i = 0; i < kAmbienceSoundCount; ++i) {
    ctx.r4 = load_u32(base, kAmbienceSounds + 4 * i);
    ctx.r6 = 1;
    ctx.r7 = guest::sign_extend(-1);
    ctx.f1 = load_f32(base, 0x82063DE0);
    call_r3(ctx, base, 0x82667130, load_u32(base, kSoundManager));
  }
}

// The model instance is marked drawn when it has its data; the spring rests.
void update_instance(PPCContext&, uint8_t* base, uint32_t object) {
  const int32_t handle = static_cast<int32_t>(load_u32(base, object + 80));
  if (handle >= 0) {
    const uint32_t instance = kModelInstances + kModelInstanceSize * static_cast<uint32_t>(handle);
    if (load_u32(base, instance + 64) != 0) store_u32(base, instance + 104, 1);
  }
  const float rest = load_f32(base, kRest);
  for (uint32_t i = 0; i < 3; ++i) store_f32(base, kSpring + 4 * i, rest);
  store_u32(base, kSpring + 12, 0);
}

constexpr SceneStep kRaceCourseUpdate[] = {
    steps::identity_props(98),
    steps::named(update_targets),
    steps::draw_state(),
    steps::call(0x82650A78),
    steps::named(update_nodes),
    steps::call(0x825E3E00),
    steps::call_with(0x825A4320, kKeyframePlayer),
    steps::named(update_sounds),
    steps::call(0x825E2990),
    steps::call_with(0x825E1EF0, kRaceSceneState),
    steps::named(update_instance),
};

constexpr SceneStep kRaceCourseDrawState[] = {
    steps::draw_state(),
    steps::call_unless_paused(0x825E3FA0),
    steps::call(0x825E04C8),
};

// The effect parameters of the first pass: (A, the object's +76, K3, A).
void pass_parameters(PPCContext& ctx, uint8_t* base, uint32_t object) {
  const float zero = load_f32(base, kRest);
  const float lanes[] = {zero, load_f32(base, object + 76), load_f32(base, 0x82064320), zero};
  for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, lanes[i]);
  call_r3(ctx, base, 0x825AD558, object + 48);
}

constexpr ThreeStagePassRow kRaceCoursePass{.effect = kThreeStageEffect,
                                            .block_float = 0x83985220,
                                            .prop_indices = 0x82B81150,
                                            .prop_count = 4,
                                            .prop_matrix = true,
                                            .after_props = nullptr,
                                            .texture_word = kRenderTarget,
                                            .apply_camera = true,
                                            .after_own_draws = pass_parameters,
                                            .restore_and_flush = false};

constexpr EmitterDrawRow kRaceCourseEmitterDraw{0, false};
constexpr VariantStep kRaceCourseVariantStep{
    .a = 0x823EC134, .b = 0x823E9434, .target = 0x825AD290, .record = 48, .random_variant = true};

}  // namespace

}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Set-up: the course's ground and its 276 conditions.
PPC_FUNC_IMPL(__imp__sub_825DFDC0) { location_setup(ctx, base, kRaceCourseSetup); }
PPC_FUNC_IMPL(__imp__sub_825DFED8) { thunk_method(ctx, base, {0x825DFDC0}); }

// Start: work memory, the 98 props, the variants, the emitter pool, then the
// rest of the course's records.
PPC_FUNC_IMPL(__imp__sub_825DF3A8) { scene_steps(ctx, base, kRaceCourseStart); }
// Shutdown: the slot registry, the model instance and the ambience sounds.
PPC_FUNC_IMPL(__imp__sub_825DF5B0) { scene_steps(ctx, base, kRaceCourseShutdown); }
// The four resource variants of the course's model.
PPC_FUNC_IMPL(__imp__sub_825DFF58) { variant_builder(ctx, base, kRaceCourseVariants); }
// The keyframe player of the animated props: clips of the selector's
// variant, the 39 channels, then one instance-set update.
PPC_FUNC_IMPL(__imp__sub_825E0A10) { keyframe_player(ctx, base); }

// Frame messages: 0 the action step, 2 the active emitters when wanted, 4
// the keyframe player.
PPC_FUNC_IMPL(__imp__sub_825DFD50) {
  const uint32_t message = r32(ctx.r4);
  phase_switch(ctx, base, kRaceMessages);
  if (message == 2 && load_u32(base, kEmitterUpdateWanted) != 0)
    guest::call_indirect(ctx, base, kActiveEmitterUpdate);
}

// Forwarders of the class table.
PPC_FUNC_IMPL(__imp__sub_825DFD48) { thunk_method(ctx, base, {0x825E3908}); }
PPC_FUNC_IMPL(__imp__sub_825DFDB8) { thunk_method(ctx, base, {kActiveEmitterUpdate}); }

// One step of the camera's damped spring.
PPC_FUNC_IMPL(__imp__sub_825E02E0) { spring_step(base); }

// Per-frame update: props, variants, render target, draw state, effect
// nodes, water, keyframe player, ambience, scenery, the lazy actor start,
// the model instance and the spring's rest.
PPC_FUNC_IMPL(__imp__sub_825DF628) { scene_steps(ctx, base, kRaceCourseUpdate); }
// Draw state, the water step while running, then the camera.
PPC_FUNC_IMPL(__imp__sub_825DFA98) { scene_steps(ctx, base, kRaceCourseDrawState); }
// The emitter draw, then the race's render states are reset.
PPC_FUNC_IMPL(__imp__sub_825DFCE8) {
  emitter_draw(ctx, base, kRaceCourseEmitterDraw);
  guest::call_indirect(ctx, base, 0x8263CB78);
}
// The variant set's timed step restarts on a random one of its two variants.
PPC_FUNC_IMPL(__imp__sub_825DFEE0) { variant_step(ctx, base, kRaceCourseVariantStep); }

// The course's first off-screen pass: four props into the three-stage
// effect, the effect parameters after the object's own draws.
PPC_FUNC_IMPL(__imp__sub_825E3908) { three_stage_pass(ctx, base, kRaceCoursePass); }
