// PropSceneB: a scene of 103 props with a clock, the texture flipbook and the
// variant set of its model's animated materials, and four props drawn with a
// draw command list of their own.
#include "scene/location_scenes/command_draw.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/location_scenes/variant_builder.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// Nine rows of three materials, each with its textures A, B and C.
constexpr VariantBuilderRow kPropSceneBVariants{0x82B7B048, 0x83985810, 27};
// View modes 0 and 2 take the constant at 0x823EBF58, 1 and 3 zero.
constexpr VariantStep kPropSceneBVariantStep{0x823EBF58, 0x823E9434, 0x825AD290, 48};
constexpr ValueRow kPropSceneBNothing{ValueKind::kNothing};

constexpr uint32_t kPropSceneBAnimated = 0x82E41C9C;
constexpr uint32_t kPropSceneBClock = 0x82E41CB8;

// Initialise: the 103 props loaded, the shared object records linked into
// three named records and seven placement records, the animated objects'
// tables, then the variant set.
constexpr SceneStep kPropSceneBInitialise[] = {
    steps::load_props(0x82E40C58, 103),
    steps::named_records(0x82B7AF14, 3, LinkValue::SharedRecords),
    steps::placement_records(0x83C73F70 + 88, 7, LinkValue::SharedRecords),
    steps::animated_object(kPropSceneBAnimated, 0x82B7B028, 0x82B7AF90),
    steps::call(0x82602F58),
};

// Update: unpaused the clock runs; the flipbook step follows, paused or not.
constexpr SceneStep kPropSceneBUpdate[] = {
    steps::advance_clock(kPropSceneBClock),
    steps::call(0x82602D70),
};

// Only a frame that advances the flipbook binds its texture.
constexpr TextureFrameAnimRow kPropSceneBFlipbook{
    .records = 0x82B7AF70, .count = 1, .bind_on_advance_only = true, .no_frames_show_first = true};

// The four listed props, each with the draw mode and word of the first of
// three records keyed by its id (a prop no record names keeps its own), its
// command list closed by one extra command.
constexpr uint32_t kListedProps = 0x82B7B034;
constexpr uint32_t kListedPropCount = 4;
constexpr uint32_t kListedModes = 0x82B7AEFC;  // {+0 id, +4 u16 draw mode, +8 draw word}
constexpr uint32_t kListedModeCount = 3;
constexpr uint32_t kListedModeSize = 12;
constexpr uint32_t kListedClosing = 0x823C0D68;

void prop_scene_b_listed_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t list = frame.local(0x50);
  ctx.r3 = kPropSceneBAnimated;
  guest::call_indirect(ctx, base, 0x825AE108);
  for (uint32_t k = 0; k < kListedPropCount; ++k) {
    const uint32_t prop = scene_prop(base, object, guest::load_u32(base, kListedProps + 4 * k));
    auto& p = guest::at<ScenePropObject>(base, prop);
    for (uint32_t m = 0; m < kListedModeCount; ++m) {
      const uint32_t mode = kListedModes + kListedModeSize * m;
      if (guest::load_u32(base, mode) != p.id) continue;
      p.draw_word = guest::load_u32(base, mode + 8);
      p.draw_variant = guest::load_u16(base, mode + 4);
      break;
    }
    open_prop_command_list(ctx, base, prop, list);
    append_closing_command(ctx, base, list, kListedClosing);
    queue_prop_model_draw(ctx, base, prop, list);
  }
}

// No prop walk of its own: the animated objects and the listed props alone.
constexpr PropDrawRow kPropSceneBPropDraw{
    .prop_count = 0,
    .after_props = prop_scene_b_listed_props,
    .props_only = true,
};

constexpr uint32_t kPropSceneBPropCount = 103;
constexpr uint32_t kZero = 0x823E9434;

// Reset: every prop at the identity, the clock at zero, props 34, 46 and 31
// seen in view modes 2 and 3 only, the flipbook at a random frame and the
// variant set in the current view mode's state.
constexpr SceneStep kPropSceneBReset[] = {
    steps::identity_props(kPropSceneBPropCount),
    steps::clock_reset(kPropSceneBClock, kZero),
    steps::view_mask(34, 12),
    steps::view_mask(46, 12),
    steps::view_mask(31, 12),
    steps::random_frame(0x82B7AF70),
    steps::variant_state(),
};

constexpr uint32_t kPropSceneBItemLists[] = {0x82E41C70, 0x82E41C84};

// After the props: the listed props' draw, then the two item lists.
void prop_scene_b_after_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  guest::call_indirect(ctx, base, 0x82602E40);
  draw_item_lists(ctx, base, object, kPropSceneBItemLists, 32);
}

// Every prop but the eight listed ones, each with the draw mode of the first
// of two records keyed by its id (a prop no record names keeps its own).
constexpr PropDrawRow kPropSceneBDraw{
    .prop_count = kPropSceneBPropCount,
    .exclusions = 0x82B7AEDC,
    .exclusion_count = 8,
    .variants = kListedModes,
    .variant_count = 2,
    .draw_clears_r5 = true,
    .after_props = prop_scene_b_after_props,
    .view_mode_transform = false,
    .variant_first_half = true,
};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Variant builder: r3 = the scene object; every material shows variant A.
PPC_FUNC_IMPL(__imp__sub_82602F58) { variant_builder(ctx, base, kPropSceneBVariants); }

// An empty method of the class: returns at once.
PPC_FUNC_IMPL(__imp__sub_82602E38) { value_method(ctx, base, kPropSceneBNothing); }

// Variant step: r3 = the scene object; the view mode picks the rate of its
// variant set.
PPC_FUNC_IMPL(__imp__sub_82602D08) { variant_step(ctx, base, kPropSceneBVariantStep); }

// Initialise method: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82602930) { scene_steps(ctx, base, kPropSceneBInitialise); }

// Update method: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82602B48) { scene_steps(ctx, base, kPropSceneBUpdate); }

// Flipbook step: r3 = the scene object; every period-th frame the next
// texture of the list goes into its material slot; nothing while paused.
PPC_FUNC_IMPL(__imp__sub_82602D70) { texture_frame_anim(ctx, base, kPropSceneBFlipbook); }

// Draw step: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82602E40) { prop_draw(ctx, base, kPropSceneBPropDraw); }

// Reset method: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82602A18) { scene_steps(ctx, base, kPropSceneBReset); }

// Draw method: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82602B78) { prop_draw(ctx, base, kPropSceneBDraw); }
