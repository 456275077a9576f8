// The four render-item wrapper methods (render_item_wrappers.h). They are
// reached only through method and callback tables of guest data.
#include "scene/animation_sampling/render_item_wrappers.h"

#include "velra_pch.h"

namespace velra::game::render_item_wrappers {

namespace {

constexpr uint32_t kItemWord = 8;  // of the wrapper: the render item
constexpr uint32_t kSwitchOrIndex = 8;
constexpr uint32_t kIndexCount = 24;
constexpr uint32_t kToggleWord = 28;
constexpr uint32_t kDivideByZeroTrap = 6;

}  // namespace

const RenderItemWrapper kRenderItemWrappers[4] = {
    {0x825AB510, 36, sub_82551240, FollowUp::kToggle},
    {0x825AB590, 36, sub_82551240, FollowUp::kNone},
    {0x825AB5F0, 16, sub_82551528, FollowUp::kCycle},
    {0x825AB678, 16, sub_82551528, FollowUp::kNone},
};

void run_render_item_wrapper(PPCContext& ctx, uint8_t* base, const RenderItemWrapper& wrapper) {
  const uint32_t argument = guest::r32(ctx.r4);
  const uint32_t item = guest::load_u32(base, guest::r32(ctx.r3) + kItemWord);
  const uint32_t callback = guest::load_u32(base, item + wrapper.callback_offset);
  if (callback != 0) {
    ctx.r3 = argument;
    guest::call_indirect(ctx, base, callback);
  }
  ctx.r3 = item;
  ctx.r4 = argument;
  wrapper.render(ctx, base);
  switch (wrapper.follow_up) {
    case FollowUp::kToggle:
      if (guest::load_u32(base, item + kSwitchOrIndex) != 0) {
        guest::store_u32(base, item + kToggleWord, guest::load_u32(base, item + kToggleWord) ^ 1);
      }
      break;
    case FollowUp::kCycle: {
      const uint32_t count = guest::load_u32(base, item + kIndexCount);
      const uint32_t next = guest::load_u32(base, item + kSwitchOrIndex) + 1;
      if (count == 0) guest::trap(ctx, kDivideByZeroTrap);
      guest::store_u32(base, item + kSwitchOrIndex, count == 0 ? next : next % count);
      break;
    }
    case FollowUp::kNone: break;
  }
  ctx.r3 = 0;
}

}  // namespace velra::game::render_item_wrappers

using velra::game::render_item_wrappers::kRenderItemWrappers;
using velra::game::render_item_wrappers::run_render_item_wrapper;

// Render item with the toggle: callback +36, sub_82551240, then bit 0 of
// item +28 flips while item +8 is set.
PPC_FUNC_IMPL(__imp__sub_825AB510) { run_render_item_wrapper(ctx, base, kRenderItemWrappers[0]); }
// Render item: callback +36, then sub_82551240.
PPC_FUNC_IMPL(__imp__sub_825AB590) { run_render_item_wrapper(ctx, base, kRenderItemWrappers[1]); }
// Render item with the cycling index: callback +16, sub_82551528, then item
// +8 steps modulo item +24.
PPC_FUNC_IMPL(__imp__sub_825AB5F0) { run_render_item_wrapper(ctx, base, kRenderItemWrappers[2]); }
// Render item: callback +16, then sub_82551528.
PPC_FUNC_IMPL(__imp__sub_825AB678) { run_render_item_wrapper(ctx, base, kRenderItemWrappers[3]); }
