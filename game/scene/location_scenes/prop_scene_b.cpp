// PropSceneB: the variant set of its model's animated materials.
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/variant_builder.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// Nine rows of three materials, each with its textures A, B and C.
constexpr VariantBuilderRow kPropSceneBVariants{0x82B7B048, 0x83985810, 27};
// View modes 0 and 2 take the constant at 0x823EBF58, 1 and 3 zero.
constexpr VariantStep kPropSceneBVariantStep{0x823EBF58, 0x823E9434, 0x825AD290, 48};
constexpr ValueRow kPropSceneBNothing{ValueKind::kNothing};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Variant builder: r3 = the scene object; every material shows variant A.
PPC_FUNC_IMPL(__imp__sub_82602F58) { variant_builder(ctx, base, kPropSceneBVariants); }

// An empty method of the class: returns at once.
PPC_FUNC_IMPL(__imp__sub_82602E38) { value_method(ctx, base, kPropSceneBNothing); }

// Variant step: r3 = the scene object; the view mode picks the rate of its
// variant set.
PPC_FUNC_IMPL(__imp__sub_82602D08) { variant_step(ctx, base, kPropSceneBVariantStep); }
