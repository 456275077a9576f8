// Location scene class C: its loader, start, composite set-up, clock of the
// animated objects and phase step over the scene step engines.
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/rig_pose.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using namespace steps;

// The prop draw's variant table starts at 0x82E31518, 1720 bytes further on, which leaves room for
// exactly 43 entries of 40 bytes.
constexpr uint32_t kClassCProps = 0x82E30E60;
constexpr uint32_t kClassCRig = 0x82E316A0;
constexpr uint32_t kClassCAnimated1 = 0x82E320C0;
constexpr uint32_t kClassCParts = 0x82E320E0;
constexpr uint32_t kClassCComposite = 0x82E32140;
constexpr uint32_t kClassCAnimated3 = 0x82E32174;
constexpr uint32_t kClassCAnimated4 = 0x82E32194;
// A guest address like the others, not the number zero; the clock resets receive it as the place
// of their start value.
constexpr uint32_t kZero = 0x823E9434;

// Each animated object comes after the named and placement records listed for it. The call to
// 0x825D5C20 runs the composite set-up table below from inside this one, between the first and
// third objects.
constexpr SceneStep kClassCLoad[] = {
    reserve(0x019ED810),
    commit(0x62A0),
    load_props(kClassCProps, 43),
    call_with(0x825D5350, kClassCRig),  // rig links
    named_records(0x82B8263C, 3, LinkValue::SharedRecords),
    placement_records(0x83C4B4E8, 6, LinkValue::SharedRecords),
    animated_object(kClassCAnimated1, 0x82B82678, 0x82B825D4),
    call(0x825D5C20),  // composite set-up
    named_records(0x82B82764, 1, LinkValue::PropTable),
    placement_records(0x83C46788, 39, LinkValue::PropTable),
    animated_object(kClassCAnimated3, 0x82B82774, 0x82B82734),
    named_records(0x82B827B4, 1, LinkValue::PropTable),
    placement_records(0x83C4A2B8, 47, LinkValue::PropTable),
    animated_object(kClassCAnimated4, 0x82B827C4, 0x82B82780),
    call(0x825D5E40),  // the six animated model slots
};

// The part table precedes the composite because the composite step takes its address.
constexpr SceneStep kClassCCompositeSetup[] = {
    named_records(0x82B826EC, 3, LinkValue::SharedRecords),
    placement_records(0x83C48518, 69, LinkValue::SharedRecords),
    part_table(kClassCParts),
    composite(kClassCComposite, kClassCParts),
};

// The three clock resets hit the same +28 words that the clock table lists, so another animated
// object needs an entry in both tables as well as in the loader.
constexpr SceneStep kClassCStart[] = {
    identity_props(43),
    draw_state(),
    named(reset_rig_sub_objects),
    clock_reset(kClassCAnimated1 + 28, kZero),
    composite_start(kClassCComposite),
    clock_reset(kClassCAnimated3 + 28, kZero),
    clock_reset(kClassCAnimated4 + 28, kZero),
};

// Only the composite names a second word: 0x82E32140 + 48 is 0x82E32170, the last word before the
// third object at 0x82E32174.
constexpr ClockEntry kClassCClockEntries[] = {
    {kClassCAnimated1 + 28},
    {kClassCComposite + 28, kClassCComposite + 48},
    {kClassCAnimated3 + 28},
    {kClassCAnimated4 + 28},
};
constexpr SceneClock kClassCClock{kClassCClockEntries};

constexpr PhaseCall kClassCPhases[] = {{3, 0x825B0050, kClassCComposite}};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825D2F48) { scene_steps(ctx, base, kClassCLoad); }
// Reached through its guest address in the load table, so the two must stay matched.
PPC_FUNC_IMPL(__imp__sub_825D5C20) { scene_steps(ctx, base, kClassCCompositeSetup); }
PPC_FUNC_IMPL(__imp__sub_825D3140) { scene_steps(ctx, base, kClassCStart); }
PPC_FUNC_IMPL(__imp__sub_825D32B0) { scene_clock(ctx, base, kClassCClock); }
PPC_FUNC_IMPL(__imp__sub_825D36F8) { phase_switch(ctx, base, kClassCPhases); }
