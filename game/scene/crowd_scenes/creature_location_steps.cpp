// CreatureLocation: the step functions its wandering creatures' behaviour
// rows name. Two turn at a constant rate, one walks forward, one steers
// toward the tracked point until it points there within 10 angle units, and
// one walks and then steers within 30.
#include "scene/crowd_scenes/creature_step.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;

constexpr ls::CreatureStepRow kTurnOne{.turn_rate = 0x823EBDBC};
constexpr ls::CreatureStepRow kTurnTwo{.turn_rate = 0x823EBDB8};
constexpr ls::CreatureStepRow kWalk{.forward_rate = 0x823EBF48};
constexpr ls::CreatureStepRow kSteer{
    .facing = 0x82063DE0, .tolerance = 10, .heading_rate = 0x823EBF3C};
constexpr ls::CreatureStepRow kWalkAndSteer{
    .forward_rate = 0x823EBF44, .facing = 0x8228B9B0, .tolerance = 30, .heading_rate = 0x823EBF40};

}  // namespace

// Turn step: r3 = the creature; its heading turns at the first rate.
PPC_FUNC_IMPL(__imp__sub_8260B418) { ls::creature_step(ctx, base, kTurnOne); }
// Turn step at the second rate.
PPC_FUNC_IMPL(__imp__sub_8260B488) { ls::creature_step(ctx, base, kTurnTwo); }
// Forward step: the creature walks along its heading.
PPC_FUNC_IMPL(__imp__sub_8260B4F8) { ls::creature_step(ctx, base, kWalk); }
// Steering step: the heading turns toward the tracked point.
PPC_FUNC_IMPL(__imp__sub_8260B970) { ls::creature_step(ctx, base, kSteer); }
// Walk, then steer from the new position.
PPC_FUNC_IMPL(__imp__sub_8260B630) { ls::creature_step(ctx, base, kWalkAndSteer); }
