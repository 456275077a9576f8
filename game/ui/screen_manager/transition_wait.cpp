// The transition wait list of the screen manager and the display element of
// text channel 0 that screen transitions wait for: adding wait handlers, the
// handler that waits for the element to be fully shown, and the show,
// refresh, open and close animations started from the element's template.
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/display_items.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

using guest::load_u32;
using guest::r32;

constexpr uint32_t kChannel = 0x833BC720;
constexpr uint32_t kChannelText = 0x833BC728;
constexpr uint32_t kChannelState = 0x833BC7B0;
constexpr uint32_t kDisplayItem = 0x833BC7AC;
constexpr uint32_t kTemplate = ui_text::kDisplayItemTemplate;
constexpr uint32_t kShownEndValue = 0x83DC8A98;
constexpr uint32_t kChannelClosed = 4;
constexpr uint32_t kLevelScale = 0x82003290;
constexpr uint32_t kRefreshScale = 0x821E277C;
constexpr uint32_t kOpenScale = 0x821E2790;
constexpr uint32_t kFullLevel = 255;
constexpr uint32_t kElementShown = 0x8259BFE0;

using ui_text::DisplayItemTemplate;

int32_t display_level(PPCContext& ctx, uint8_t* base) {
  sub_824DA790(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

bool channel_closed(const uint8_t* base) { return load_u32(base, kChannelState) == kChannelClosed; }

// Start value of an open or close: nothing shown when the channel is closed,
// else the channel's text.
uint32_t channel_start(const uint8_t* base) {
  return channel_closed(base) ? 0 : load_u32(base, kChannelText);
}

// Fills the fixed fields of the template with a variant, style and length;
// start and end values are left to the caller.
DisplayItemTemplate& fill_template(uint8_t* base, uint8_t variant, uint8_t style, uint16_t frames) {
  auto& t = guest::at<DisplayItemTemplate>(base, kTemplate);
  t.kind = 0;
  t.variant = variant;
  t.priority = 0;
  t.stay = 1;
  t.fade_mode = style;
  t.white = 0;
  t.running = 0;
  t.fade_in = static_cast<int16_t>(frames);
  t.curve = 1;
  t.delay = 0;
  return t;
}

void start_item(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kChannel;
  ctx.r4 = kDisplayItem;
  ctx.r5 = kTemplate;
  sub_824DABF0(ctx, base);
}

// Frames of an animation scaled from the current level: level x K1 x K2 in
// single precision, truncated; 1 when that is 0 or negative, else its low 16
// bits.
uint16_t scaled_frames(const uint8_t* base, int32_t level, uint32_t second_scale) {
  const float frames = static_cast<float>(level) * guest::load_f32(base, kLevelScale) *
                       guest::load_f32(base, second_scale);
  const int32_t n = guest::to_s32(frames);
  return n <= 0 ? 1 : static_cast<uint16_t>(n);
}

// Adds a wait handler to the manager's list while it has room; the count as
// it was before.
uint32_t add_wait(uint8_t* base, uint32_t handler, uint32_t argument) {
  ScreenManager& m = manager(base);
  const uint32_t count = m.wait_count.get();
  if (count < kWaitSlots) {
    m.wait_handler[count] = handler;
    m.wait_argument[count] = argument;
    m.wait_done[count] = 0;
    m.wait_count = count + 1;
    m.wait_bits = m.wait_bits.get() | kWaitHandlers;
  }
  return count;
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Adds wait handler r3 with argument r4 to the screen manager's transition
// wait list while it has fewer than four. r3 = the count before (4 when full).
PPC_FUNC_IMPL(__imp__sub_825A17F0) { ctx.r3 = add_wait(base, r32(ctx.r3), r32(ctx.r4)); }

// Shows the channel element with variant 1 and makes the transition wait
// until it is fully shown.
PPC_FUNC_IMPL(__imp__sub_8259FE68) {
  ctx.r3 = 1;
  sub_8259FDD0(ctx, base);
  add_wait(base, kElementShown, 0);
}

// Wait handler: r3 = 1 once the channel element's display level is 255.
PPC_FUNC_IMPL(__imp__sub_8259BFE0) {
  ctx.r3 = display_level(ctx, base) >= static_cast<int32_t>(kFullLevel) ? 1 : 0;
}

// Shows the channel element: r3 = animation variant. A 30-frame animation from
// the current level up to 255.
PPC_FUNC_IMPL(__imp__sub_8259FDD0) {
  const auto variant = static_cast<uint8_t>(ctx.r3);
  DisplayItemTemplate& t = fill_template(base, variant, 34, 30);
  const int32_t level = display_level(ctx, base);
  t.colour_b = kFullLevel;
  t.colour_a = static_cast<uint32_t>(level) & 0xFF;
  start_item(ctx, base);
}

// Refreshes the channel element: at level 0 the channel is closed when it
// still holds something; otherwise variant 1 restarts over a length scaled
// from the level, keeping its start and end values.
PPC_FUNC_IMPL(__imp__sub_8259FCA8) {
  const int32_t level = display_level(ctx, base);
  if (level < 1) {
    const bool holds = guest::load_u8(base, kChannel + 13) == 0
                           ? guest::load_u8(base, kChannel + 4) != 0
                           : load_u32(base, kChannel + 4) != 0;
    if (!channel_closed(base) && holds) {
      ctx.r3 = 0;
      sub_824DA740(ctx, base);
    }
    return;
  }
  fill_template(base, 1, 17, scaled_frames(base, level, kRefreshScale));
  start_item(ctx, base);
}

// Opens the channel element for the current screen of the manager r3:
// screens 4 and 5 take variant 2 down to nothing, the others variant 8 to the
// shown value, over a length scaled from the level.
PPC_FUNC_IMPL(__imp__sub_825A2B60) {
  const ScreenManager& m = guest::at<ScreenManager>(base, r32(ctx.r3));
  const int8_t screen = m.current;
  const int32_t level = display_level(ctx, base);
  const uint32_t start = channel_start(base);
  const bool dark = screen == 4 || screen == 5;
  DisplayItemTemplate& t =
      fill_template(base, dark ? 2 : 8, dark ? 33 : 34, scaled_frames(base, level, kOpenScale));
  t.colour_a = start;
  t.colour_b = dark ? 0 : load_u32(base, kShownEndValue);
  start_item(ctx, base);
}

// Closes the channel element for the manager r3 when its screen is 4 or 5
// (variant 2) or it changes to screen 4 (variant 9): 15 frames up to 255, and
// the transition waits for it. Any other screen leaves everything alone.
PPC_FUNC_IMPL(__imp__sub_825A2C80) {
  const ScreenManager& m = guest::at<ScreenManager>(base, r32(ctx.r3));
  uint8_t variant;
  if (m.current == 4 || m.current == 5) {
    variant = 2;
  } else if (m.next == 4) {
    variant = 9;
  } else {
    return;
  }
  DisplayItemTemplate& t = fill_template(base, variant, 34, 15);
  t.colour_a = channel_start(base);
  t.colour_b = kFullLevel;
  start_item(ctx, base);
  add_wait(base, kElementShown, 0);
}
