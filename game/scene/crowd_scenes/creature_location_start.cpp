// CreatureLocation's start: every prop back at its rest transform, the
// ambient sounds when the location is the current one, the textures by view
// mode, course choice and model test, the element record, the off-screen
// effect's first rendering, the animation holder, the flipbooks, the
// drifting parameters, the emitter system, the creatures, the scene-217
// model and the texture-cycle table.
#include "core/engine/shader_state.h"
#include "scene/crowd_scenes/creature_location.h"
#include "scene/location_scenes/emitter_records.h"
#include "scene/location_scenes/model_instance.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/location_scenes/sub_object_draw.h"
#include "velra_pch.h"

namespace velra::game::location_scenes::creature_location {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kRestTransform = 0x825B3D90;
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kStartSound = 0x82667130;
constexpr uint32_t kAmbientLocationCode = 18;
constexpr uint32_t kSwapListStart = 0x825ACF40;
constexpr uint32_t kBindTexture = 0x825C7EE8;
// The watercraft race's course choice for the current time slot and level
// (course 1 on the special slot): the key of the character textures.
constexpr uint32_t kCourseChoice = 0x82641DF8;
constexpr uint32_t kCharacterStage = 0x83985F18;
constexpr uint32_t kCharacterMesh = 38;
constexpr uint32_t kCharacterPart = 4;
constexpr uint32_t kCharacterTextureCount = 10;
constexpr uint32_t kMeshTextureCount = 3;
constexpr uint32_t kEffectRender = 0x82626638;
constexpr uint32_t kHolderProp = kAnimationHolder + 16;
constexpr uint32_t kHolderReset = 0x825B94B8;
constexpr uint32_t kHolderStart = 0x825B9330;
constexpr uint32_t kGlobalObject = 0x82E2DA60;
constexpr uint32_t kInstanceSetStart = 0x825A4320;
constexpr uint32_t kNewDrift = 0x825D80B8;
constexpr uint32_t kElementSetup = 0x826079D8;
constexpr uint32_t kFlipbookStart = 0x82608E28;
constexpr uint32_t kFlipbookStep = 0x82608F88;
constexpr uint32_t kEmitterStart = 0x8260A000;
constexpr uint32_t kCreaturePlacement = 0x8260BE30;
constexpr uint32_t kScene217Test = 0x8260C4E0;
constexpr uint32_t kScene217Start = 0x8260C608;
constexpr uint32_t kTextureCycleSetup = 0x82608418;
constexpr uint32_t kInstancePublished = 0x839850A4;
constexpr uint32_t kLocationRecords = 0x833B88B8;  // 12 bytes per slot
constexpr uint32_t kTextureCycleEntries = 0x82B79D80;
constexpr uint32_t kTextureCycleCount = 40;

void call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

bool current_location(const uint8_t* base) {
  if (guest::load_u8(base, kModeByte) == 1)
    return load_u32(base, kTimingLocationCode) == kAmbientLocationCode;
  const uint8_t slot = guest::load_u8(base, kSlotByte);
  return guest::load_u8(base, kLocationCodes + slot) == kAmbientLocationCode;
}

void bind_texture(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t texture, uint32_t mesh,
                  uint32_t part, uint32_t stage) {
  ctx.r4 = texture;
  ctx.r5 = mesh;
  ctx.r6 = part;
  ctx.r7 = stage;
  call(ctx, base, kBindTexture, object);
}

// Rest transforms of the 72 props, the ambient sounds and the textures.
void props_sounds_textures(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (uint32_t i = 0; i < kPropCount; ++i)
    set_identity_matrix(ctx, base, kProps + kPropSize * i, kRestTransform);
  const uint32_t view_mode = load_u32(base, kViewMode);
  if (view_mode != 3 && current_location(base)) {
    for (uint32_t k = 0; k < 3; ++k) {
      ctx.r4 = load_u32(base, kAmbientSounds + 4 * k);
      call(ctx, base, kStartSound, load_u32(base, kSoundManager));
    }
  }
  ctx.r4 = view_mode;
  call(ctx, base, kSwapListStart, object + kObjectSwapList);
  for (uint32_t e = 0; e < kMeshTextureCount; ++e) {
    const uint32_t entry = kMeshTextures + 24 * e;
    guest::call_indirect(ctx, base, load_u32(base, entry + 20));
    const uint32_t element = load_u32(base, entry + (guest::r32(ctx.r3) != 0 ? 16 : 12));
    bind_texture(ctx, base, object, object_resource_entry(base, object, element),
                 load_u32(base, entry), load_u32(base, entry + 4), load_u32(base, entry + 8));
  }
  guest::call_indirect(ctx, base, kCourseChoice);
  const uint32_t course = guest::r32(ctx.r3);
  const uint32_t stage = load_u32(base, kCharacterStage);
  for (uint32_t e = 0; e < kCharacterTextureCount; ++e) {
    const uint32_t entry = kCharacterTextures + 8 * e;
    if (load_u32(base, entry) != course) continue;
    bind_texture(ctx, base, object, object_resource_entry(base, object, load_u32(base, entry + 4)),
                 kCharacterMesh, kCharacterPart, stage);
  }
}

// The instance's flag and the first rendering of the off-screen effect.
void instance_and_effect(PPCContext& ctx, uint8_t* base, uint32_t object) {
  const auto handle = static_cast<int32_t>(load_u32(base, object + kObjectInstance));
  if (handle >= 0 && load_u32(base, model_instance(handle) + 64) != 0)
    store_u32(base, model_instance(handle) + 104, 1);
  ctx.f1 = ctx.f2 = load_f32(base, 0x8228BD50);
  ctx.f3 = load_f32(base, 0x821CE4B8);
  ctx.f4 = load_f32(base, 0x821CE4D0);
  ctx.f5 = load_f32(base, 0x821CB190);
  call(ctx, base, kEffectRender, object + kObjectEffect);
}

// The animation holder and the global object's props.
void holder_and_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  store_u32(base, kAnimationHolder + 12, 0);
  ctx.r4 = 0;
  guest::call_virtual(ctx, base, kHolderProp, 2);
  call(ctx, base, kHolderReset, kAnimationHolder);
  call(ctx, base, kHolderStart, kAnimationHolder);
  ctx.r4 = 40;
  ctx.r5 = guest::sign_extend(-1);
  ctx.r6 = load_u32(base, object + 4);
  ctx.r7 = load_u32(base, object + kObjectSlot);
  guest::call_virtual(ctx, base, kGlobalObject, 1);
}

