// PropSceneE: the variant step of its model's animated materials.
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// View modes 0 and 2 take the constant at 0x823EBF4C, 1 and 3 zero.
constexpr VariantStep kPropSceneEVariantStep{0x823EBF4C, 0x823E9434, 0x825AD290, 48};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Variant step: r3 = the scene object; the view mode picks the rate of its
// variant set.
PPC_FUNC_IMPL(__imp__sub_82604180) { variant_step(ctx, base, kPropSceneEVariantStep); }
