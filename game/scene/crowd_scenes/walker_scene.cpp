// WalkerScene: its enter method (arena, items, texture swaps, props,
// emitters, capture textures and scripted-scene instances), its set-up
// (item transforms, element record, texture tables, effect slots, chain and
// crowd), its per-frame update and staged pass, its animation methods, and
// the module's static record.
#include "scene/crowd_scenes/walker_scene.h"

#include <array>

#include "core/engine/shader_state.h"
#include "scene/location_scenes/emitter_records.h"
#include "scene/location_scenes/entry_set.h"
#include "scene/location_scenes/model_slots.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/location_scenes/variant_builder.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;
namespace wk = velra::game::location_scenes::walker;
namespace engine = velra::game::engine;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kGlobalObject = 0x82E2DA60;
constexpr uint32_t kHolder = 0x83C7CBC0;
constexpr uint32_t kElementRecord = 0x82E4B8F0;
constexpr uint32_t kSceneClock = 0x82E4B9EC;
constexpr uint32_t kPropGroup = 0x82E4BB00;
constexpr uint32_t kModel87 = 0x82E4BB80;
constexpr uint32_t kModel104 = 0x82E4BCD0;
constexpr uint32_t kInstance43 = 0x82E4BE20;
constexpr uint32_t kInstance59 = 0x82E4BF70;
constexpr uint32_t kInstance112 = 0x82E4C0C0;
constexpr uint32_t kFlipbooks = 0x82B79658;
constexpr uint32_t kFrameTextureWord = 0x83985F1C;
constexpr uint32_t kFlagByte = 0x8342CA28;
constexpr uint32_t kFlagSample = 0x834BE7D4;
constexpr uint32_t kModelPose = 0x825A57F8;
constexpr uint32_t kCaptureHolders = 0x83985F20;

void call_on(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, routine);
}

bool paused(const uint8_t* base) { return load_u32(base, wk::kPauseWord) != 0; }

// The crowd runs outside the mode-1 screens and while the timing word is 0.
bool crowd_runs(const uint8_t* base) {
  return guest::load_u8(base, wk::kModeByte) != 1 && load_u32(base, wk::kTimingWord20) == 0;
}

uint32_t walker_at(const uint8_t* base, uint32_t i) {
  return load_u32(base, wk::kCrowd + wk::kCrowdWalkers) + wk::kWalkerSize * i;
}

// ---- Enter ----

// Two blocks for the emitter system behind the ones before: the first's
// start (the cursor before it is taken) and the second's.
void emitter_blocks(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  const uint32_t first = load_u32(base, scene + 16);
  ctx.r4 = wk::kBoneBlockSize;
  guest::call_virtual(ctx, base, scene, 1);
  const uint32_t second = load_u32(base, scene + 16);
  store_u32(base, wk::kBoneBlocks, first);
  ctx.r4 = 1472;
  guest::call_virtual(ctx, base, scene, 1);
  store_u32(base, 0x83986088, second);
}

void crowd_anew(PPCContext&, uint8_t* base, uint32_t) {
  store_u32(base, wk::kCrowd + wk::kCrowdBuilt, 0);
}

constexpr std::array kEnterSteps{
    ls::steps::reserve(0x02553810),
    ls::steps::commit(0x0002A360),
    ls::steps::load_props(wk::kItems, wk::kItemCount),
    ls::steps::call(0x8260F6D0),
    ls::steps::call_with(0x825B97C0, kHolder),
    ls::steps::call(0x8260F9B0),
    ls::steps::emitter_pool(512),
    ls::steps::named_records(0x82B79700, 3, ls::LinkValue::SharedRecords),
    ls::steps::placement_records(0x83C811B0 + 88, 17, ls::LinkValue::PropTable),
    ls::steps::animated_object(0x82E4B9D0, 0x82B7973C, 0x82B79698),
    ls::steps::call(0x8260E390),
    ls::steps::call(0x826102B0),
    ls::steps::call(0x82610380),
    ls::steps::call(0x82610450),
    ls::steps::named(emitter_blocks),
    ls::steps::named(crowd_anew),
};