// While a scripted scene plays the drifting parameters start at their base
// with no phase, step or age; otherwise with new random values. Either way
// their age starts at twice the current frame of the flipbook of their
// number.
void drift_start(PPCContext& ctx, uint8_t* base, uint32_t) {
  for (uint32_t j = 0; j < kDriftCount; ++j) {
    const uint32_t r = kDrifts + kDriftSize * j;
    if (scene_plays(base)) {
      const float k = load_f32(base, kZero);
      store_u32(base, r, load_u32(base, r + 4));
      store_f32(base, r + 12, k);
      store_f32(base, r + 20, k);
      store_f32(base, r + 44, k);
    } else {
      call(ctx, base, kNewDrift, r);
    }
    const uint32_t frame = load_u32(base, kFlipbooks + 32 * j + 28);
    store_f32(base, r + 44, static_cast<float>(static_cast<int32_t>(2 * frame)));
  }
}

void scene217_start_if_playing(PPCContext& ctx, uint8_t* base, uint32_t) {
  call(ctx, base, kScene217Test, 0);
  if (guest::r32(ctx.r3) != 0) guest::call_indirect(ctx, base, kScene217Start);
}

constexpr SceneStep kStartSteps[] = {
    steps::named(props_sounds_textures), steps::call(kElementSetup),
    steps::named(instance_and_effect),   steps::draw_state(),
    steps::named(holder_and_props),      steps::call_with(kInstanceSetStart, kInstanceSet),
    steps::call(kFlipbookStart),         steps::named(drift_start),
    steps::call(kEmitterStart),          steps::composite_start(kComposite),
    steps::call(kCreaturePlacement),     steps::named(scene217_start_if_playing),
    steps::call(kTextureCycleSetup),
};

// The element record: two elements at unit scale, published for the
// location's effects; then the two pairs' props take their values.
void element_record(uint8_t* base, uint32_t object) {
  const uint32_t r = kElementRecord;
  store_u32(base, r + 144, kElements);
  store_u32(base, r + 152, 0);
  store_u32(base, r + 156, 2);
  store_u32(base, r + 164, 0);
  store_u32(base, r + 172, 0);
  store_u32(base, r + 176, 1);
  const uint32_t p = load_u32(base, kLocationRecords + 12 * load_u32(base, object + kObjectSlot));
  store_u32(base, r + 148, p + load_u32(base, p + 4));
  const float unit = load_f32(base, kUnit);
  for (uint32_t e = 0; e < load_u32(base, r + 156); ++e) {
    const uint32_t element = load_u32(base, r + 144) + 176 * e;
    store_f32(base, element + 16, unit);
    store_f32(base, element + 12, unit);
  }
  for (uint32_t e = 0; e < load_u32(base, r + 156); ++e) {
    if (load_u32(base, r + 144) == 0 || load_u32(base, r + 148) == 0) break;
    store_f32(base, load_u32(base, r + 144) + 176 * e + 20, load_f32(base, 0x8228BBA8));
  }
  store_u32(base, kInstancePublished, r);
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t pair = kPropPairs + 8 * k;
    const uint32_t prop = load_u32(base, object + 4) + kPropSize * load_u32(base, pair);
    store_u32(base, prop + 24, load_u32(base, pair + 4));
  }
}

