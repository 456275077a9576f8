// The deformed-prop scene: 42 props, one model instance whose pose it steps
// every frame (120 steps ahead at a reset), and two draw lists drawn after
// the props.
#include "guest.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using namespace steps;

constexpr uint32_t kDeformedProps = 0x82E360B0;
constexpr uint32_t kDeformedPropCount = 42;
constexpr uint32_t kInstanceHandle = 80;  // s32, negative = none
constexpr uint32_t kToggleWord = 84;
constexpr uint32_t kInstanceRecords = 0x83C0B740;
constexpr uint32_t kInstanceRecordSize = 128;
constexpr uint32_t kWarmUpSteps = 120;

constexpr uint32_t kPoseStep = 0x824AF6F0;
constexpr uint32_t kPoseSample = 0x824AF538;
constexpr uint32_t kPoseApply = 0x824AF888;
constexpr uint32_t kDrawListEntries = 0x825C8578;
constexpr uint32_t kDrawLists[] = {0x82E36740, 0x82E36754};
constexpr uint32_t kDrawListArgument = 32;

void instance_call(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t target) {
  ctx.r3 =
      guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, object + kInstanceHandle)));
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, target);
}

// The instance's record marked for a fresh pose (when it has one), then the
// pose stepped 120 times, the handle read again for every step.
void pose_warm_up(PPCContext& ctx, uint8_t* base, uint32_t object) {
  const auto handle = static_cast<int32_t>(guest::load_u32(base, object + kInstanceHandle));
  if (handle >= 0) {
    const uint32_t record = kInstanceRecords + kInstanceRecordSize * static_cast<uint32_t>(handle);
    if (guest::load_u32(base, record + 64) != 0) guest::store_u32(base, record + 104, 1);
  }
  for (uint32_t k = 0; k < kWarmUpSteps; ++k) instance_call(ctx, base, object, kPoseStep);
}

// The pose sampled and applied, paused or not; bit 0 of the toggle word flips.
void pose_frame(PPCContext& ctx, uint8_t* base, uint32_t object) {
  instance_call(ctx, base, object, kPoseSample);
  instance_call(ctx, base, object, kPoseApply);
  guest::store_u32(base, object + kToggleWord, guest::load_u32(base, object + kToggleWord) ^ 1u);
}

constexpr SceneStep kDeformedStart[] = {
    reserve(0x018DC810), commit(0x000456E0), load_props(kDeformedProps, kDeformedPropCount),
    call(0x825DF198),  // the model instance
};

constexpr SceneStep kDeformedReset[] = {
    identity_props(kDeformedPropCount),
    named(pose_warm_up),
};

constexpr SceneStep kDeformedFrame[] = {named(pose_frame)};

// Each draw list draws its entries (r4 = the object, r5 = 32).
void draw_lists(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (uint32_t list : kDrawLists) {
    ctx.r3 = list;
    ctx.r4 = object;
    ctx.r5 = kDrawListArgument;
    guest::call_indirect(ctx, base, kDrawListEntries);
  }
}

constexpr PropDrawRow kDeformedPropDraw{
    .prop_count = kDeformedPropCount,
    .exclusions = 0x82B80F48,
    .exclusion_count = 2,
    .draw_clears_r5 = true,
    .after_props = draw_lists,
    .props_only = true,
};

// The instance's deformation set-up with r3 = its handle.
constexpr ThunkRow kDeformationSetup{0x824AEF68, kInstanceHandle, true};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Start: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825DEEC0) { scene_steps(ctx, base, kDeformedStart); }

// Reset: the props at the identity, the pose 120 steps ahead.
PPC_FUNC_IMPL(__imp__sub_825DEF88) { scene_steps(ctx, base, kDeformedReset); }

// Frame update.
PPC_FUNC_IMPL(__imp__sub_825DF098) { scene_steps(ctx, base, kDeformedFrame); }

// Prop draw: the props, then the two draw lists.
PPC_FUNC_IMPL(__imp__sub_825DF0E8) { prop_draw(ctx, base, kDeformedPropDraw); }

// Deformation set-up of the scene's model instance.
PPC_FUNC_IMPL(__imp__sub_825DEF80) { thunk_method(ctx, base, kDeformationSetup); }