constexpr ls::VariantBuilderRow kTextureSwaps{
    .index_table = 0x82B79748, .variant_table = 0x83985F30, .entries = 19};

constexpr ls::ScreenTextureRow kFirstCapture{
    .effect = 0, .header = 0x834BE6B4, .holder = kCaptureHolders};
constexpr ls::ScreenTextureRow kSecondCapture{
    .effect = 0, .header = 0x834BE744, .holder = kCaptureHolders + 4};

constexpr ls::ModelObjectRow kInstance43Slot[] = {{.object = kInstance43,
                                                   .initialiser = ls::kModelById,
                                                   .source = 782,
                                                   .r5 = 0,
                                                   .matrix = 0,
                                                   .words = {}}};
constexpr ls::ModelObjectRow kInstance59Slot[] = {{.object = kInstance59,
                                                   .initialiser = ls::kModelById,
                                                   .source = 780,
                                                   .r5 = 0,
                                                   .matrix = 0,
                                                   .words = {}}};
constexpr ls::ModelObjectRow kInstance112Slot[] = {{.object = kInstance112,
                                                    .initialiser = ls::kModelById,
                                                    .source = 786,
                                                    .r5 = 0,
                                                    .matrix = 0,
                                                    .words = {}}};

// ---- Set-up ----

// Every item at the identity transform (the transform set-up called on the
// item directly).
void item_transforms(PPCContext& ctx, uint8_t* base, uint32_t) {
  guest::Frame frame(ctx, base, 0x70);
  const engine::Mat4 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  for (uint32_t i = 0; i < wk::kItemCount; ++i) {
    engine::pass_matrix(ctx, base, identity, 1);
    guest::set_stack_arg(base, frame.sp(), 10, uint32_t{0});
    call_on(ctx, base, 0x825B3D90, wk::kItems + wk::kItemSize * i);
  }
}

void swaps_for_view(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  ctx.r4 = load_u32(base, wk::kViewMode);
  call_on(ctx, base, 0x825ACF40, scene + 48);
}

void holder_start(PPCContext& ctx, uint8_t* base, uint32_t) {
  store_u32(base, kHolder + 12, 0);
  ctx.r4 = 0;
  guest::call_virtual(ctx, base, kHolder + 16, 2);
  call_on(ctx, base, 0x825B94B8, kHolder);
  call_on(ctx, base, 0x825B9330, kHolder);
}

void global_items(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  ctx.r4 = 84;
  ctx.r5 = 85;
  ctx.r6 = load_u32(base, scene + 4);
  ctx.r7 = load_u32(base, scene + 36);
  guest::call_virtual(ctx, base, kGlobalObject, 1);
}

constexpr ls::RandomStartRow kFlipbookStarts{
    .records = kFlipbooks, .count = 2, .chain = nullptr, .no_frames_start_first = true};

void flipbook_starts(PPCContext& ctx, uint8_t* base, uint32_t) {
  ls::random_start(ctx, base, kFlipbookStarts);
}

// Path 0 starts from point 17 toward 25 in scripted scene 43, else from 6
// toward 0.
void first_path_start(PPCContext&, uint8_t* base, uint32_t) {
  const uint32_t path = load_u32(base, wk::kCrowd + wk::kCrowdPaths);
  const bool s43 = wk::scripted_scene(base, 43);
  store_u32(base, path + 16, s43 ? 17 : 6);
  store_u32(base, path + 20, s43 ? 25 : 0);
}

constexpr std::array kSetupSteps{
    ls::steps::named(item_transforms),
    ls::steps::named(swaps_for_view),
    ls::steps::call(0x8260DC20),
    ls::steps::draw_state(),
    ls::steps::named(holder_start),
    ls::steps::call(0x8260FB30),
    ls::steps::named(global_items),
    ls::steps::named(flipbook_starts),
    ls::steps::call(0x8260EF68),
    ls::steps::clock_reset(kSceneClock, wk::kZero),
    ls::steps::call(0x8260E538),
    ls::steps::named(first_path_start),
    ls::steps::call_with(0x82611B50, wk::kCrowd),
};

