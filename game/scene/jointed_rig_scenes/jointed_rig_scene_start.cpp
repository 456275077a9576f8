// JointedRigScene's start: every prop back at the identity, the location's
// ambient sounds, the animation set's view mode, the entry set, the render
// target's first rendering, the animation holder, the instance set, the
// phase table and the fades seeded from it, the emitter textures, the
// models, the resource table, the frame composition words and 500 effect
// particles aged and pre-rolled.
#include "scene/jointed_rig_scenes/jointed_rig_scene.h"
#include "scene/location_scenes/emitter_records.h"
#include "scene/location_scenes/entry_set.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/location_scenes/sub_object_draw.h"
#include "velra_pch.h"

namespace velra::game::location_scenes::jointed_rig_scene {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kRestTransform = 0x825B3D90;
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kPlaySound = 0x82667130;
constexpr uint32_t kAmbientSounds = 0x82B79168;
constexpr uint32_t kAmbientLocationCode = 15;
constexpr uint32_t kTargetRender = 0x82626638;
constexpr uint32_t kHolderStart = 0x825B94B8;
constexpr uint32_t kHolderRun = 0x825B9330;
constexpr uint32_t kGlobalObject = 0x82E2DA60;
constexpr uint32_t kResourceSlot = 0x825C7F78;
constexpr uint32_t kFadeRandomise = 0x825D80B8;
constexpr uint32_t kRandomWord = 0x8273FA10;
constexpr uint32_t kRandomUpTo = 0x8273FAB8;
constexpr uint32_t kParticleAge = 0x825501A8;
constexpr uint32_t kParticleStep = 0x82550508;
constexpr uint32_t kParticles = 0x83459B20;  // 500 records of 96 bytes
constexpr uint32_t kParticleCount = 500;
constexpr uint32_t kParticleMaxAge = 60;
constexpr uint32_t kPreRollSteps = 60;

void call_r3(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

// The location's ambient sounds play where the location is the current one
// (in mode 1 the timing block's code says which), never in view mode 3.
bool ambient_plays(const uint8_t* base) {
  if (load_u32(base, kViewMode) == 3) return false;
  const uint32_t code = static_cast<int8_t>(load_u8(base, kModeByte)) == 1
                            ? load_u32(base, kTimingLocationCode)
                            : load_u8(base, kLocationCodes + load_u8(base, kSlotByte));
  return code == kAmbientLocationCode;
}

void rest_and_sounds(PPCContext& ctx, uint8_t* base, uint32_t) {
  for (uint32_t i = 0; i < kPropCount; ++i)
    set_identity_matrix(ctx, base, kProps + kPropSize * i, kRestTransform);
  if (!ambient_plays(base)) return;
  for (uint32_t k = 0; k < 3; ++k) {
    ctx.r4 = load_u32(base, kAmbientSounds + 4 * k);
    ctx.r6 = 1;
    ctx.r7 = guest::sign_extend(-1);
    ctx.f1 = load_f32(base, kUnit);
    call_r3(ctx, base, kPlaySound, load_u32(base, kSoundManager));
  }
}

// The deformed instance flagged for drawing, the render target's first pass.
void instance_and_target(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  const auto handle = static_cast<int32_t>(load_u32(base, scene + 176));
  if (handle >= 0 && load_u32(base, model_instance(handle) + 64) != 0)
    store_u32(base, model_instance(handle) + 104, 1);
  ctx.f1 = ctx.f2 = load_f32(base, 0x8228BD50);
  ctx.f3 = load_f32(base, 0x821CE4B8);
  ctx.f4 = load_f32(base, 0x821CE4D0);
  ctx.f5 = load_f32(base, 0x821CB190);
  call_r3(ctx, base, kTargetRender, scene + 80);
}

// The animation holder restarted, the global object's props 87 and 88.
void holder_and_props(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  store_u32(base, kAnimationHolder + 12, 0);
  ctx.r4 = 0;
  guest::call_virtual(ctx, base, kAnimationHolder + 16, 2);
  call_r3(ctx, base, kHolderStart, kAnimationHolder);
  guest::call_indirect(ctx, base, kHolderRun);  // with the r3 the start leaves
  ctx.r4 = 87;
  ctx.r5 = 88;
  ctx.r6 = load_u32(base, scene + 4);
  ctx.r7 = load_u32(base, scene + 36);
  guest::call_virtual(ctx, base, kGlobalObject, 1);
}

void resource_slots(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  for (uint32_t slot = 29; slot <= 31; ++slot) {
    ctx.r4 = 0x2000;
    ctx.r5 = 0;
    ctx.r6 = slot;
    ctx.r7 = 0;
    ctx.r8 = 0;
    call_r3(ctx, base, kResourceSlot, scene);
  }
}

// Each fade holds its base while the fade test says so, else takes new random
// values; either way its envelope starts at twice the phase of its number.
void fade_start(PPCContext& ctx, uint8_t* base, uint32_t) {
  for (uint32_t i = 0; i < kFadeCount; ++i) {
    const uint32_t r = kFadeRecords + 48 * i;
    call_r3(ctx, base, kFadeTest, 0);
    if (guest::r32(ctx.r3) == 0) {
      call_r3(ctx, base, kFadeRandomise, r);
    } else {
      const float zero = load_f32(base, kZero);
      store_u32(base, r, load_u32(base, r + 4));
      store_f32(base, r + 12, zero);
      store_f32(base, r + 20, zero);
      store_f32(base, r + 44, zero);
    }
    const uint32_t twice = 2 * load_u32(base, kPhaseTable + 32 * i + 28);
    store_f32(base, r + 44, static_cast<float>(twice));
  }
}

// The 18 parts unbound, then bound afresh to their asset.
void rig_parts(PPCContext& ctx, uint8_t* base, uint32_t) {
  for (uint32_t i = 0; i < kRigPartCount; ++i) {
    ctx.r4 = 0;
    guest::call_virtual(ctx, base, kRigParts + kPropSize * i, 2);
  }
  call_r3(ctx, base, 0x82619400, kRigParts);
}

void character_words(PPCContext&, uint8_t* base, uint32_t) {
  store_u32(base, 0x83C82A98, guest::load_u16(base, 0x833B8554));
  store_u32(base, 0x83C82A9C, 0);
}

void sequence_model(PPCContext& ctx, uint8_t* base, uint32_t) {
  call_r3(ctx, base, kSequence144Test, 0);
  if (guest::r32(ctx.r3) != 0) guest::call_indirect(ctx, base, 0x8261BC48);
}

// The frame composition takes the display's size, texture and surface.
void frame_composition(PPCContext& ctx, uint8_t* base, uint32_t) {
  store_u32(base, 0x83459B04, load_u32(base, 0x8343199C));
  store_u32(base, 0x83459B08, load_u32(base, 0x834319A0));
  call_r3(ctx, base, 0x82532F18, load_u32(base, 0x834319DC));
  store_u32(base, 0x83459B0C, load_u32(base, 0x834319DC));
  guest::call_indirect(ctx, base, 0x82532BD8);
  store_u32(base, 0x83459B10, load_u32(base, 0x8398499C));
}

// Every particle starts at a random age of 0 to 60, then all step 60 times.
void particles(PPCContext& ctx, uint8_t* base, uint32_t) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t limit = frame.local(0x50);
  store_u32(base, limit, kParticleMaxAge);
  for (uint32_t i = 0; i < kParticleCount; ++i) {
    call_r3(ctx, base, kRandomUpTo, limit);
    ctx.r4 = guest::r32(ctx.r3);
    call_r3(ctx, base, kParticleAge, kParticles + 96 * i);
  }
  for (uint32_t k = 0; k < kPreRollSteps; ++k) guest::call_indirect(ctx, base, kParticleStep);
}

using namespace steps;
constexpr SceneStep kStartSteps[] = {
    named(rest_and_sounds),
    variant_state(),
    call(0x82613498),  // the entry set
    named(instance_and_target),
    draw_state(),
    named(holder_and_props),
    call_with(0x825A4320, kInstanceSet),
    named(resource_slots),
    call(0x82614D08),  // the phase table
    named(fade_start),
    call(0x82616F88),  // the emitter textures
    clock_reset(kFirstTrackTime, kZero),
    composite_start(kComposite),
    call(0x82618D88),  // the two asset-790 models
    named(rig_parts),
    named(character_words),
    named(sequence_model),
    call(0x82614540),  // the resource table
    named(frame_composition),
    named(particles),
};

constexpr EntrySetRow kEntries{.record = kEntrySet,
                               .elements = kEntrySetElements,
                               .element_count = 2,
                               .section_word = 8,
                               .start_float = kUnit,
                               .third_float = 0x8228BBA8,
                               .settings = kPropPairs,
                               .setting_count = 4};

// The phase table: a random phase per record; while a sequence starts,
// record 0 takes that sequence's phase; records 1 to 9 follow record 0 by
// fixed offsets on a cycle of 160.
void phase_table(PPCContext& ctx, uint8_t* base) {
  for (uint32_t i = 0; i < kPhaseCount; ++i) {
    const uint32_t record = kPhaseTable + 32 * i;
    guest::call_indirect(ctx, base, kRandomWord);
    store_u32(base, record + 28,
              checked_remainder(ctx, guest::r32(ctx.r3), load_u32(base, record + 4)));
  }
  uint32_t v = load_u32(base, kPhaseTable + 28);
  const bool running = load_u8(base, kSequenceState) == 1 || load_u8(base, kModeByte) == 2;
  if (running && static_cast<int32_t>(load_u32(base, kSequenceState + 20)) < 2) {
    switch (guest::load_u16(base, kSequenceState + 6)) {
      case 12: v = 60; break;
      case 34: v = 125; break;
      case 78: v = 5; break;
      default: v = 0; break;
    }
    store_u32(base, kPhaseTable + 28, v);
  }
  const auto set = [base](uint32_t record, uint32_t phase) {
    store_u32(base, kPhaseTable + 32 * record + 28, phase % 160);
  };
  const uint32_t opposite = (v + 80) % 160;
  set(3, v + 80);
  for (const uint32_t r : {1u, 6u}) set(r, v + 4);
  for (const uint32_t r : {2u, 7u}) set(r, v + 8);
  for (const uint32_t r : {4u, 8u}) set(r, opposite + 4);
  for (const uint32_t r : {5u, 9u}) set(r, opposite + 8);
}

// The view mode's float beside the 40 resource entries.
void view_mode_float(PPCContext&, uint8_t* base) {
  guest::copy_guest(base, 0x82B7858C, 0x821D767C + 4 * load_u32(base, kViewMode), 4);
}

constexpr FrameTexturesRow kResourceTable{.frame_word = 0x83986094,
                                          .frames = 0x834BF3F8,
                                          .entries = 0x82B78590,
                                          .count = 40,
                                          .then = view_mode_float};

constexpr EmitterResource kEffectTextures[] = {
    {91, 0},  {94, 1},  {97, 2},  {100, 3}, {102, 4}, {104, 5}, {108, 6}, {109, 7}, {110, 8},
    {111, 9}, {92, 16}, {95, 17}, {98, 18}, {49, 13}, {49, 14}, {50, 15}, {49, 19}, {49, 20}};
constexpr uint32_t kViewWordKinds[] = {19, 20};
constexpr EmitterResourcesRow kEmitterTextures{.resources = kEffectTextures,
                                               .count = std::size(kEffectTextures),
                                               .view_mode_words = 0x82B78FC4,
                                               .view_kinds = kViewWordKinds};

// The emitter textures, then the four effect records set to state 2.
void emitter_textures(PPCContext& ctx, uint8_t* base) {
  bind_emitter_resources(ctx, base, kEmitterTextures);
  for (uint32_t k = 0; k < 4; ++k) store_u32(base, 0x834BD170 + 176 * k, 2);
}

}  // namespace
}  // namespace velra::game::location_scenes::jointed_rig_scene

using namespace velra::game::location_scenes;
using namespace velra::game::location_scenes::jointed_rig_scene;

// The start method, r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82612330) { scene_steps(ctx, base, kStartSteps); }

// The entry set of two elements published, the four props' values set.
PPC_FUNC_IMPL(__imp__sub_82613498) { entry_set(ctx, base, kEntries); }

PPC_FUNC_IMPL(__imp__sub_82614D08) { phase_table(ctx, base); }

// The 40 entries of the resource table from the shared set.
PPC_FUNC_IMPL(__imp__sub_82614540) { frame_textures(ctx, base, kResourceTable); }

// The emitter system started for the scene's slot (r3) and its textures bound.
PPC_FUNC_IMPL(__imp__sub_82616F88) { emitter_textures(ctx, base); }
