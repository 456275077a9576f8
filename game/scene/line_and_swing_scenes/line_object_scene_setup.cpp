// LineObjectScene, the 141-element scene: its load (memory area, elements,
// model instance, render target, instance set, emitter pool, screen
// textures, links of the module's records, model objects), its start and
// restart, its entry set, its flip-book texture table, its render hook, its
// set-up entry and its start-up tables (flip-book start positions, emitter
// textures, the animation set's rows).
#include <array>

#include "scene/location_scenes/ambient_sounds.h"
#include "scene/location_scenes/emitter_records.h"
#include "scene/location_scenes/entry_set.h"
#include "scene/location_scenes/instance_set_setup.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/model_instance.h"
#include "scene/location_scenes/model_slots.h"
#include "scene/location_scenes/render_hooks.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/location_scenes/scene_utilities.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/sub_object_draw.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kElements = 0x82E51130;
constexpr uint32_t kElementCount = 141;
constexpr uint32_t kElementSize = 40;
constexpr uint32_t kHandle = 176;
constexpr uint32_t kInstanceRecords = 0x83C0B740;  // 128 bytes per handle
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kSequenceState = ls::kEventRecord;
constexpr uint32_t kSequenceNumber = kSequenceState + 6;
constexpr uint32_t kSequenceFrame = kSequenceState + 28;
constexpr uint32_t kModeByte = 0x833B851B;
constexpr uint32_t kViewMode = 0x82E2DDD8;

bool sequence_runs(const uint8_t* base) {
  return guest::load_u8(base, kSequenceState) == 1 || guest::load_u8(base, kModeByte) == 2;
}