constexpr ls::EntrySetRow kElements{.record = kElementRecord,
                                    .elements = 0x82E4B760,
                                    .element_count = 2,
                                    .section_word = 12,
                                    .start_float = wk::kUnit,
                                    .third_float = 0x8228BBA8,
                                    .settings = 0x82E4B8C0,
                                    .setting_count = 5};

void view_mode_float(PPCContext&, uint8_t* base) {
  guest::copy_guest(base, 0x82B7922C, 0x821D7C6C + 4 * load_u32(base, wk::kViewMode), 4);
}

constexpr ls::FrameTexturesRow kFrameTextures{.frame_word = kFrameTextureWord,
                                              .frames = 0x834BF0B0,
                                              .entries = 0x82B79230,
                                              .count = 40,
                                              .then = view_mode_float};

// ---- Per frame ----

// The flag byte's two bits sampled in scripted scenes 87 and 104 (each
// state: 2 x changed + current), the chain's model work and the playing
// scene's model.
void scripted_models(PPCContext& ctx, uint8_t* base, uint32_t) {
  if (!wk::scripted_scene(base, 87) && !wk::scripted_scene(base, 104)) return;
  const uint32_t b = guest::load_u8(base, kFlagByte);
  const uint32_t old = load_u32(base, kFlagSample);
  store_u32(base, kFlagSample, b);
  store_u32(base, kFlagSample + 4, 2 * ((old ^ b) & 1) + (b & 1));
  store_u32(base, kFlagSample + 8, ((old ^ b) & 2) + ((b >> 1) & 1));
  call_on(ctx, base, 0x825B2F08, kPropGroup);
  if (wk::scripted_scene(base, 87)) call_on(ctx, base, kModelPose, kModel87);
  if (wk::scripted_scene(base, 104)) call_on(ctx, base, kModelPose, kModel104);
}

void global_frame(PPCContext& ctx, uint8_t* base, uint32_t) {
  guest::call_virtual(ctx, base, kGlobalObject, 6);
}

void scene_clock_step(PPCContext&, uint8_t* base, uint32_t) {
  if (!paused(base)) {
    store_f32(base, kSceneClock, load_f32(base, kSceneClock) + load_f32(base, wk::kFrameStep));
  }
}

// The crowd set up when it is not yet, every walker's write buffer apart
// from its shown one, and the reference positions.
void crowd_upkeep(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  if (!crowd_runs(base)) return;
  if (load_u32(base, wk::kCrowd + wk::kCrowdBuilt) == 0) {
    ctx.r4 = scene;
    call_on(ctx, base, 0x82611B50, wk::kCrowd);
  }
  for (uint32_t i = 0; i < load_u32(base, wk::kCrowd + wk::kCrowdWalkerCount); ++i) {
    const uint32_t w = walker_at(base, i);
    if (load_u32(base, w + wk::kShownBuffer) == load_u32(base, w + wk::kWriteBuffer)) {
      store_u32(base, w + wk::kShownBuffer, 0);
      store_u32(base, w + wk::kWriteBuffer, 1);
    }
  }
  call_on(ctx, base, 0x82611A50, wk::kCrowd);
}

constexpr std::array kFrameSteps{
    ls::steps::named(scripted_models),
    ls::steps::named(global_frame),
    ls::steps::named(scene_clock_step),
    ls::steps::named(crowd_upkeep),
};

// ---- Animation methods ----

// The scripted-scene instances while their scene plays.
void scripted_instances(PPCContext& ctx, uint8_t* base, uint32_t) {
  if (wk::scripted_scene(base, 43)) call_on(ctx, base, kModelPose, kInstance43);
  if (wk::scripted_scene(base, 59)) call_on(ctx, base, kModelPose, kInstance59);
  if (wk::scripted_scene(base, 112)) call_on(ctx, base, kModelPose, kInstance112);
}

