// PropSceneF: the variant set of its model's animated materials.
#include "ppc/unbuilt_routine.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/variant_builder.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// Six rows of four materials, each with its textures A, B and C.
constexpr VariantBuilderRow kPropSceneFVariants{0x82B7A9A8, 0x83985D18, 24};
constexpr ValueRow kPropSceneFNothing{ValueKind::kNothing};
// The entry of the off-screen view draw, with the same registers.
constexpr ThunkRow kPropSceneFViewDrawEntry{0x82605C38};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Variant builder: r3 = the scene object; every material shows variant A.
PPC_FUNC_IMPL(__imp__sub_82605F88) { variant_builder(ctx, base, kPropSceneFVariants); }

// An empty method of the class: returns at once.
PPC_FUNC_IMPL(__imp__sub_82605F80) { value_method(ctx, base, kPropSceneFNothing); }

// r3 = the scene object: the off-screen view draw.
PPC_FUNC_IMPL(__imp__sub_82604968) { thunk_method(ctx, base, kPropSceneFViewDrawEntry); }

// The off-screen view draw, not translated yet: it reports its call and does
// nothing.
PPC_FUNC_IMPL(__imp__sub_82605C38) { velra::game::unbuilt_routine(ctx, base, 0x82605C38); }