void call_on(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

// ---- Load ----

constexpr ls::InstanceSetRow kInstances{.set = 0x82E52C18,
                                        .pointers = 0x834C08C0,
                                        .indices = 0x82B77448,
                                        .count = 39,
                                        .storage = 0x83C9A380,
                                        .storage_data = 0x82B774F0,
                                        .records = 0x83C8DBA0};

void instances(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ls::instance_set_setup(ctx, base, object, kInstances);
}

// Element 35 is the source of the first model object, placed by the matrix
// the module keeps for it.
constexpr std::array kElementModel{ls::ModelObjectRow{.object = 0x82E53110,
                                                      .initialiser = ls::kModelFromProp,
                                                      .source = 35,
                                                      .r5 = 1,
                                                      .matrix = 0x83C9ABD0,
                                                      .words = {0, 0, 1, 0}}};

void element_model(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  ls::model_objects(ctx, base, kElementModel);
}

using namespace ls::steps;
constexpr ls::SceneStep kLoad[] = {
    reserve(0x024A0010),
    commit(86816),
    load_props(kElements, kElementCount),
    call(0x82623DA0),  // the animation set's items
    call(0x82624080),  // the model instance
    render_target(128),
    call(0x826241F0),                   // the first model object's related records
    call_with(0x825B97C0, 0x83C99D30),  // the animation holder
    named(instances),
    emitter_pool(512),
    call(0x826216F8),  // the two screen textures
    named_records(0x82B7743C, 3, ls::LinkValue::SharedRecords),
    placement_records(0x83C8C340 + 88, 19, ls::LinkValue::PropTable),
    animated_object(0x82E52C3C, 0x82B77C58, 0x82B77BC8),
    call(0x82622A18),
    call(0x826230F8),
    named(element_model),
    call(0x82625B00),
    call(0x82625BD0),
    call(0x82625CA0),
    call(0x82625FE0),
};

constexpr ls::SceneStep kElementTables[] = {
    named_records(0x82B77CCC, 3, ls::LinkValue::SharedRecords),
    placement_records(0x83C8CA60 + 88, 32, ls::LinkValue::PropTable),
    part_table(0x82E52C60),
    part_table(0x82E52CC0),
    composite(0x82E52D20, 0x82E52C60),
    composite(0x82E52D54, 0x82E52CC0),
};

constexpr uint32_t kRecordTable = 0x83C91B80;  // 96-byte records
constexpr ls::SceneStep kRecordTables[] = {
    named_records(0x82B77DFC, 10, ls::LinkValue::PropTable),
    placement_records(kRecordTable + 88, 9, ls::LinkValue::PropTable),
    placement_records(kRecordTable + 96 * 15 + 88, 1, ls::LinkValue::PropTable),
    animated_object(0x82E52D88, 0x82B77E90, 0x82B77D14),
    animated_object(0x82E52DA8, 0x82B77E90, 0x82B77D14),
};

constexpr ls::ScreenTextureRow kFirstScreen{0, 0x834BF534, 0x83986248};
constexpr ls::ScreenTextureRow kSecondScreen{0, 0x834C088C, 0x8398624C};

constexpr ls::SceneModelInstanceFields kInstanceFields{
    .handle = kHandle, .flag_word = 180, .matrix_block = 0x83C92180};

void model_instance(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t block = load_u32(base, 0x833B88B8 + 12 * load_u32(base, object + 36));
  ls::create_scene_model_instance(ctx, base, object, block + load_u32(base, block + 8),
                                  kInstanceFields);
}

constexpr std::array kModelA{ls::ModelObjectRow{0x82E533B0, ls::kModelById, 772, 0, 0, {}}};
constexpr std::array kModelB{ls::ModelObjectRow{0x82E53500, ls::kModelById, 784, 0, 0, {}}};
constexpr std::array kModelC{
    ls::ModelObjectRow{0x82E53650, ls::kModelById, 783, 0, 0, {1, 0, 0, 0}}};
constexpr ls::ModelInstanceRow kModelD{.record = 0x82E53260, .asset = 777};

// ---- Start ----

constexpr uint32_t kSetTransform = 0x825B3D90;
constexpr uint32_t kAmbientCode = 17;
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kStartSound = 0x82667130;
constexpr uint32_t kSoundEvents = 0x82B78040;
constexpr uint32_t kFades = 0x82B779F0;  // six 48-byte fade records
constexpr uint32_t kFadeCount = 6;
constexpr uint32_t kFlipbookPositions = 0x82B778EC;  // +28 of the 32-byte flip-book entries
constexpr uint32_t kSequenceFlipbookPosition = 0x82B77BC4;

// Every element back at the identity; the location's three ambient sounds
// while it is the current one, unless an event of id 0 runs or the view is
// the third mode.
void transforms_and_sounds(PPCContext& ctx, uint8_t* base, uint32_t) {
  for (uint32_t i = 0; i < kElementCount; ++i)
    ls::set_identity_matrix(ctx, base, kElements + kElementSize * i, kSetTransform);
  if (load_u32(base, kViewMode) == 3) return;
  if (load_u32(base, ls::kEventActiveWord) != 0 && load_u32(base, ls::kRunningEventId) == 0) return;
  const bool here =
      guest::load_u8(base, kModeByte) == 1
          ? load_u32(base, 0x82E2DDD0) == kAmbientCode
          : guest::load_u8(base, 0x833B851C + guest::load_u8(base, 0x833B745F)) == kAmbientCode;
  if (!here) return;
  for (uint32_t k = 0; k < 3; ++k) {
    ctx.r4 = load_u32(base, kSoundEvents + 4 * k);
    ctx.r6 = 1;
    ctx.r7 = guest::sign_extend(-1);
    ctx.f1 = load_f32(base, kUnit);
    call_on(ctx, base, kStartSound, load_u32(base, kSoundManager));
  }
}

// The sequence-98 record, the instance's re-arm and the render target's
// first rendering.
void instance_and_target(PPCContext& ctx, uint8_t* base, uint32_t object) {
  const bool sequence98 =
      guest::load_u8(base, kSequenceState) == 1 && guest::load_u16(base, kSequenceNumber) == 98;
  store_u32(base, 0x83983E90, sequence98 ? 0x82E52C10 : 0);
  const auto handle = static_cast<int32_t>(load_u32(base, object + kHandle));
  if (handle >= 0) {
    const uint32_t record = kInstanceRecords + 128 * static_cast<uint32_t>(handle);
    if (load_u32(base, record + 64) != 0) store_u32(base, record + 104, 1);
  }
  ctx.f1 = ctx.f2 = load_f32(base, 0x8228BD50);
  ctx.f3 = load_f32(base, 0x821CE4B8);
  ctx.f4 = load_f32(base, 0x821CE4D0);
  ctx.f5 = load_f32(base, 0x821CB190);
  call_on(ctx, base, 0x82626638, object + 80);
}

// The animation holder restarted; the global object takes the elements.
void holder_and_elements(PPCContext& ctx, uint8_t* base, uint32_t object) {
  store_u32(base, 0x83C99D3C, 0);
  ctx.r4 = 0;
  guest::call_virtual(ctx, base, 0x83C99D40, 2);
  call_on(ctx, base, 0x825B94B8, 0x83C99D30);
  call_on(ctx, base, 0x825B9330, 0x83C99D30);
  call_on(ctx, base, 0x826243A0, object);
  ctx.r4 = 71;
  ctx.r5 = 72;
  ctx.r6 = load_u32(base, object + 4);
  ctx.r7 = load_u32(base, object + 36);
  guest::call_virtual(ctx, base, 0x82E2DA60, 1);
}

// While a sequence runs the fades start at their base amplitude with no
// phase or step, else with new random values; their position starts at
// twice the position of the flip-book entry of their number. The sequence's
// own flip-book entry restarts inside frames 430 to 500 of sequence 56.
void fades_and_sequence_entry(PPCContext& ctx, uint8_t* base, uint32_t) {
  const float zero = load_f32(base, kZero);
  for (uint32_t i = 0; i < kFadeCount; ++i) {
    const uint32_t fade = kFades + 48 * i;
    guest::call_indirect(ctx, base, 0x8261F4A8);
    if (guest::r32(ctx.r3) == 0) {
      call_on(ctx, base, 0x825D80B8, fade);
    } else {
      store_u32(base, fade, load_u32(base, fade + 4));
      store_f32(base, fade + 12, zero);
      store_f32(base, fade + 20, zero);
    }
    store_f32(base, fade + 44,
              static_cast<float>(2u * load_u32(base, kFlipbookPositions + 32 * i)));
  }
  if (sequence_runs(base) && guest::load_u16(base, kSequenceNumber) == 56) {
    const auto frame = static_cast<uint32_t>(guest::to_s32(load_f32(base, kSequenceFrame)));
    if (frame - 430 <= 70) store_u32(base, kSequenceFlipbookPosition, 0);
  }
}

// Two words of the module, then the particle scene's start.
void final_words(PPCContext& ctx, uint8_t* base, uint32_t) {
  store_u32(base, 0x82B7801C, 0);
  store_u32(base, 0x82B7803C, 15);
  guest::call_indirect(ctx, base, 0x82551830);
}

constexpr ls::SceneStep kStart[] = {
    named(transforms_and_sounds),
    variant_state(),
    call(0x82620C48),  // the entry set
    named(instance_and_target),
    draw_state(),
    named(holder_and_elements),
    call_with(0x825A4320, 0x82E52C18),  // the instance set starts
    call(0x826220B8),                   // the flip-book positions re-seeded
    named(fades_and_sequence_entry),
    call(0x826233F0),
    call(0x826218A0),  // the flip-book texture table
    clock_reset(0x82E52C58, kZero),
    composite_start(0x82E52D20),
    composite_start(0x82E52D54),
    clock_reset(0x82E52DC4, kZero),
    clock_reset(0x82E52DA4, kZero),
    named(final_words),
};

constexpr ls::EntrySetRow kEntrySet{.record = 0x82E52B30,
                                    .elements = 0x82E52820,
                                    .element_count = 4,
                                    .section_word = 4,
                                    .start_float = kUnit,
                                    .third_float = 0x82B77338,
                                    .settings = 0x82E52AE0,
                                    .setting_count = 6,
                                    .third_float_stride = 4,
                                    .setting_stride = 12};

constexpr ls::FrameTexturesRow kFlipbookTextures{
    .frame_word = 0x83986244, .frames = 0x834BF640, .entries = 0x82B77348, .count = 40};

// ---- Restart and render hook ----

void rearm_instance(PPCContext& ctx, uint8_t* base, uint32_t object) {
  call_on(ctx, base, 0x824AEF68, load_u32(base, object + kHandle));
}
constexpr ls::SceneStep kRestart[] = {named(rearm_instance), call(0x826260B8)};

constexpr ls::AmbientSoundsRow kAmbientSounds{.events = kSoundEvents, .unless_running = true};

constexpr ls::ThunkRow kSetupEntry{0x82620B30};

// ---- Start-up tables ----

// The flip-book entries' start positions: entry 0 at 0 during the first two
// stages of a playing cut, entries 1 to 7 at fixed distances from entry 0 on
// the 160-frame loop; entry 8 keeps its random position.
constexpr uint32_t kLoopFrames = 160;
constexpr uint32_t kEventStage = ls::kEventRecord + 20;
void flipbook_start_chain(uint8_t* base, uint32_t records) {
  const auto current = [&](uint32_t i) { return records + 32 * i + 28; };
  if (sequence_runs(base) && static_cast<int32_t>(load_u32(base, kEventStage)) < 2)
    store_u32(base, current(0), 0);
  const uint32_t g = load_u32(base, current(0));
  const uint32_t second = (g + 80) % kLoopFrames;
  const uint32_t starts[7] = {g + 4, g + 8, g + 80, second + 4, second + 8, g + 4, g + 8};
  for (uint32_t i = 0; i < 7; ++i) store_u32(base, current(i + 1), starts[i] % kLoopFrames);
}
constexpr ls::RandomStartRow kFlipbookStarts{
    .records = 0x82B778D0, .count = 9, .chain = flipbook_start_chain};

// Kinds 0 to 9 and 13 to 20; kinds 19 and 20 take the view mode's word.
constexpr ls::EmitterResource kEmitterTextureEntries[] = {
    {91, 0},  {94, 1},  {97, 2},  {100, 3}, {102, 4}, {104, 5}, {108, 6}, {109, 7}, {110, 8},
    {111, 9}, {49, 13}, {49, 14}, {50, 15}, {92, 16}, {95, 17}, {98, 18}, {48, 19}, {48, 20}};
constexpr uint32_t kViewWordKinds[] = {19, 20};
constexpr ls::EmitterResourcesRow kEmitterTextures{.resources = kEmitterTextureEntries,
                                                   .count = std::size(kEmitterTextureEntries),
                                                   .view_mode_words = 0x82B77E9C,
                                                   .view_kinds = kViewWordKinds};

// The animation set at the scene + 48 {owner, row table, row count, word},
// over ten rows of four elements: every row replaces its element 0 by its
// elements 1 and 2 in the set's model.
constexpr uint32_t kAnimationSet = 48;
constexpr uint32_t kAnimationRows = 0x83986258;
constexpr uint32_t kAnimationRowCount = 10;
constexpr uint32_t kReplaceReference = 0x825AD060;
void bind_animation_rows(PPCContext& ctx, uint8_t* base) {
  const uint32_t scene = guest::r32(ctx.r3);
  const uint32_t set = scene + kAnimationSet;
  store_u32(base, set, scene);
  store_u32(base, set + 4, kAnimationRows);
  store_u32(base, set + 8, kAnimationRowCount);
  for (uint32_t i = 0; i < load_u32(base, set + 8); ++i) {
    const uint32_t row = kAnimationRows + 16 * i;
    for (const uint32_t k : {1u, 2u}) {
      ctx.r3 = set;
      ctx.r4 = load_u32(base, row + 4 * k);
      ctx.r5 = load_u32(base, row);
      guest::call_indirect(ctx, base, kReplaceReference);
    }
  }
  store_u32(base, set + 12, 0);
  ctx.r3 = scene;
}
constexpr ls::FrameTexturesRow kAnimationSetElements{.frame_word = 0,
                                                     .frames = kAnimationRows,
                                                     .entries = 0x82B77EB8,
                                                     .count = 4 * kAnimationRowCount,
                                                     .then = bind_animation_rows,
                                                     .object_resources = true};

// Render states 204 and 208 from their words, with change tracking.
void hook_states(PPCContext& ctx, uint8_t* base) {
  const uint64_t hook = ctx.r3, argument = ctx.r4;
  for (const auto& [state, word] : {std::pair{204u, 0x83DC8C84u}, std::pair{208u, 0x82E71D70u}}) {
    ctx.r4 = state;
    ctx.r5 = load_u32(base, word);
    call_on(ctx, base, 0x8273C920, 0x83DC4EE8);
  }
  ctx.r3 = hook;
  ctx.r4 = argument;
}
constexpr ls::RenderHookRow kStatesHook{hook_states, ls::kHookRender};

}  // namespace

