// PoolsideScene's tests of the playing event: whether its state id is one of
// the states that show one of the scene's extra model objects.
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;

constexpr uint16_t kSecondModelEvents[] = {51, 50, 231, 228, 90, 91, 105, 207, 182};
constexpr uint16_t kFirstModelEvents[] = {72, 83};
constexpr ls::EventTestRow kSecondModelRow{kSecondModelEvents, 9};
constexpr ls::EventTestRow kFirstModelRow{kFirstModelEvents, 2};

}  // namespace

PPC_FUNC_IMPL(__imp__sub_825F3E30) { ls::event_test(ctx, base, kSecondModelRow); }
PPC_FUNC_IMPL(__imp__sub_825F4410) { ls::event_test(ctx, base, kFirstModelRow); }
