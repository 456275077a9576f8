// JointedRigScene: the set-up of its location, which hands the location's two
// ground descriptions to the two ground services and resolves its 292
// conditions against the condition word.
#include "scene/jointed_rig_scenes/jointed_rig_scene.h"

#include "scene/location_scenes/location_setup.h"
#include "scene/location_scenes/scene_methods.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;

constexpr ls::LocationSetupRow kPrimaryGround{
    .ground = {.service = ls::kGroundService,
               .header = 0,
               .first_count = 453,
               .second_count = 784,
               .arrays_float = 0x823EBB38,
               .grid_floats = {0x82194780, 0x823EBDA4, 0x823EBDA8, 0x82200240, 0x821CE4A4},
               .grid_columns = 54,
               .grid_rows = 66},
    .conditions = 292};

// The second ground touches neither the condition word nor the list.
constexpr ls::GroundStage kSecondGround{
    .service = ls::kSecondGroundService,
    .header = 1,
    .first_count = 471,
    .second_count = 808,
    .arrays_float = 0x823EBB38,
    .grid_floats = {0x82194780, 0x823EBB30, 0x823EBB34, 0x821CE840, 0x82063DE0},
    .grid_columns = 107,
    .grid_rows = 127};

constexpr ls::CallListRow kSetupEntry{{0x82613218, 0x82613330}};

}  // namespace

// The location's set-up: the primary ground, then the second.
PPC_FUNC_IMPL(__imp__sub_82613428) { ls::call_list_method(ctx, base, kSetupEntry); }

// The primary ground and the 292 conditions.
PPC_FUNC_IMPL(__imp__sub_82613218) { ls::location_setup(ctx, base, kPrimaryGround); }

// The second ground.
PPC_FUNC_IMPL(__imp__sub_82613330) { ls::ground_stage(ctx, base, kSecondGround); }