// Load of the scene (r3), once when it becomes current.
PPC_FUNC_IMPL(__imp__sub_8261F4D8) { ls::scene_steps(ctx, base, kLoad); }

// The scene's model instance in its memory area, linked to its buffer word
// and the instance parameter block.
PPC_FUNC_IMPL(__imp__sub_82624080) { model_instance(ctx, base); }

// The scene's two 800 x 464 screen textures.
PPC_FUNC_IMPL(__imp__sub_826216F8) {
  const uint64_t object = ctx.r3;
  ls::screen_texture(ctx, base, kFirstScreen);
  ctx.r3 = object;
  ls::screen_texture(ctx, base, kSecondScreen);
}

// The element tables and the two animation managers' part tables.
PPC_FUNC_IMPL(__imp__sub_82622A18) { ls::scene_steps(ctx, base, kElementTables); }

// The module's record tables take the element array; two timed track records.
PPC_FUNC_IMPL(__imp__sub_826230F8) { ls::scene_steps(ctx, base, kRecordTables); }

// Model objects of assets 772, 784 and 783.
PPC_FUNC_IMPL(__imp__sub_82625BD0) { ls::model_objects(ctx, base, kModelA); }
PPC_FUNC_IMPL(__imp__sub_82625CA0) { ls::model_objects(ctx, base, kModelB); }
PPC_FUNC_IMPL(__imp__sub_82625FE0) { ls::model_objects(ctx, base, kModelC); }

