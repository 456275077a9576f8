// PropSceneE: its 176 props and their shared-record links, the clock of its
// animated object and the variant step of its model's animated materials.
#include "scene/location_scenes/command_draw.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/variant_builder.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// Nine rows of three materials, each with its textures A, B and C.
constexpr VariantBuilderRow kPropSceneEVariants{0x82B7ABA0, 0x83985B60, 27};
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

constexpr uint32_t kPropSceneEPropCount = 176;

// Reset: every prop at the identity, the clock at zero, props 90, 50, 78
// and 79 seen in view modes 2 and 3 only and the variant set in the current
// view mode's state.
constexpr SceneStep kPropSceneEReset[] = {
    steps::identity_props(kPropSceneEPropCount),
    steps::clock_reset(kPropSceneEClock, 0x823E9434),
    steps::view_mask(90, 12),
    steps::view_mask(50, 12),
    steps::view_mask(78, 12),
    steps::view_mask(79, 12),
    steps::variant_state(),
};

// The animated object, then three props with one closing command each.
constexpr CommandDrawRow kPropSceneECommandDraw{
    .animated = kPropSceneEAnimatedObject,
    .props = 0x82B7AB90,
    .prop_count = 3,
    .descriptor = 0x823C0D68,
};

constexpr uint32_t kPropSceneEItemLists[] = {0x82E47E48, 0x82E47E5C, 0x82E47E70};

// After the props: the command draw, then the three item lists.
void prop_scene_e_after_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  guest::call_indirect(ctx, base, 0x826041E8);
  draw_item_lists(ctx, base, object, kPropSceneEItemLists, 32);
}

// Every prop but the six listed ones, each as it stands.
constexpr PropDrawRow kPropSceneEDraw{
    .prop_count = kPropSceneEPropCount,
    .exclusions = 0x82B7AAC8,
    .exclusion_count = 6,
    .draw_clears_r5 = true,
    .after_props = prop_scene_e_after_props,
    .view_mode_transform = false,
};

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

// Variant builder: r3 = the scene object; every material shows variant A.
PPC_FUNC_IMPL(__imp__sub_826042B8) { variant_builder(ctx, base, kPropSceneEVariants); }

// Reset method: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82603F10) { scene_steps(ctx, base, kPropSceneEReset); }

// Draw method: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82604050) { prop_draw(ctx, base, kPropSceneEDraw); }

// The draw's extras: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_826041E8) { command_draw(ctx, base, kPropSceneECommandDraw); }
