// CreatureLocation: its set-up method and the set-up routines it runs: the
// arena, the 72 props, the texture swaps, the render resource, the instance
// set of 39 items, the emitter pool, the links of the six-part model, the
// model slots of its scripted scenes with the 13 creature records, and its
// two screen textures.
#include <array>

#include "scene/location_scenes/instance_set_setup.h"
#include "scene/location_scenes/model_slots.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/location_scenes/scene_utilities.h"
#include "scene/location_scenes/variant_builder.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kRenderResource = 80;
constexpr uint32_t kRenderResourceSetup = 0x82626548;
constexpr uint32_t kRenderResourceSize = 128;

// r3 = the resource record, r4 = the slot, r5 = 2: a 128 x 128 texture.
void render_resource(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object + kRenderResource;
  ctx.r4 = load_u32(base, object + 36);
  ctx.r5 = 2;
  ctx.r6 = kRenderResourceSize;
  ctx.r7 = kRenderResourceSize;
  guest::call_indirect(ctx, base, kRenderResourceSetup);
}

constexpr ls::InstanceSetRow kCreatureInstances{.set = 0x82E49810,
                                                .pointers = 0x834BE508,
                                                .indices = 0x82B79EA8,
                                                .count = 39,
                                                .storage = 0x83C762D0,
                                                .storage_data = 0x82B79F50,
                                                .records = 0x83C76C80};

void instances(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ls::instance_set_setup(ctx, base, object, kCreatureInstances);
}

using namespace ls::steps;
constexpr ls::SceneStep kCreatureSetup[] = {
    reserve(0x0253B010),        commit(0x00027450),
    load_props(0x82E4890C, 72),
    call(0x8260A870),                                               // texture swaps
    call(0x8260AB50),                                               // the deformable model instance
    named(render_resource),     call_with(0x825B97C0, 0x83C7BE10),  // the animation holder
    named(instances),           emitter_pool(512),
    call(0x826092B0),           call(0x8260AC58),
    call(0x8260BBE8),           call(0x8260C538),
    call(0x82608270),
};

constexpr ls::SceneStep kCreatureLinks[] = {
    named_records(0x82B79E5C, 3, ls::LinkValue::SharedRecords),
    placement_records(0x83C76350 + 88, 23, ls::LinkValue::SharedRecords),
    part_table(0x82E49830),
    composite(0x82E49890, 0x82E49830),
};

constexpr ls::VariantBuilderRow kCreatureSwaps{
    .index_table = 0x82B7A5E8, .variant_table = 0x83985EB0, .entries = 6, .states = 4};

constexpr std::array kFirstSceneModel{
    ls::ModelObjectRow{0x82E49A50, ls::kModelById, 778, 0, 0, {}}};
constexpr std::array kLastSceneModel{ls::ModelObjectRow{0x82E49F70, ls::kModelById, 788, 0, 0, {}}};
// Both from the prop the word 0x83985F10 names: with the location's camera
// preset, and with the scene view's rendering variant.
constexpr std::array kPropModels{
    ls::ModelObjectRow{.object = 0x82E49BA0,
                       .initialiser = ls::kModelFromProp,
                       .source = 0,
                       .r5 = 0,
                       .matrix = 0,
                       .words = {0, 0, 1, 0},
                       .source_word = 0x83985F10},
    ls::ModelObjectRow{.object = 0x82E49CF0,
                       .initialiser = ls::kModelFromProp,
                       .source = 0,
                       .r5 = 0,
                       .matrix = 0,
                       .words = {0, 1, 0, 0},
                       .source_word = 0x83985F10},
};

constexpr uint32_t kCreatures = 0x83C7AB60;
constexpr uint32_t kCreatureCount = 13;
constexpr uint32_t kCreatureSize = 368;
constexpr uint32_t kBehaviourRows = 0x82E49E70;  // 8 rows of 32 bytes
constexpr uint32_t kBehaviourRowCount = 8;

constexpr ls::ScreenTextureRow kFirstScreen{0, 0x834BE678, 0x83985EA4};
constexpr ls::ScreenTextureRow kSecondScreen{0, 0x834BE5A4, 0x83985EA8};

// The deformable model instance: its handle at +176, the instance record
// linked to the flag word +180 and the creatures' matrix block.
constexpr uint32_t kLocationBlocks = 0x833B88B8;  // 12 bytes per location
constexpr uint32_t kDeformationOffset = 8;        // self-relative in the block
constexpr ls::SceneModelInstanceFields kDeformableInstance{
    .handle = 176, .flag_word = 180, .matrix_block = 0x83C7AB20};

void deformable_instance(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t block = load_u32(base, kLocationBlocks + 12 * load_u32(base, object + 36));
  ls::create_scene_model_instance(
      ctx, base, object, block + load_u32(base, block + kDeformationOffset), kDeformableInstance);
}

}  // namespace

// Set-up of the location object (r3), once before its first frame.
PPC_FUNC_IMPL(__imp__sub_826064E0) { ls::scene_steps(ctx, base, kCreatureSetup); }

// Links of the shared records, the placement records and the six-part
// model's part table; the model takes its parts and first evaluates.
PPC_FUNC_IMPL(__imp__sub_826092B0) { ls::scene_steps(ctx, base, kCreatureLinks); }

// The six texture swaps of the location's model: both replaced textures of
// each record are rebound to its replacement.
PPC_FUNC_IMPL(__imp__sub_8260A870) { ls::variant_builder(ctx, base, kCreatureSwaps); }

// The deformable model instance of the location object (r3), made from its
// location's data block in the object's arena.
PPC_FUNC_IMPL(__imp__sub_8260AB50) { deformable_instance(ctx, base); }

// The model of scripted scene 111 (asset 778).
PPC_FUNC_IMPL(__imp__sub_8260AC58) { ls::model_objects(ctx, base, kFirstSceneModel); }

// The model of scripted scene 217 (asset 788).
PPC_FUNC_IMPL(__imp__sub_8260C538) { ls::model_objects(ctx, base, kLastSceneModel); }

// The two models of scripted scene 124, the first one's extra record, and
// the 13 creature records: the object's prop array, the row count and the
// eight behaviour rows. The creature start placement fills the rest.
PPC_FUNC_IMPL(__imp__sub_8260BBE8) {
  const uint32_t object = guest::r32(ctx.r3);
  ls::model_objects(ctx, base, kPropModels);
  store_u32(base, 0x82E49BA0 + 324, 0x82B7A648);
  store_u32(base, 0x82E49BA0 + 328, 1);
  for (uint32_t i = 0; i < kCreatureCount; ++i) {
    const uint32_t creature = kCreatures + kCreatureSize * i;
    store_u32(base, creature + 108, kBehaviourRowCount);
    guest::copy_guest(base, creature + 112, kBehaviourRows, 32 * kBehaviourRowCount);
    store_u32(base, creature + 96, load_u32(base, object + 4));
  }
}

// The location's two 800 x 464 screen textures in the slot's arena.
PPC_FUNC_IMPL(__imp__sub_82608270) {
  const uint64_t object = ctx.r3;
  ls::screen_texture(ctx, base, kFirstScreen);
  ctx.r3 = object;
  ls::screen_texture(ctx, base, kSecondScreen);
}
