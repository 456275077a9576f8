// The resource variant set of the poolside scene: 36 entries of its model.
#include "scene/location_scenes/variant_builder.h"
#include "velra_pch.h"

namespace {

constexpr velra::game::location_scenes::VariantBuilderRow kPoolsideVariants{0x82B7F458, 0x83985240,
                                                                            36};

}  // namespace

PPC_FUNC_IMPL(__imp__sub_825E83F8) {
  velra::game::location_scenes::variant_builder(ctx, base, kPoolsideVariants);
}