// The model object of asset 777.
PPC_FUNC_IMPL(__imp__sub_82625B00) { ls::model_instance(ctx, base, kModelD); }

// Start of the scene (r3).
PPC_FUNC_IMPL(__imp__sub_8261F838) { ls::scene_steps(ctx, base, kStart); }

// The scene's entry set, published, and six element values.
PPC_FUNC_IMPL(__imp__sub_82620C48) { ls::entry_set(ctx, base, kEntrySet); }

// The 40 textures of the flip-book table from the shared block; frame 0.
PPC_FUNC_IMPL(__imp__sub_826218A0) { ls::frame_textures(ctx, base, kFlipbookTextures); }

// Restart: the model instance re-armed and the ambient sounds.
PPC_FUNC_IMPL(__imp__sub_8261F800) { ls::scene_steps(ctx, base, kRestart); }

// The ambient sounds, unless already running for this location.
PPC_FUNC_IMPL(__imp__sub_826260B8) { ls::ambient_sounds(ctx, base, kAmbientSounds); }

// Render hook: render states 204 and 208, then the next hook.
PPC_FUNC_IMPL(__imp__sub_8261F428) { ls::render_hook(ctx, base, kStatesHook); }

// Set-up entry of the class table: continues in the location set-up.
PPC_FUNC_IMPL(__imp__sub_82620C40) { ls::thunk_method(ctx, base, kSetupEntry); }

// r3 = the scene: the nine flip-book entries start at random positions
// (those of the event's first stage start entry 0 at 0) with entries 1 to 7
// at fixed distances from entry 0, then step once.
PPC_FUNC_IMPL(__imp__sub_826220B8) {
  const uint64_t scene = ctx.r3;
  ls::random_start(ctx, base, kFlipbookStarts);
  ctx.r3 = scene;
  guest::call_indirect(ctx, base, 0x82622210);
}

// r3 = the scene: the slot's effect emitters started and their textures
// bound from the shared resource set.
PPC_FUNC_IMPL(__imp__sub_826233F0) { ls::bind_emitter_resources(ctx, base, kEmitterTextures); }

// r3 = the scene: the animation set's ten rows of four elements from the
// scene's own block, the set bound to them.
PPC_FUNC_IMPL(__imp__sub_82623DA0) { ls::frame_textures(ctx, base, kAnimationSetElements); }
