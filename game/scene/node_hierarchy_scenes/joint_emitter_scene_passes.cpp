// Class B's off-screen character passes: one of each pattern, the target
// pass first.
#include "scene/location_scenes/offscreen_passes.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;

constexpr ls::TargetPassRow kClassBTargetPass{
    .pass = ls::kTargetPassRecord,
    .view = 0x82E30D50,
    .fill_view = ls::fill_default_view,
    .extra_draw = nullptr,
};

constexpr ls::ThreeStagePassRow kClassBThreeStagePass{
    .effect = ls::kThreeStageEffect,
    .block_float = 0x821CB094,
    .prop_indices = 0x82B82A74,
    .prop_count = 3,
    .prop_matrix = true,
    .after_props = nullptr,
    .texture_word = 0x83985124,
};

}  // namespace

// Target-pattern pass of class B: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825D21F8) { ls::target_pass(ctx, base, kClassBTargetPass); }

// Three-stage pass of class B: r3 = the scene object; three props drawn into
// the pass at the identity matrix.
PPC_FUNC_IMPL(__imp__sub_825D1EC0) { ls::three_stage_pass(ctx, base, kClassBThreeStagePass); }
