// SwingRigScene's draw: the swing rig and the animation set first, then the
// 131 elements that the skip rules let through (element 89 highlighted for
// its own draw), the water surface (element 60) with its ripple hook, and
// the scene's hand-over to the render passes: the flare position, the 17
// draw-state slots and the pass parameters, and the element-90 queue entry.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/command_draw.h"
#include "scene/location_scenes/prop_draw.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
using guest::load_u32;

constexpr uint32_t kSwingRigElements = 131;
constexpr uint32_t kSkippedElements = 0x82B78050;
constexpr uint32_t kSkippedElementCount = 22;
constexpr uint32_t kHighlightedElement = 89;
constexpr uint32_t kAnimationSet = 0x82E50F80;

// The water surface, element 60 of the scene's element array, and the
// method table of its ripple hook.
constexpr uint32_t kWaterSurface = 0x82E50350;
constexpr uint32_t kWaterHookClass = 0x823C1540;

void swing_rig_and_animation(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  guest::call_indirect(ctx, base, 0x8261E8D8);
  ctx.r3 = kAnimationSet;
  guest::call_indirect(ctx, base, 0x825A4798);
}

// Elements the loop leaves to the scene's other draws: 0 to 42, 104 to 117
// but 108 and 109 (bit i - 104 of 0x3FCF), and the swing rig's carriers 118
// to 128.
bool drawn_elsewhere(const uint8_t*, uint32_t i) {
  if (i <= 42) return true;
  if (i >= 104 && i <= 117) return ((0x3FCFu >> (i - 104)) & 1u) != 0;
  return i >= 118 && i <= 128;
}

void hand_over(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  guest::call_indirect(ctx, base, 0x8261DE70);
  ctx.v[1] = guest::load_v128(base, 0x83C8C090);
  guest::call_indirect(ctx, base, 0x82543020);
  ctx.r3 = 0x825A71B0;
  ctx.r4 = 0x82B78188;
  ctx.r5 = 17;
  ctx.r6 = 0;
  guest::call_indirect(ctx, base, 0x82543C10);
  ctx.r3 = 0x82B78174;
  ctx.r5 = load_u32(base, 0x83456708);
  ctx.r6 = 0;
  ctx.f1 = guest::load_f32(base, 0x82B9752C);
  guest::call_indirect(ctx, base, 0x825456D8);
  ctx.r3 = object;
  guest::call_indirect(ctx, base, 0x8261D950);
}

constexpr ls::PropDrawRow kSwingRigDraw{.prop_count = kSwingRigElements,
                                        .exclusions = kSkippedElements,
                                        .exclusion_count = kSkippedElementCount,
                                        .miss_resets = true,
                                        .highlight = ls::Highlight::kIndexSet,
                                        .highlight_set = {kHighlightedElement},
                                        .highlight_set_count = 1,
                                        .highlight_after_variant = true,
                                        .draw_clears_r5 = true,
                                        .after_props = hand_over,
                                        .opening = swing_rig_and_animation,
                                        .hidden = drawn_elsewhere,
                                        .view_mode_transform = false};

constexpr ls::CommandDrawRow kWaterSurfaceDraw{.animated = 0,
                                               .props = 0,
                                               .prop_count = 0,
                                               .descriptor = kWaterHookClass,
                                               .owned_prop = kWaterSurface};

}  // namespace

// Draw of the scene (r3), a method of its class table. The elements the
// loop draws keep draw variant 1; element 89 ends at variant 0 with its
// marks cleared.
PPC_FUNC_IMPL(__imp__sub_8261C540) { ls::prop_draw(ctx, base, kSwingRigDraw); }

// The water surface (r3 = the scene): its base command, the ripple hook
// {0x823C1540, next 0, the scene} when the frame's scratch ring can give it
// (else none), and its model draw highlighted; then back to variant 0.
PPC_FUNC_IMPL(__imp__sub_8261DE70) { ls::command_draw(ctx, base, kWaterSurfaceDraw); }
