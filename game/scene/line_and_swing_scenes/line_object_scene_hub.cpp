// The update hub of the line-object scene and its draw pair: the hub draws
// the scene's water-surface items, its element pass and its fading props,
// steps its instance set, queues its composites and draws its hidden timed
// track; the pair runs the off-screen pass and then the scene's own
// off-screen passes.
#include "guest.h"
#include "scene/line_and_swing_scenes/line_object_scene_draw.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace lo = velra::game::location_scenes::line_object;
using guest::load_u32;

constexpr uint32_t kTimingLocation = 0x82E2DDD0;
constexpr uint32_t kInstanceSetEvaluate = 0x825A4818;  // the scene of the timing block's location
constexpr uint32_t kInstanceSetItems = 0x825A4798;

void scene_draw_method(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  ctx.r3 = scene;
  guest::call_virtual(ctx, base, scene, ls::kScenePropDraw);
}

// Outside view mode 3, while no event runs or one other than event 0 does:
// the instance set evaluated for the location's own scene, else its items'
// method.
void instance_set_step(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  if (load_u32(base, lo::kViewModeWord) == 3) return;
  if (lo::event_running(base, 0)) return;
  ctx.r3 = lo::kInstanceSet;
  guest::call_indirect(ctx, base,
                       load_u32(base, kTimingLocation) == load_u32(base, scene + 32)
                           ? kInstanceSetEvaluate
                           : kInstanceSetItems);
}

// The timed track, unless the group's own view holds or event 6 runs.
void timed_track_draw(PPCContext& ctx, uint8_t* base, uint32_t) {
  if (lo::call_predicate(ctx, base, lo::kGroupPredicate)) return;
  if (lo::event_running(base, lo::kSceneEventId)) return;
  ctx.r3 = lo::kTrackRecord;
  guest::call_indirect(ctx, base, lo::kTrackDraw);
}

using namespace ls::steps;
constexpr ls::SceneStep kHub[] = {
    named(scene_draw_method),
    call(0x82621200),  // the water-surface items
    call(0x82620A38),  // the element pass
    call(0x82622330),  // the fading props
    named(instance_set_step),
    call(0x82621B30),  // the composite queued
    named(timed_track_draw),  call(0x826230F8),
    call(0x82622FB8),  // the composite props queued
};

constexpr ls::CallListRow kDrawPair{{0x82623978, 0x82621C18}};

}  // namespace

// Update hub (r3 = the scene): its draw method (slot 17), the water-surface
// items, the element pass, the fading props, the instance set's step, the
// queued composite, the timed track, the record tables and the queued
// composite props.
PPC_FUNC_IMPL(__imp__sub_82620418) { ls::scene_steps(ctx, base, kHub); }

// Draw pair (r3 = the scene): the off-screen pass, then the scene's own
// off-screen passes.
PPC_FUNC_IMPL(__imp__sub_826200B0) { ls::call_list_method(ctx, base, kDrawPair); }
