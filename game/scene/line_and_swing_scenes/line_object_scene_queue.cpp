// The queued draw of the line-object scene's two composite props: the
// submission in the list at queue +80 and its two callbacks, one for a scene
// that is not the timing block's location (the camera presets of the
// registered objects first) and one for the scene of that location (the
// camera-publishing part draws). The second prop shows only while the
// group's own view holds or event 6 runs.
#include "guest.h"
#include "scene/line_and_swing_scenes/line_object_scene_draw.h"
#include "scene/location_scenes/queue_commands.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace lo = velra::game::location_scenes::line_object;

constexpr uint32_t kCompositeCallback = 0x82622C08;
constexpr uint32_t kLocalCompositeCallback = 0x82622C90;

constexpr ls::QueueEntryRow kCompositeDraw{.list = 5,
                                           .word = 0,
                                           .callback = kCompositeCallback,
                                           .then_draw_step = 0,
                                           .local_callback = kLocalCompositeCallback};

bool second_composite_shown(PPCContext& ctx, uint8_t* base) {
  return lo::call_predicate(ctx, base, lo::kGroupPredicate) ||
         lo::event_running(base, lo::kSceneEventId);
}

constexpr ls::CompositeCallbackRow kComposites{
    .location_presets = true,
    .composites = {lo::kManagerRecord, lo::kManagerRecordB},
    .composite_count = 2,
    .location_presets_first = true,
    .last_shown = second_composite_shown};

constexpr ls::CompositeCallbackRow kLocalComposites{
    .location_presets = true,
    .composites = {lo::kManagerRecord, lo::kManagerRecordB},
    .composite_count = 2,
    .composite_draw = 0x825B0B30,
    .last_shown = second_composite_shown};

}  // namespace

// Queues the composite props' callback for the scene (r3) in the list at
// queue +80: the local callback while the scene's location code (+32) is the
// timing block's, else the other one.
PPC_FUNC_IMPL(__imp__sub_82622FB8) { ls::queue_entry(ctx, base, kCompositeDraw); }

// Render-queue callback (r4 = the scene): the registered objects' presets and
// the slot's camera preset, then the two composite props.
PPC_FUNC_IMPL(__imp__sub_82622C08) { ls::composite_callback(ctx, base, kComposites); }

// Render-queue callback (r4 = the scene): the slot's camera preset, then the
// registered objects' presets, then the two composite props through the
// camera-publishing part draws.
PPC_FUNC_IMPL(__imp__sub_82622C90) { ls::composite_callback(ctx, base, kLocalComposites); }