constexpr std::array kAnimationSteps{
    ls::steps::draw_state(),
    ls::steps::call(0x8260EE48),
    ls::steps::cycle_counter(kFrameTextureWord, 40),
    ls::steps::named(scripted_instances),
};

constexpr ls::TextureFrameAnimRow kFlipbookRow{
    .records = kFlipbooks, .count = 2, .bind_on_advance_only = true, .no_frames_show_first = true};

constexpr ls::VariantStep kSwapPhase{
    .a = 0x823EBF38, .b = 0x823EBF30, .target = 0x825AD290, .record = 48};

constexpr uint16_t kScene219[] = {219};
constexpr ls::EventTestRow kScene219Test{.ids = kScene219, .count = 1};

// The effect textures of the location (positions 40 to 48 and 76 to 84
// left, no view words), then the four effect records of the scene marked 2.
constexpr ls::EmitterResourcesRow kEffectTextures{.resources = ls::kSharedEffectTextures.data(),
                                                  .count = 16};
constexpr std::array<uint32_t, 4> kEffectRecords{0x834BD170, 0x834BD220, 0x834BD2D0, 0x834BD380};

void effect_textures(PPCContext& ctx, uint8_t* base) {
  ls::bind_emitter_resources(ctx, base, kEffectTextures);
  for (const uint32_t record : kEffectRecords) store_u32(base, record, 2);
}

}  // namespace

// Enter method.
PPC_FUNC_IMPL(__imp__sub_8260CB90) { ls::scene_steps(ctx, base, kEnterSteps); }
// Texture-swap table: 19 records from the scene's own data, bound in state 0.
PPC_FUNC_IMPL(__imp__sub_8260F6D0) { ls::variant_builder(ctx, base, kTextureSwaps); }
// The two 800 x 464 capture textures.
PPC_FUNC_IMPL(__imp__sub_8260E390) {
  const uint32_t scene = r32(ctx.r3);
  store_u32(base, kCaptureHolders + 4, kSecondCapture.header);
  ls::screen_texture(ctx, base, kFirstCapture);
  ctx.r3 = scene;
  ls::screen_texture(ctx, base, kSecondCapture);
}
// The scripted-scene instances of scenes 43, 59 and 112.
PPC_FUNC_IMPL(__imp__sub_826102B0) { ls::model_objects(ctx, base, kInstance43Slot); }
PPC_FUNC_IMPL(__imp__sub_82610380) { ls::model_objects(ctx, base, kInstance59Slot); }
PPC_FUNC_IMPL(__imp__sub_82610450) { ls::model_objects(ctx, base, kInstance112Slot); }

// Set-up method.
PPC_FUNC_IMPL(__imp__sub_8260CDF8) { ls::scene_steps(ctx, base, kSetupSteps); }
// Element record and item settings.
PPC_FUNC_IMPL(__imp__sub_8260DC20) { ls::entry_set(ctx, base, kElements); }
// The 40 frame textures of the full-screen pass and its view-mode float.
PPC_FUNC_IMPL(__imp__sub_8260E538) { ls::frame_textures(ctx, base, kFrameTextures); }
// The emitter system started for the scene's slot, its textures bound and
// the four effect records set to 2.
PPC_FUNC_IMPL(__imp__sub_8260EF68) { effect_textures(ctx, base); }

// Per-frame update.
PPC_FUNC_IMPL(__imp__sub_8260D018) { ls::scene_steps(ctx, base, kFrameSteps); }

