// PropSceneF's draw method: the plain elements, then the moving elements
// and the two queued callbacks.
#include "scene/location_scenes/prop_draw.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kPropSceneFElementCount = 59;

// After the plain elements: the moving elements with the queued draw, then
// the queued screen animation.
void prop_scene_f_after_elements(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (uint32_t target : {0x82605488u, 0x82605B38u}) {
    ctx.r3 = object;
    guest::call_indirect(ctx, base, target);
  }
}
constexpr PropDrawRow kPropSceneFDraw{.prop_count = kPropSceneFElementCount,
                                      .exclusions = 0x82B7A808,
                                      .exclusion_count = 17,
                                      .variants = 0,
                                      .variant_count = 0,
                                      .miss_resets = false,
                                      .highlight = Highlight::kNone,
                                      .highlight_word = 0,
                                      .highlight_set = {},
                                      .highlight_set_count = 0,
                                      .highlight_after_variant = false,
                                      .draw_clears_r5 = true,
                                      .after_props = prop_scene_f_after_elements,
                                      .view_mode_transform = false};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Draw method: r3 = the scene object. Every element but the 17 listed ones
// is drawn plainly.
PPC_FUNC_IMPL(__imp__sub_82604970) { prop_draw(ctx, base, kPropSceneFDraw); }
