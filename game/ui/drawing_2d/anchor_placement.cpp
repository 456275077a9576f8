// Placement of 2D positions and boxes: anchoring a point to the current
// screen area or to the fixed layout, and moving a rectangle so that its
// position names its centre or far edge.
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kFixedCentreX = 0x8219441C;
constexpr uint32_t kFixedRight = 0x823E7244;
constexpr uint32_t kFixedCentreY = 0x821E30F4;
constexpr uint32_t kFixedBottom = 0x8228AD70;

// One coordinate anchored by a two-bit mode: 0 from the origin, 1 from the
// centre, 2 back from the far edge, 3 unchanged.
float anchor_to_area(float value, uint32_t mode, float origin, float extent, float far_edge,
                     float half) {
  switch (mode & 3) {
    case 0: return origin + value;
    case 1: return origin + guest::fma(extent, half, value);
    case 2: return far_edge - value;
    default: return value;
  }
}

// One coordinate moved by a two-bit pivot: 1 back by half the extent, 2 by
// the whole extent, 0 and 3 unchanged.
float pivot(float value, uint32_t mode, float extent, float half) {
  switch (mode & 3) {
    case 1: return guest::fma(-extent, half, value);
    case 2: return value - extent;
    default: return value;
  }
}

}  // namespace

// Anchors the point at r3 (x) / r4 (y) in the current screen area by the
// mode byte r5: bits 2-3 horizontal, bits 0-1 vertical.
PPC_FUNC_IMPL(__imp__sub_824DCD90) {
  const uint32_t x = r32(ctx.r3), y = r32(ctx.r4), mode = r32(ctx.r5) & 0xFF;
  const UiPresentationBlock& area = layout_frame(base);
  const float half = guest::load_f32(base, kCentringFactor);
  guest::store_f32(
      base, x,
      anchor_to_area(guest::load_f32(base, x), mode >> 2, area.x, area.width, area.right, half));
  guest::store_f32(
      base, y,
      anchor_to_area(guest::load_f32(base, y), mode, area.y, area.height, area.bottom, half));
}

// Pivots the rectangle {x, y, width, height} at r3 by the byte r4: bits 6-7
// horizontal, bits 4-5 vertical.
PPC_FUNC_IMPL(__imp__sub_824DCE58) {
  const uint32_t rect = r32(ctx.r3), mode = r32(ctx.r4) & 0xFF;
  const float half = guest::load_f32(base, kCentringFactor);
  guest::store_f32(
      base, rect,
      pivot(guest::load_f32(base, rect), mode >> 6, guest::load_f32(base, rect + 8), half));
  guest::store_f32(
      base, rect + 4,
      pivot(guest::load_f32(base, rect + 4), mode >> 4, guest::load_f32(base, rect + 12), half));
}

// Anchors the point at r3 / r4 to the fixed layout by the mode byte r5:
// mode 1 adds the layout's centre, mode 2 subtracts from its far edge, modes
// 0 and 3 leave the coordinate.
PPC_FUNC_IMPL(__imp__sub_824DCED8) {
  const uint32_t x = r32(ctx.r3), y = r32(ctx.r4), mode = r32(ctx.r5) & 0xFF;
  auto fixed = [&](uint32_t address, uint32_t m, uint32_t centre, uint32_t far_edge) {
    const float v = guest::load_f32(base, address);
    if ((m & 3) == 1) guest::store_f32(base, address, guest::load_f32(base, centre) + v);
    if ((m & 3) == 2) guest::store_f32(base, address, guest::load_f32(base, far_edge) - v);
  };
  fixed(x, mode >> 2, kFixedCentreX, kFixedRight);
  fixed(y, mode, kFixedCentreY, kFixedBottom);
}
