// PropSceneD: its 135 props and their shared-record links, the start and
// clock of its animated object, the variant step of its animated materials
// and the draw step of its turning element.
#include "scene/location_scenes/command_draw.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/variant_builder.h"
#include "scene/poolside_scenes/poolside_transforms.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// Thirteen rows of two materials, each with its textures A, B and C.
constexpr VariantBuilderRow kPropSceneDVariants{0x82B7AD00, 0x839859C0, 26};

using guest::load_f32;
using guest::load_u32;

constexpr uint32_t kPropSceneDPropCount = 135;
constexpr uint32_t kPropSceneDClock = 0x82E45F68;
constexpr uint32_t kPropSceneDZero = 0x823E9434;

// Load: the props take the asset handle; three named records and four
// placement records link to the shared records; the animated object takes
// its tables and the object; the variant builder follows.
constexpr SceneStep kPropSceneDLoad[] = {
    steps::load_props(0x82E44A34, kPropSceneDPropCount),
    steps::named_records(0x82B7ACF4, 3, LinkValue::SharedRecords),
    steps::placement_records(0x83C749E0 + 88, 4, LinkValue::SharedRecords),
    steps::animated_object(0x82E45F4C, 0x82B7AED0, 0x82B7AE38),
    steps::call(0x82603990),
};

// Start: every prop at the identity, the clock at zero, prop 29 seen in view
// modes 2 and 3 only, the variant set in the view mode's state.
constexpr SceneStep kPropSceneDStart[] = {
    steps::identity_props(kPropSceneDPropCount),
    steps::clock_reset(kPropSceneDClock, kPropSceneDZero),
    steps::view_mask(29, 12),
    steps::variant_state(),
};

constexpr ClockEntry kPropSceneDClocks[] = {{kPropSceneDClock}};
constexpr SceneClock kPropSceneDClockRow{kPropSceneDClocks};

// View modes 0 and 2 take the constant at 0x823EBF54, 1 the one at
// 0x823EBF50, 3 zero.
constexpr VariantStep kPropSceneDVariantStep{
    .a = 0x823EBF54, .b = kPropSceneDZero, .target = 0x825AD290, .record = 48, .mode1 = 0x823EBF50};

// The turning element: the index at the list position (+64, +72) names a
// shared record; it is turned about Y by the angle +76, element 54 also
// lifted by the constant at 0x821E285C, and drawn with a command list.
constexpr uint32_t kPropSceneDLift = 0x821E285C;
constexpr uint32_t kPropSceneDLiftedElement = 54;

void prop_scene_d_turned_element(PPCContext& ctx, uint8_t* base, uint32_t object) {
  const uint32_t e = load_u32(base, load_u32(base, object + 64) + 4 * load_u32(base, object + 72));
  const float y = e == kPropSceneDLiftedElement ? load_f32(base, kPropSceneDLift) : 0.0f;
  guest::Frame frame(ctx, base, 0xC0);
  const engine::Mat4 m = engine::multiply(
      rotation(ctx, base, kRotateY, frame.local(0x70), load_f32(base, object + 76)),
      translation(0.0f, y, 0.0f));
  const uint32_t element = load_u32(base, kSharedObjectRecords) + sizeof(ScenePropObject) * e;
  auto& prop = guest::at<ScenePropObject>(base, element);
  prop.draw_variant = 2;
  prop.draw_word = 0;
  engine::pass_matrix(ctx, base, m, 1);
  guest::set_stack_arg(base, frame.sp(), 10, uint32_t{0});
  guest::call_virtual(ctx, base, element, kPropSetMatrix);
  ctx.r3 = element;
  ctx.r5 = 0;
  ctx.f1 = load_f32(base, kPropDrawUnit);
  guest::call_indirect(ctx, base, 0x825B4458);
}

constexpr PropDrawRow kPropSceneDDraw{.prop_count = 0,
                                      .draw_clears_r5 = true,
                                      .after_props = prop_scene_d_turned_element,
                                      .props_only = true};

constexpr uint32_t kPropSceneDItemLists[] = {0x82E45F6C};

// After the props: the animated object, then the item list.
void prop_scene_d_after_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = 0x82E45F4C;
  guest::call_indirect(ctx, base, 0x825AE108);
  draw_item_lists(ctx, base, object, kPropSceneDItemLists, 32);
}

// Every prop but the one listed, each as it stands.
constexpr PropDrawRow kPropSceneDPropDraw{
    .prop_count = kPropSceneDPropCount,
    .exclusions = 0x82B7ACF0,
    .exclusion_count = 1,
    .draw_clears_r5 = true,
    .after_props = prop_scene_d_after_props,
    .view_mode_transform = false,
};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Load: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_826033D0) { scene_steps(ctx, base, kPropSceneDLoad); }

// Start: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_826034B8) { scene_steps(ctx, base, kPropSceneDStart); }

// Frame update: r3 = the scene object; unpaused, the clock advances.
PPC_FUNC_IMPL(__imp__sub_826035B0) { scene_clock(ctx, base, kPropSceneDClockRow); }

// Variant step: r3 = the scene object; the view mode picks the rate of its
// variant set.
PPC_FUNC_IMPL(__imp__sub_82603680) { variant_step(ctx, base, kPropSceneDVariantStep); }

// Draw step: r3 = the scene object; the turning element.
PPC_FUNC_IMPL(__imp__sub_826036F0) { prop_draw(ctx, base, kPropSceneDDraw); }

// Variant builder: r3 = the scene object; every material shows variant A.
PPC_FUNC_IMPL(__imp__sub_82603990) { variant_builder(ctx, base, kPropSceneDVariants); }

// Draw method: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_826035E0) { prop_draw(ctx, base, kPropSceneDPropDraw); }
