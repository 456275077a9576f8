// PropSceneF: the variant set of its model's animated materials.
#include "scene/location_scenes/variant_builder.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// Six rows of four materials, each with its textures A, B and C.
constexpr VariantBuilderRow kPropSceneFVariants{0x82B7A9A8, 0x83985D18, 24};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Variant builder: r3 = the scene object; every material shows variant A.
PPC_FUNC_IMPL(__imp__sub_82605F88) { variant_builder(ctx, base, kPropSceneFVariants); }
