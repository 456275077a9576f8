// The event tests of the poolside scene class: which of its model objects'
// events is running.
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// No id appears in two of these four lists, so a running event matches at most one of them by id.
constexpr uint16_t kQuadEventIds[] = {51, 50, 231, 228, 90, 91, 105, 207, 182};
constexpr uint16_t kTwinEventIds[] = {159, 212};
constexpr uint16_t kPointEventIds[] = {42, 123, 220, 60, 85, 99, 199, 145, 175};
constexpr uint16_t kLateEventIds[] = {72, 83};

// Each count must equal the length of its array, since the pointer carries no length.
constexpr EventTestRow kQuadEvents{kQuadEventIds, 9};
constexpr EventTestRow kTwinEvents{kTwinEventIds, 2, true};
constexpr EventTestRow kPointEvents{kPointEventIds, 9, true};
constexpr EventTestRow kLateEvents{kLateEventIds, 2};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// The camera pass calls this test before drawing its second model, and the late-event test below
// before its first.
PPC_FUNC_IMPL(__imp__sub_825F3E30) { event_test(ctx, base, kQuadEvents); }
PPC_FUNC_IMPL(__imp__sub_825F35C0) { event_test(ctx, base, kTwinEvents); }
PPC_FUNC_IMPL(__imp__sub_825F3CC0) { event_test(ctx, base, kPointEvents); }
PPC_FUNC_IMPL(__imp__sub_825F4410) { event_test(ctx, base, kLateEvents); }