// The 40 texture-cycle entries of the shared resource and the per-view-mode
// words the draw code reads.
void texture_cycle_table(uint8_t* base) {
  store_u32(base, kTextureCycleStep, 0);
  const uint32_t handle = load_u32(base, kSharedResourceHandle);
  for (uint32_t i = 0; i < kTextureCycleCount; ++i) {
    store_u32(base, kTextureCycle + 4 * i,
              packed_resource_entry(base, handle, load_u32(base, kTextureCycleEntries + 4 * i)));
  }
  const uint32_t m = 4 * load_u32(base, kViewMode);
  store_u32(base, 0x82B79E48, load_u32(base, 0x82B79E4C + m));
  store_u32(base, 0x82B79D7C, load_u32(base, 0x82B79E30 + m));
  store_u32(base, 0x82B79C4C, load_u32(base, 0x82B79E20 + m));
}

// Record 0 of the flipbooks starts at 120 (scene 124) or 0 in the first
// stage of a scripted scene; records 1 to 5 follow it by fixed offsets.
void chain_flipbooks(uint8_t* base, uint32_t records) {
  constexpr uint32_t kOffsets[] = {4, 8, 80, 84, 88};
  if (scene_plays(base) && static_cast<int32_t>(load_u32(base, kSceneStage)) <= 1)
    store_u32(base, records + 28, guest::load_u16(base, kSceneNumber) == 124 ? 120 : 0);
  const uint32_t x = load_u32(base, records + 28);
  for (uint32_t f = 1; f <= 5; ++f)
    store_u32(base, records + 32 * f + 28, (x + kOffsets[f - 1]) % 160);
}

constexpr ModelInstanceRow kScene217ModelRow{.record = kScene217Model, .asset = 788};

constexpr RandomStartRow kFlipbookStartRow{.records = kFlipbooks,
                                           .count = kFlipbookCount,
                                           .chain = chain_flipbooks,
                                           .no_frames_start_first = true};

void flipbook_start(PPCContext& ctx, uint8_t* base, uint32_t object) {
  random_start(ctx, base, kFlipbookStartRow);
  call(ctx, base, kFlipbookStep, object);
}

// The scene-217 model set up from asset 788 at the identity, its instance
// bound and flagged, placed at matrix 5 of the matrix block.
void scene217_start(PPCContext& ctx, uint8_t* base) {
  model_instance(ctx, base, kScene217ModelRow);
  int32_t handle = -1;
  if (!bind_scene217_instance(ctx, base, handle)) return;
  if (handle >= 0 && load_u32(base, model_instance(handle) + 64) != 0)
    store_u32(base, model_instance(handle) + 104, 1);
  guest::copy_guest(base, kScene217Model + 160, kMatrixBlock + 0x140, 64);
}

// The emitter texture table: the location's effect textures, positions 40
// to 48 left; the two view words from the view-mode table.
constexpr uint32_t kViewWordKinds[] = {19, 20};
constexpr EmitterResourcesRow kEffectTextures{.resources = kSharedEffectTextures.data(),
                                              .count = kSharedEffectTextures.size(),
                                              .view_mode_words = 0x82B7A5CC,
                                              .view_kinds = kViewWordKinds};

}  // namespace
}  // namespace velra::game::location_scenes::creature_location

using namespace velra::game::location_scenes;
using namespace velra::game::location_scenes::creature_location;

PPC_FUNC_IMPL(__imp__sub_82606768) { scene_steps(ctx, base, kStartSteps); }
PPC_FUNC_IMPL(__imp__sub_826079D8) { element_record(base, guest::r32(ctx.r3)); }
PPC_FUNC_IMPL(__imp__sub_82608418) { texture_cycle_table(base); }
PPC_FUNC_IMPL(__imp__sub_82608E28) { flipbook_start(ctx, base, guest::r32(ctx.r3)); }
PPC_FUNC_IMPL(__imp__sub_8260C608) { scene217_start(ctx, base); }
// The emitter system restarted for the location's slot and its effect
// textures bound.
PPC_FUNC_IMPL(__imp__sub_8260A000) { bind_emitter_resources(ctx, base, kEffectTextures); }
