// The line-object scene's fading props.
#include "scene/location_scenes/fade_walk.h"
#include "velra_pch.h"

namespace {
constexpr velra::game::location_scenes::FadeWalkRow kLineObjectFades{
    .records = 0x82B779F0, .count = 6, .lookup = 0x826206B0};
}  // namespace

// Draws the six props of the fade records (r3 = the scene object).
PPC_FUNC_IMPL(__imp__sub_82622330) {
  velra::game::location_scenes::fade_walk(ctx, base, kLineObjectFades);
}
