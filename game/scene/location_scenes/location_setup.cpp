// The set-up of the location scene classes over their rows: the ground
// description of the current location goes to the ground service and the
// location's conditions are registered and evaluated once.
#include "scene/location_scenes/location_setup.h"

#include "scene/scene_stages/location_scene_objects.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace scn = velra::game::scene;

namespace {

// The data block of the current scene slot.
uint32_t location_block(const uint8_t* base) {
  return guest::load_u32(base, kLocationData + 4 * guest::load_u8(base, scn::kActiveSlotByte));
}

// The address that word `word` of a self-relative record points to.
uint32_t relative(const uint8_t* base, uint32_t record, uint32_t word) {
  return record + guest::load_u32(base, record + 4 * word);
}

}  // namespace

void ground_stage(PPCContext& ctx, uint8_t* base, const GroundStage& stage) {
  if (stage.needs_block && location_block(base) == 0) return;
  const uint32_t header = relative(base, location_block(base), stage.header);
  guest::Frame frame(ctx, base, 0x70);
  ctx.r4 = relative(base, header, 0);
  ctx.r5 = stage.first_count;
  ctx.r6 = relative(base, header, 1);
  ctx.r7 = stage.second_count;
  ctx.f1 = guest::load_f32(base, stage.arrays_float);
  if (stage.slot_offset_in_r8) ctx.r8 = 4 * guest::load_u8(base, scn::kActiveSlotByte);
  guest::call_virtual(ctx, base, stage.service, kGroundArrays);

  ctx.r4 = relative(base, header, 2);
  double* floats[] = {&ctx.f1, &ctx.f2, &ctx.f3, &ctx.f4, &ctx.f5};
  for (int i = 0; i < 5; ++i) *floats[i] = guest::load_f32(base, stage.grid_floats[i]);
  ctx.r8 = stage.grid_rows;
  ctx.r10 = stage.grid_columns;
  if (stage.grid_word_in_r9) ctx.r9 = guest::load_u32(base, header + 8);
  guest::set_stack_arg(base, frame.sp(), 8, stage.grid_rows);
  guest::call_virtual(ctx, base, stage.service, kGroundGrid);

  ctx.r4 = scn::kSceneSwitchMask;
  guest::call_virtual(ctx, base, stage.service, kGroundConditions);
}

void location_setup(PPCContext& ctx, uint8_t* base, const LocationSetupRow& row) {
  if (row.ground.needs_block && location_block(base) == 0) return;
  guest::store_u32(base, scn::kSceneSwitchMask, scn::kSceneSwitchDefault);
  ground_stage(ctx, base, row.ground);
  const uint32_t header = relative(base, location_block(base), row.ground.header);
  guest::store_u32(base, kConditionList + scn::kSwitchListVertices, relative(base, header, 3));
  guest::store_u32(base, kConditionList + scn::kSwitchListCount, row.conditions);
  guest::store_u32(base, kConditionList + scn::kSwitchListEntries, relative(base, header, 4));
  ctx.r3 = kConditionList;
  sub_825BF590(ctx, base);
  for (const GroundStage& stage : row.more_stages) ground_stage(ctx, base, stage);
}

// ---- The set-ups of this group's classes ----

namespace {

constexpr LocationSetupRow kClassASetup{
    {kGroundService,
     0,
     97,
     136,
     0x823E9434,
     {0x82D79E2C, 0x821CD504, 0x82D79E2C, 0x821CD504, 0x821CE4A4},
     12,
     12},
    20};

constexpr LocationSetupRow kClassBSetup{
    {kGroundService,
     0,
     59,
     89,
     0x821CB094,
     {0x82194778, 0x821E2778, 0x8219484C, 0x823EBDFC, 0x821CE4A4},
     24,
     22},
    64};

constexpr LocationSetupRow kClassCSetup{
    {kGroundService,
     0,
     190,
     315,
     0x823EBDF8,
     {0x823EBDF0, 0x821CB630, 0x823EBDF4, 0x821E31A4, 0x821CE4A4},
     41,
     45},
    290};

constexpr LocationSetupRow kClassDSetup{
    {kGroundService,
     0,
     4,
     2,
     0x823E9434,
     {0x823EBB34, 0x821CE5A0, 0x823EBDEC, 0x821CB124, 0x821CE4A4},
     38,
     26},
    122};

// The line-object scene: the arrays with 4 x the slot in r8, the 49 x 39
// grid; a slot without a data block sets nothing up.
constexpr LocationSetupRow kLineObjectSceneSetup{
    {.service = kGroundService,
     .header = 0,
     .first_count = 943,
     .second_count = 1729,
     .arrays_float = 0x823EBDA0,
     .grid_floats = {0x823EBD98, 0x821CE4CC, 0x823EBD9C, 0x821CE848, 0x821CE4A4},
     .grid_columns = 49,
     .grid_rows = 39,
     .slot_offset_in_r8 = true,
     .needs_block = true},
    386};

}  // namespace

}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Set-up of the node hierarchy classes: the location's ground and its 20
// conditions.
PPC_FUNC_IMPL(__imp__sub_825CBAB0) { location_setup(ctx, base, kClassASetup); }

// Set-up of class B: the location's ground and its 64 conditions.
PPC_FUNC_IMPL(__imp__sub_825D0578) { location_setup(ctx, base, kClassBSetup); }

// Set-up of class C: the location's ground and its 290 conditions.
PPC_FUNC_IMPL(__imp__sub_825D3710) { location_setup(ctx, base, kClassCSetup); }

// Set-up of class D: the location's ground and its 122 conditions.
PPC_FUNC_IMPL(__imp__sub_825D7038) { location_setup(ctx, base, kClassDSetup); }

// Set-up of the line-object scene: the location's ground and its 386
// conditions.
PPC_FUNC_IMPL(__imp__sub_82620B30) { location_setup(ctx, base, kLineObjectSceneSetup); }
