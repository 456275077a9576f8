// JointedRigScene's load: the arena, the 154 props, the animation item table,
// the deformed model instance, the render target, the instance set of 39
// items, the emitter pool, the links of the records that point into scene
// data, the model records, the joint references of the 18-part model and
// the two screen textures.
#include "scene/jointed_rig_scenes/jointed_rig_scene.h"
#include "scene/location_scenes/instance_set_setup.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/location_scenes/scene_utilities.h"
#include "velra_pch.h"

namespace velra::game::location_scenes::jointed_rig_scene {
namespace {

using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kRenderTargetSetup = 0x82626548;
constexpr uint32_t kRenderTargetSize = 128;
constexpr uint32_t kItemTable = 0x839860A0;  // 24 rows of four prop addresses
constexpr uint32_t kItemIds = 0x82B78FE0;
constexpr uint32_t kItemRows = 24;
constexpr uint32_t kAnimationSet = 48;
constexpr uint32_t kRegisterItem = 0x825AD060;
constexpr uint32_t kLocationBlocks = 0x833B88B8;  // 12 bytes per slot
constexpr uint32_t kDeformationOffset = 12;       // self-relative in the slot's block

// The 128 x 128 render target of two levels at +80.
void render_target(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  ctx.r3 = scene + 80;
  ctx.r4 = load_u32(base, scene + 36);
  ctx.r5 = 2;
  ctx.r6 = ctx.r7 = kRenderTargetSize;
  guest::call_indirect(ctx, base, kRenderTargetSetup);
}

constexpr InstanceSetRow kItems{.set = kInstanceSet,
                                .pointers = 0x834BF328,
                                .indices = 0x82B786C0,
                                .count = 39,
                                .storage = 0x83C82A70,
                                .storage_data = 0x82B78760,
                                .records = 0x83C83550};

void instance_set(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  instance_set_setup(ctx, base, scene, kItems);
}

using namespace steps;
constexpr SceneStep kLoadSteps[] = {
    reserve(0x025CB010),
    commit(0x000310E0),
    load_props(kProps, kPropCount),
    call(0x82618530),  // the animation item table
    call(0x82618810),  // the deformed model instance
    named(render_target),
    call_with(0x825B97C0, kAnimationHolder),
    named(instance_set),
    emitter_pool(512),
    named_records(0x82B786B4, 3, LinkValue::SharedRecords),
    placement_records(0x83C82350 + 88, 19, LinkValue::PropTable),
    animated_object(kFirstTrack, 0x82B78EF8, 0x82B78E60),
    call(0x82615198),  // the links
    call(0x82618988),
    call(0x82618A58),
    call(0x82618B28),
    call(0x82618BF8),
    call(0x826190D8),
    call(0x826191A8),
    call_with(0x8261B8A0, kJointBlock),
    call(0x8261BB78),
    call(0x82614398),  // the screen textures
};

constexpr SceneStep kLinks[] = {
    named_records(0x82B78F6C, 3, LinkValue::SharedRecords),
    placement_records(0x83C82350 + 88, 19, LinkValue::PropTable),
    part_table(kPartTable),
    composite(kComposite, kPartTable),
};

// The 24 rows of four props of the scene's own resource set, each row's
// second and third prop registered with the animation set against its first.
void animation_items(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  for (uint32_t i = 0; i < 4 * kItemRows; ++i) {
    store_u32(base, kItemTable + 4 * i,
              object_resource_entry(base, scene, load_u32(base, kItemIds + 4 * i)));
  }
  const uint32_t set = scene + kAnimationSet;
  store_u32(base, set, scene);
  store_u32(base, set + 4, kItemTable);
  store_u32(base, set + 8, kItemRows);
  for (uint32_t r = 0; r < load_u32(base, set + 8); ++r) {
    const uint32_t row = load_u32(base, set + 4) + 16 * r;
    for (const uint32_t column : {1u, 2u}) {
      ctx.r3 = set;
      ctx.r4 = load_u32(base, row + 4 * column);
      ctx.r5 = load_u32(base, row);
      guest::call_indirect(ctx, base, kRegisterItem);
    }
  }
  store_u32(base, set + 12, 0);
}

constexpr SceneModelInstanceFields kDeformedInstance{
    .handle = 176, .flag_word = 180, .matrix_block = kDeformationMatrices};

void deformed_instance(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  const uint32_t block = load_u32(base, kLocationBlocks + 12 * load_u32(base, scene + 36));
  create_scene_model_instance(ctx, base, scene, block + load_u32(base, block + kDeformationOffset),
                              kDeformedInstance);
}

// The offsets in the joint block of its 20 {part index, part address} pairs;
// the parts follow the block at +0x740.
constexpr uint32_t kJointPairs[] = {0x000, 0x050, 0x058, 0x090, 0x0B0, 0x0E0, 0x1B0,
                                    0x1E0, 0x290, 0x300, 0x320, 0x390, 0x440, 0x470,
                                    0x4A0, 0x4F0, 0x5A0, 0x5A8, 0x5B0, 0x630};
constexpr uint32_t kJointParts = 0x740;

void joint_references(uint8_t* base, uint32_t block) {
  for (const uint32_t o : kJointPairs) {
    store_u32(base, block + o + 4, block + kJointParts + kPropSize * load_u32(base, block + o));
  }
}

constexpr ScreenTextureRow kFirstScreen{.effect = 0, .header = 0x834BF2F4, .holder = 0x83986098};
constexpr ScreenTextureRow kSecondScreen{.effect = 0, .header = 0x834BF1AC, .holder = 0x8398609C};

void screen_textures(PPCContext& ctx, uint8_t* base) {
  const uint64_t scene = ctx.r3;
  store_u32(base, kSecondScreen.holder, kSecondScreen.header);
  screen_texture(ctx, base, kFirstScreen);
  ctx.r3 = scene;
  screen_texture(ctx, base, kSecondScreen);
}

}  // namespace
}  // namespace velra::game::location_scenes::jointed_rig_scene

using namespace velra::game::location_scenes;
using namespace velra::game::location_scenes::jointed_rig_scene;

// The load method, r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82612008) { scene_steps(ctx, base, kLoadSteps); }

// The animation item table of the scene (r3) and its registrations.
PPC_FUNC_IMPL(__imp__sub_82618530) { animation_items(ctx, base, guest::r32(ctx.r3)); }

// The deformed model instance of the scene (r3), made in its arena.
PPC_FUNC_IMPL(__imp__sub_82618810) { deformed_instance(ctx, base, guest::r32(ctx.r3)); }

// Links of the shared records and the placement records; the six-part
// composite takes its part table.
PPC_FUNC_IMPL(__imp__sub_82615198) { scene_steps(ctx, base, kLinks); }

// r3 = the joint block: each of its pairs takes the address of its part.
PPC_FUNC_IMPL(__imp__sub_8261B8A0) { joint_references(base, guest::r32(ctx.r3)); }

// The two 800 x 464 screen textures in the slot's arena, 4 KB aligned.
PPC_FUNC_IMPL(__imp__sub_82614398) { screen_textures(ctx, base); }
