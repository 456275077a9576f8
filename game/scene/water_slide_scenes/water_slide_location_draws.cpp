// The water-slide location object's draws: the main draw and its sub-object
// pass (special-draw hooks, then the default draw of every sub-object not
// left out), the off-screen method, the composite-model callback, the keyed
// sub-object draw, the default draw of one element at the identity, and the
// render-queue callback that draws element 46 with the object's effect
// command appended to its command list.
#include "core/engine/shader_state.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/location_scenes/command_draw.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/node_hierarchy.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/prop_draw_helpers.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/sub_object_draw.h"
#include "scene/water_slide_scenes/water_slide_location.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr PublishedPropCallbackRow kWaterSlideEffectElement{.prop = 46,
                                                            .command_class = 0x823C0B9C};

constexpr PropDrawHelperRow kWaterSlideElementDraw{.highlighted = false, .identity_matrix = true};

// ---- Main draw ----

constexpr uint32_t kWaterSlideInstanceSet = 0x82E3C260;
constexpr uint32_t kWaterSlideRider = 0x82E3C100;
constexpr uint32_t kRiderPlacement = 0x82E3C1A0;
constexpr uint32_t kRiderMatrix = 0x82E3C1E0;
constexpr uint32_t kRiderAnimated = 0x83957D4D;
constexpr uint32_t kObjectDrawSlot = 17;

void water_slide_own_draw(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::call_virtual(ctx, base, object, kObjectDrawSlot);
}

// While the slide runs: a placed rider takes the placement matrix, and the
// rider model is drawn.
void water_slide_rider(PPCContext& ctx, uint8_t* base, uint32_t) {
  if (!water_slide_character_event(base)) return;
  if (guest::load_u8(base, kRiderAnimated) == 0)
    guest::copy_guest(base, kRiderMatrix, kRiderPlacement, 64);
  ctx.r3 = kWaterSlideRider;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, 0x825A6F18);
}

void water_slide_closing_draw(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, 0x825F8C20);
}

using namespace steps;
constexpr SceneStep kWaterSlideDraw[] = {
    named(water_slide_own_draw),
    call_with(0x825A4798, kWaterSlideInstanceSet),
    call(0x825F5150),  // the sub-objects
    named(water_slide_rider),
    call_with(0x825A75D0, kViewModeDrawState),
    call(0x825F8888),
    named(water_slide_closing_draw),
    call(0x825F5FF8),
    call_with(0x825AE108, 0x82E3C314),  // the animated-object record
};

// ---- Sub-object pass ----

constexpr uint32_t kSubObjectHooks = 0x82E3C0A0;
constexpr uint32_t kSubObjectHookCount = 6;

void water_slide_hooks(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t i) {
  prop_callback_entries(ctx, base, object, i, kSubObjectHooks, kSubObjectHookCount);
}

constexpr PropDrawRow kWaterSlideSubObjects{.prop_count = 56,
                                            .exclusions = 0x82B7CC90,
                                            .exclusion_count = 9,
                                            .props_only = true,
                                            .before_prop = water_slide_hooks,
                                            .draw_routine = 0x825F4FC8};

constexpr CallListRow kWaterSlideOffscreen{{0x825F6760, 0x825F61A8, 0x825F6548}};

constexpr CompositeCallbackRow kWaterSlideComposite{
    .location_presets = false, .composites = {0x82E3C2E0}, .composite_count = 1};

constexpr VariantLookupRow kWaterSlideDrawKeys{.table = 0x82E3C070, .count = 4};
constexpr SubObjectDrawRow kWaterSlideKeyedDraw{.keyed = &kWaterSlideDrawKeys};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Draw: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825F4E48) { scene_steps(ctx, base, kWaterSlideDraw); }

// Sub-object pass: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825F5150) { prop_draw(ctx, base, kWaterSlideSubObjects); }

// Off-screen method: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825F4E08) { call_list_method(ctx, base, kWaterSlideOffscreen); }

// Composite-model callback: r4 = the object; r3 is not read.
PPC_FUNC_IMPL(__imp__sub_825F8BE8) { composite_callback(ctx, base, kWaterSlideComposite); }

// Keyed sub-object draw: r3 = the sub-object.
PPC_FUNC_IMPL(__imp__sub_825F5098) { sub_object_draw(ctx, base, kWaterSlideKeyedDraw); }

// Default element draw: r3 = the element.
PPC_FUNC_IMPL(__imp__sub_825F4FC8) { prop_draw_helper(ctx, base, kWaterSlideElementDraw); }

// Render-queue callback: r4 = the scene object; r3 is not read. The identity
// goes into transform slot 2, then element 46 is drawn through a command list
// of its own that carries the effect command.
PPC_FUNC_IMPL(__imp__sub_825F5B08) { published_prop_callback(ctx, base, kWaterSlideEffectElement); }