// Staged pass (r4 = stage 1 to 4): the crowd, the chain, the element record
// (in event 0) and the holder, the effects.
PPC_FUNC_IMPL(__imp__sub_8260D590) {
  const uint32_t scene = r32(ctx.r3);
  switch (r32(ctx.r4)) {
    case 1: {
      const uint32_t count = load_u32(base, wk::kCrowd + wk::kCrowdWalkerCount);
      if (!crowd_runs(base) || count == 0) return;
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t model = load_u32(base, load_u32(base, wk::kCrowd + wk::kCrowdModel));
        ctx.r3 = walker_at(base, i);
        ctx.r4 = 1;
        ctx.r5 = load_u32(base, model + 20);
        ctx.r6 = wk::kCrowd;
        ctx.r7 = 2;
        guest::call_indirect(ctx, base, 0x82611830);
      }
      return;
    }
    case 2: call_on(ctx, base, 0x8260FFA0, scene); return;
    case 3:
      if (load_u32(base, wk::kEventActive) != 0 && load_u32(base, wk::kEventId) == 0) {
        guest::call_virtual(ctx, base, kElementRecord, 1);
        if (load_u32(base, kElementRecord + 144) != 0)
          call_on(ctx, base, 0x825AB130, kElementRecord);
      }
      call_on(ctx, base, 0x825B9830, kHolder);
      return;
    case 4:
      guest::call_virtual(ctx, base, kGlobalObject, 3);
      guest::call_indirect(ctx, base, 0x82672C20);
      return;
    default: return;
  }
}

// Between draws: the draw state, the flipbooks, the texture cycle and the
// scripted-scene instances.
PPC_FUNC_IMPL(__imp__sub_8260D1E0) { ls::scene_steps(ctx, base, kAnimationSteps); }
// The two texture flipbooks.
PPC_FUNC_IMPL(__imp__sub_8260EE48) { ls::texture_frame_anim(ctx, base, kFlipbookRow); }
// The texture-swap set's phase step at the view mode's rate.
PPC_FUNC_IMPL(__imp__sub_8260D6E8) { ls::variant_step(ctx, base, kSwapPhase); }
// 1 while scripted scene 219 plays.
PPC_FUNC_IMPL(__imp__sub_8260D7A8) { ls::event_test(ctx, base, kScene219Test); }

// The prop group with its 141 fade vectors, and the models of scenes 87 and
// 104 placed from items 109 and 110.
PPC_FUNC_IMPL(__imp__sub_8260F9B0) {
  const uint32_t scene = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xA0);
  const float s = load_f32(base, 0x821CE4BC), c = load_f32(base, wk::kZero);
  store_f32(base, load_u32(base, kPropGroup + 48), s);
  for (uint32_t i = 0; i < 141; ++i) {
    engine::store_vec4(base, 0x834BE7E0 + 16 * i, {static_cast<float>(i) * s, c, c, c});
  }
  ctx.r4 = 108;
  ctx.r5 = load_u32(base, scene + 4);
  ctx.r6 = load_u32(base, scene + 16);
  ctx.r7 = load_u32(base, scene + 36);
  call_on(ctx, base, 0x825B1990, kPropGroup);
  ctx.r4 = r32(ctx.r3);
  guest::call_virtual(ctx, base, scene, 1);
  const std::array<std::array<uint32_t, 3>, 2> models{
      {{kModel87, 109, 0x83C7D1E0}, {kModel104, 110, 0x83C81830}}};
  for (const auto& m : models) {
    engine::pass_matrix_in_slots(ctx, base, frame.sp(), engine::load_mat4(base, m[2]), 3);
    for (uint32_t n = 11; n < 14; ++n) engine::set_word_after_matrix(base, frame.sp(), 3, n, 0);
    ctx.r4 = load_u32(base, scene + 4) + wk::kItemSize * m[1];
    ctx.r5 = 1;
    call_on(ctx, base, 0x825A5530, m[0]);
  }
}

// The module's static record: the identity, its two start floats, its
// words and the unit vector.
PPC_FUNC_IMPL(__imp__sub_82611E50) {
  const uint32_t record = r32(ctx.r3);
  const engine::Mat4 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  engine::store_mat4(base, record + 32, identity);
  guest::copy_guest(base, record + 20, wk::kZero, 4);
  guest::copy_guest(base, record + 96, wk::kZero, 4);
  store_u32(base, record + 24, 1);
  store_u32(base, record + 100, 0xFFFFFFFF);
  for (uint32_t k = 0; k < 4; ++k) guest::copy_guest(base, record + 208 + 4 * k, wk::kUnit, 4);
}
