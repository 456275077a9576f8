// 2D drawing layer: the virtual screen size and the factors that turn
// virtual-screen positions and sizes into screen units.
#include <bit>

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
// Current virtual size r3 x r4 and the size factors, by the same rule as the
// position factors.
PPC_FUNC_IMPL(__imp__sub_824E3F08) {
  const auto width = static_cast<int32_t>(ctx.r3), height = static_cast<int32_t>(ctx.r4);
  auto& screen = virtual_screen(base);
  screen.current_width = width;
  screen.current_height = height;
  guest::store_u32(base, kVirtualSizeX, axis_scale(base, kDisplayWidth, width));
  guest::store_u32(base, kVirtualSizeY, axis_scale(base, kDisplayHeight, height));
}
