// The water-slide location object's set-up: its 56 sub-objects, the texture
// swaps of its model, the location's instance set, the emitter pool of its
// slot, its surfaces, rider and composite model, and the links of the shared
// records to its sub-objects; and the emitter textures its start binds.
#include "scene/location_scenes/emitter_records.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/variant_builder.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using namespace steps;
using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kWaterSlideSubObjects = 0x82E3B7B0;
constexpr uint32_t kWaterSlideSubObjectCount = 56;
constexpr uint32_t kWaterSlideInstanceSet = 0x82E3C260;
constexpr uint32_t kWaterSlideInstanceItems = 0x834BE100;
constexpr uint32_t kWaterSlideInstanceIndices = 0x82B7EF70;
constexpr uint32_t kWaterSlideInstanceCount = 39;
constexpr uint32_t kWaterSlideInstanceRecords = 0x83C6E300;
constexpr uint32_t kWaterSlideInstanceStorage = 0x83C6D758;
constexpr uint32_t kWaterSlideStorageData[3] = {0x82E710F0, 0x82E71120, 0x82E71150};
constexpr uint32_t kWaterSlideStorageUnits = 30;
constexpr uint32_t kInstanceSetSetup = 0x825A4210;

// The 39 item pointers into the shared records, the set's fields and its
// three storage entries; then the set lays itself out from the object's arena.
void water_slide_instance_set(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (uint32_t k = 0; k < kWaterSlideInstanceCount; ++k) {
    store_u32(base, kWaterSlideInstanceItems + 4 * k,
              load_u32(base, kSharedObjectRecords) +
                  40 * load_u32(base, kWaterSlideInstanceIndices + 4 * k));
  }
  store_u32(base, kWaterSlideInstanceSet + 8, kWaterSlideInstanceItems);
  store_u32(base, kWaterSlideInstanceSet + 12, kWaterSlideInstanceCount);
  store_u32(base, kWaterSlideInstanceSet + 28, kWaterSlideInstanceRecords);
  for (uint32_t k = 0; k < 3; ++k) {
    store_u32(base, kWaterSlideInstanceStorage + 12 * k + 4, kWaterSlideStorageUnits);
    store_u32(base, kWaterSlideInstanceStorage + 12 * k + 8, kWaterSlideStorageData[k]);
  }
  ctx.r3 = kWaterSlideInstanceSet;
  ctx.r4 = load_u32(base, object + 36);
  ctx.r5 = object;
  guest::call_indirect(ctx, base, kInstanceSetSetup);
}

constexpr SceneStep kWaterSlideSetup[] = {
    load_props(kWaterSlideSubObjects, kWaterSlideSubObjectCount),
    call(0x825F5358),  // the texture swaps
    named(water_slide_instance_set),
    emitter_pool(512),
    call(0x825F5C60),  // the water surface's textures and targets
    call(0x825F5638),  // the rider model
    call(0x825F8AD8),  // the composite model
    named_records(0x82B7F1FC, 1, LinkValue::PropTable),
    placement_records(0x83C72540 + 88, 12, LinkValue::PropTable),
    animated_object(0x82E3C314, 0x82B7F20C, 0x82B7F1CC),
};

constexpr VariantBuilderRow kWaterSlideSwaps{
    .index_table = 0x82B7CCB8, .variant_table = 0x839856F0, .entries = 14};

// Nine emitter kinds take entries of the shared set, in this order.
constexpr EmitterResource kWaterSlideEmitterTextures[] = {
    {.entry = 91, .kind = 0},  {.entry = 94, .kind = 1},  {.entry = 104, .kind = 2},
    {.entry = 103, .kind = 3}, {.entry = 109, .kind = 4}, {.entry = 98, .kind = 5},
    {.entry = 110, .kind = 6}, {.entry = 94, .kind = 7},  {.entry = 104, .kind = 8},
};
constexpr EmitterResourcesRow kWaterSlideEmitters{.resources = kWaterSlideEmitterTextures,
                                                  .count = 9};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Set-up: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825F4670) { scene_steps(ctx, base, kWaterSlideSetup); }

// Texture swaps of the object's model: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825F5358) { variant_builder(ctx, base, kWaterSlideSwaps); }

// Emitter textures of the slot: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825F8170) { bind_emitter_resources(ctx, base, kWaterSlideEmitters); }
