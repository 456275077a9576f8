// The swing-rig scene's deferred draws and small methods: the message method
// that advances its instance set, the list-2 submission and callback that
// draw element 90 under the identity transform, and the effect stage of its
// render-stage chain.
#include "guest.h"
#include "scene/location_scenes/command_draw.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/render_hooks.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr PhaseCall kSwingRigMessages[] = {
    {.phase = 4, .target = 0x825A4550, .r3 = 0x82E50F80},
};

constexpr QueueEntryRow kSwingRigElementEntry{
    .list = 3, .word = 0, .callback = 0x8261D548, .then_draw_step = 0};

constexpr PublishedPropCallbackRow kSwingRigElement{.prop = 90, .command_class = 0x823C151C};

constexpr EffectDrawableRow kSwingRigEffect{.vertex_shader = 0x83986230,
                                            .pixel_shader = 0x83986234,
                                            .vertex_code = 0x821D44D8,
                                            .pixel_code = 0x821D53F0,
                                            .vector = 0x83DC9610,
                                            .vector_filled = 0x83DC9620,
                                            .texture_entry = 178};
constexpr RenderHookRow kSwingRigEffectStage{
    .work = nullptr, .slot = kHookRender, .effect = &kSwingRigEffect};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Message method: on message 4 (r4) the scene's instance set advances; any
// other message does nothing. r3 is not read.
PPC_FUNC_IMPL(__imp__sub_8261C758) { phase_switch(ctx, base, kSwingRigMessages); }

// Queues the element-90 callback for the scene (r3) in the list at queue +48.
PPC_FUNC_IMPL(__imp__sub_8261D950) { queue_entry(ctx, base, kSwingRigElementEntry); }

// Render-queue callback (r4 = the scene): the identity into transform slot 2,
// then element 90 queued with its command list and the scene's command.
PPC_FUNC_IMPL(__imp__sub_8261D548) { published_prop_callback(ctx, base, kSwingRigElement); }

// Effect stage of the scene's render-stage chain: r3 = the stage (+8 its
// effect record), r4 = the pass record; the next stage's result, or 1 at the
// end of the chain.
PPC_FUNC_IMPL(__imp__sub_8261DC68) { render_hook(ctx, base, kSwingRigEffectStage); }
