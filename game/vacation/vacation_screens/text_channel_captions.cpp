// The caption line of the vacation screens: display item 0 of the UI's timed
// display set (0x833BC720), started in one of its two caption styles and
// tested for activity. Main thread only.
#include "ui/text_messages/display_items.h"
#include "velra_pch.h"

using namespace velra::game::ui_text;

namespace {

constexpr int16_t kCaptionFadeFrames = 15;
constexpr uint8_t kFadeModeMask = 0x03;  // the set's fade is still on its way

// Starts item 0 as a staying caption of variant 1 on the eased curve, fading
// in over 15 frames in `style`.
void start_caption(PPCContext& ctx, uint8_t* base, uint8_t style) {
  ctx.r6 = 0;
  start_text_item(ctx, base, kCaptionFadeFrames, style);
}

}  // namespace

// Starts the caption line in style 17. No arguments, no result.
PPC_FUNC_IMPL(__imp__sub_826EDDA0) { start_caption(ctx, base, 17); }

// Starts the caption line in style 18. No arguments, no result.
PPC_FUNC_IMPL(__imp__sub_826EDE10) { start_caption(ctx, base, 18); }

// Caption activity: r3 = 1 while item 0 is holding (phase 2) or idle
// (phase 4), or while the set's fade mode has bit 0 or 1 set; else 0. The
// screens wait on this answer as the game has always given it, idle
// included.
PPC_FUNC_IMPL(__imp__sub_826EDE80) {
  const DisplayItemSet& set = display_item_set(base);
  const int32_t phase = set.items[0].phase;
  ctx.r3 = phase == kItemIdle || phase == kItemHold || (set.mode & kFadeModeMask) != 0 ? 1 : 0;
}
