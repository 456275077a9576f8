// 2D drawing layer: virtual screen and resource slots. The set-up of the
// virtual screen size is translated; the others are not yet: each reports its
// call and does nothing.
#include <bit>

#include "ppc/unbuilt_routine.h"
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;

// The scale of one axis: the unit value when the display already has the
// virtual size (no division), else display / virtual in single precision.
uint32_t axis_scale(const uint8_t* base, uint32_t display_word, int32_t size) {
  const auto display = static_cast<int32_t>(guest::load_u32(base, display_word));
  if (display == size) return guest::load_u32(base, kUnitValue);
  const float scale = static_cast<float>(display) / static_cast<float>(size);
  return std::bit_cast<uint32_t>(scale);
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_824DC040) { velra::game::unbuilt_routine(ctx, base, 0x824DC040); }
PPC_FUNC_IMPL(__imp__sub_824DE6F8) { velra::game::unbuilt_routine(ctx, base, 0x824DE6F8); }

// Virtual screen size: r3 = width, r4 = height (integers). Stores the
// requested size (and its copy) and the base scales that positions are
// multiplied with, then lets sub_824E3F08 set the current size and the size
// scales by the same rule.
PPC_FUNC_IMPL(__imp__sub_824E3FC8) {
  const auto width = static_cast<int32_t>(ctx.r3), height = static_cast<int32_t>(ctx.r4);
  auto& screen = virtual_screen(base);
  screen.requested_width = width;
  screen.requested_height = height;
  screen.requested_width_copy = width;
  screen.requested_height_copy = height;
  guest::store_u32(base, kVirtualScreen + offsetof(VirtualScreenBlock, base_scale_x),
                   axis_scale(base, kDisplayWidth, width));
  guest::store_u32(base, kVirtualScreen + offsetof(VirtualScreenBlock, base_scale_y),
                   axis_scale(base, kDisplayHeight, height));
  sub_824E3F08(ctx, base);
}
// Current virtual size r3 x r4 and the size scales.
PPC_FUNC_IMPL(__imp__sub_824E3F08) { velra::game::unbuilt_routine(ctx, base, 0x824E3F08); }
// Unloads 2D resource slot r3.
PPC_FUNC_IMPL(__imp__sub_824DBF68) { velra::game::unbuilt_routine(ctx, base, 0x824DBF68); }
// Evicts the 2D resources overlapping the range slot r4 takes at r3.
PPC_FUNC_IMPL(__imp__sub_824DC0C0) { velra::game::unbuilt_routine(ctx, base, 0x824DC0C0); }
// Registers the loaded content of 2D resource slot r3; r3 = 1 on success.
PPC_FUNC_IMPL(__imp__sub_824DC1C8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824DC1C8, 0);
}
