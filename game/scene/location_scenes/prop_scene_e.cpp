// PropSceneE: its 176 props and their shared-record links, the clock of its
// animated object and the variant step of its model's animated materials.
#include "ppc/unbuilt_routine.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kPropSceneEAnimatedObject = 0x82E47E88;
constexpr uint32_t kPropSceneEClock = 0x82E47EA4;

// Load: the props take the asset handle; three named records and five
// placement records link to the shared records; the animated object takes
// its tables and the object; the variant builder follows.
constexpr SceneStep kPropSceneELoad[] = {
    steps::load_props(0x82E462C8, 176),
    steps::named_records(0x82B7AB48, 3, LinkValue::SharedRecords),
    steps::placement_records(0x83C75530 + 88, 5, LinkValue::SharedRecords),
    steps::animated_object(kPropSceneEAnimatedObject, 0x82B7AB84, 0x82B7AAE0),
    steps::call(0x826042B8),
};

constexpr ClockEntry kPropSceneEClocks[] = {{kPropSceneEClock}};
constexpr SceneClock kPropSceneEClockRow{kPropSceneEClocks};

// View modes 0 and 2 take the constant at 0x823EBF4C, 1 and 3 zero.
constexpr VariantStep kPropSceneEVariantStep{0x823EBF4C, 0x823E9434, 0x825AD290, 48};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Load: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82603E28) { scene_steps(ctx, base, kPropSceneELoad); }

// Frame update: r3 = the scene object; unpaused, the clock advances.
PPC_FUNC_IMPL(__imp__sub_82604020) { scene_clock(ctx, base, kPropSceneEClockRow); }

// Variant step: r3 = the scene object; the view mode picks the rate of its
// variant set.
PPC_FUNC_IMPL(__imp__sub_82604180) { variant_step(ctx, base, kPropSceneEVariantStep); }

// The variant builder of the class (records 0x83985B60), not translated yet:
// it reports its call and does nothing.
PPC_FUNC_IMPL(__imp__sub_826042B8) { velra::game::unbuilt_routine(ctx, base, 0x826042B8); }
