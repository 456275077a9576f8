// From a display item to an item quad command: the item's frame is looked up
// in its sprite bank, sized by the item's scale, anchored on the virtual
// screen, pivoted, shrunk by the global insets and converted to screen units.
// Two preparations make an item drawn under the presentation block (its
// offset, layer, scale, mirror and colour factors) first; a running bounds
// rectangle follows the kind-3 items.
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kBounds = 0x833EE6C8;  // {x, y, w, h}; a zero size is empty
constexpr uint32_t kBoundsKind = 3;
constexpr uint32_t kPatchedKind = 6;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

void refresh_edges(UiPresentationBlock& block) {
  block.right = block.x + block.width;
  block.bottom = block.y + block.height;
}

uint8_t presented_layer(const UiPresentationBlock& block, uint8_t layer) {
  return static_cast<uint8_t>(layer + (block.own_layers != 0 ? 0 : block.layer));
}

uint32_t modulate(PPCContext& ctx, uint8_t* base, uint32_t colour_address,
                  const UiPresentationBlock& block) {
  ctx.r3 = colour_address;
  ctx.f1 = block.colour_factor;
  ctx.f2 = block.alpha_factor;
  sub_824C7460(ctx, base);
  return r32(ctx.r3);
}

void anchor_in_area(PPCContext& ctx, uint8_t* base, uint32_t item, uint8_t anchor) {
  ctx.r3 = item + offsetof(DisplayItem2D, x);
  ctx.r4 = item + offsetof(DisplayItem2D, y);
  ctx.r5 = anchor;
  ctx.r6 = kUiLayoutFrame;
  sub_824DCD90(ctx, base);
}

void grow_bounds(PPCContext& ctx, uint8_t* base, uint32_t rect) {
  ctx.r3 = rect;
  sub_824E4598(ctx, base);
}

}  // namespace

// Transformed copy r3 of the display item r4 under the presentation block.
PPC_FUNC_IMPL(__imp__sub_824E32F8) {
  const uint32_t out = r32(ctx.r3), in = r32(ctx.r4);
  UiPresentationBlock& block = layout_frame(base);
  refresh_edges(block);
  auto& dst = guest::at<DisplayItem2D>(base, out);
  const auto& src = guest::at<DisplayItem2D>(base, in);
  dst.size = src.size;
  dst.header = src.header;
  dst.frame = src.frame;
  dst.x = src.x;
  dst.y = src.y;
  dst.kind = src.kind;
  dst.flags = src.flags;
  dst.second_texture = src.second_texture;
  dst.anchor = src.anchor;
  dst.layer = presented_layer(block, src.layer);
  dst.scale_x = block.scale_x * src.scale_x;
  dst.scale_y = block.scale_y * src.scale_y;
  uint8_t flags = src.flags;
  if (block.toggle_a & 1) flags ^= kItemMirrorX;
  if (block.toggle_b & 1) flags ^= kItemMirrorY;
  dst.flags = flags;
  anchor_in_area(ctx, base, out, dst.anchor);
  const int colours = (src.flags & kItemCornerColours) ? 4 : 1;
  for (int i = 0; i < colours; ++i)
    dst.colour[i] = modulate(ctx, base, in + offsetof(DisplayItem2D, colour) + 4 * i, block);
}

// Position, colour, layer, anchor and scale of the item r3 from the compact
// record r4 (+8 x, +12 y, +16 colour, +20 anchor, +21 layer, +28 / +32
// scales) under the presentation block.
PPC_FUNC_IMPL(__imp__sub_824E3478) {
  const uint32_t out = r32(ctx.r3), in = r32(ctx.r4);
  UiPresentationBlock& block = layout_frame(base);
  refresh_edges(block);
  auto& dst = guest::at<DisplayItem2D>(base, out);
  dst.layer = presented_layer(block, guest::load_u8(base, in + 21));
  dst.scale_x = block.scale_x * f32(base, in + 28);
  dst.scale_y = block.scale_y * f32(base, in + 32);
  dst.colour[0] = modulate(ctx, base, in + 16, block);
  dst.anchor = guest::load_u8(base, in + 20);
  dst.x = f32(base, in + 8);
  dst.y = f32(base, in + 12);
  anchor_in_area(ctx, base, out, dst.anchor);
}

// Item quad command r3 from the display item r4: r5 = placed (x and y are
// already screen positions), r6 = command kind, r7 = texture offset. r3 = 1
// when the command is to be linked, 0 when nothing of the item is visible.
PPC_FUNC_IMPL(__imp__sub_824E3548) {
  const uint32_t cmd = r32(ctx.r3), item_address = r32(ctx.r4);
  const bool placed = r32(ctx.r5) != 0;
  const auto kind = static_cast<uint8_t>(r32(ctx.r6));
  const uint32_t offset = r32(ctx.r7);
  const auto& item = guest::at<DisplayItem2D>(base, item_address);
  const uint32_t frame_ref = item.frame;
  const auto& frame =
      guest::at<SpriteFrame2D>(base, guest::load_u32(base, kSpriteBanks + 4 * (frame_ref >> 16)) +
                                         12 * (frame_ref & 0xFFFF));
  const uint32_t texture = frame.texture + offset;
  if (item.flags & kItemHidden) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t item_kind = item.kind >> 4;
  if (item_kind == kPatchedKind)
    guest::store_u32(base, resource_entry(base, texture) + 4,
                     guest::load_u32(base, resource_entry(base, item.second_texture)));

  // The rectangle in the caller's frame, anchored and pivoted in place.
  guest::Frame locals(ctx, base, 32);
  const uint32_t rect = locals.local(16);
  const float scale_x = item.scale_x, scale_y = item.scale_y;
  guest::store_f32(base, rect, item.x);
  guest::store_f32(base, rect + 4, item.y);
  guest::store_f32(base, rect + 8,
                   static_cast<float>(int32_t(frame.right) - int32_t(frame.left)) * scale_x);
  guest::store_f32(base, rect + 12,
                   static_cast<float>(int32_t(frame.bottom) - int32_t(frame.top)) * scale_y);
  const uint8_t anchor = item.anchor;
  if (!placed) {
    ctx.r3 = rect;
    ctx.r4 = rect + 4;
    ctx.r5 = anchor;
    sub_824DCED8(ctx, base);
  }
  ctx.r3 = rect;
  ctx.r4 = anchor;
  sub_824DCE58(ctx, base);

  const uint8_t item_flags = item.flags;
  const int colours = (item_flags & kItemCornerColours) ? 4 : 1;
  const uint32_t insets = guest::load_u8(base, kInsetSwitch);
  auto& head = guest::at<Draw2DCommandHead>(base, cmd);
  head.kind = kind;
  head.flags = static_cast<uint8_t>(((item_flags & kItemDepth) ? kCommandFlagDepth : 0) |
                                    ((item_flags & kItemBlend) ? kCommandFlagBlend : 0));
  head.size = static_cast<uint16_t>(44 + (colours == 4 ? 12 : 0) + 16 * insets);

  auto& quad = guest::at<Draw2DItemQuadCommand>(base, cmd);
  bool visible = false;
  for (int i = 0; i < colours; ++i) {
    const uint32_t colour = item.colour[i];
    guest::store_u32(base, cmd + offsetof(Draw2DItemQuadCommand, colour) + 4 * i, colour);
    visible = visible || (colour >> 24) != 0;
  }

  float x = f32(base, rect), y = f32(base, rect + 4);
  float w = f32(base, rect + 8), h = f32(base, rect + 12);
  if (insets != 0) {
    const float zero = f32(base, kZeroValue);
    const float left = f32(base, kInsetLeft), right = f32(base, kInsetRight);
    const float top = std::max(f32(base, kInsetTop) + f32(base, kInsetTopOffset), zero);
    const float bottom = std::max(f32(base, kInsetBottom) + f32(base, kInsetBottomOffset), zero);
    const uint32_t block = cmd + offsetof(Draw2DItemQuadCommand, colour) + 4 * colours;
    guest::store_f32(base, block, left);
    guest::store_f32(base, block + 4, top);
    guest::store_f32(base, block + 8, right);
    guest::store_f32(base, block + 12, bottom);
    x = guest::fma(left, scale_x, x);
    y = guest::fma(top, scale_y, y);
    w = guest::fma(-(left + right), scale_x, w);
    h = guest::fma(-(top + bottom), scale_y, h);
  }
  quad.x = x * f32(base, kVirtualFactorX);
  quad.y = y * f32(base, kVirtualFactorY);
  quad.width = w * f32(base, kVirtualSizeX);
  quad.height = h * f32(base, kVirtualSizeY);
  quad.rotation = guest::load_u16(base, kItemRotation);
  quad.flags = static_cast<uint8_t>((quad.flags & 0x07) |
                                    ((item_flags & kItemMirrorX) ? kItemQuadMirrorX : 0) |
                                    ((item_flags & kItemMirrorY) ? kItemQuadMirrorY : 0) |
                                    ((item.kind & 1) ? kItemQuadKindBit : 0));
  quad.texture = texture;
  quad.item_kind = item_kind;
  quad.frame = frame_ref;
  quad.extra = guest::load_u32(base, kItemQuadExtra);
  if (item_kind == kBoundsKind) grow_bounds(ctx, base, cmd + offsetof(Draw2DItemQuadCommand, x));
  ctx.r3 = visible ? 1 : 0;
}

// Grows the bounds of the kind-3 items by the rectangle {x, y, w, h} at r3.
// A rectangle of zero width or height changes nothing; empty bounds become
// the rectangle.
PPC_FUNC_IMPL(__imp__sub_824E4598) {
  const uint32_t rect = r32(ctx.r3);
  const float zero = f32(base, kZeroValue);
  const float x = f32(base, rect), y = f32(base, rect + 4);
  const float w = f32(base, rect + 8), h = f32(base, rect + 12);
  if (w == zero || h == zero) return;
  const float bw = f32(base, kBounds + 8), bh = f32(base, kBounds + 12);
  if (bw == zero || bh == zero) {
    guest::copy_guest(base, kBounds, rect, 16);
    return;
  }
  const float bx = f32(base, kBounds), by = f32(base, kBounds + 4);
  const float left = std::min(bx, x), top = std::min(by, y);
  const float right = std::max(bx + bw, x + w), bottom = std::max(by + bh, y + h);
  guest::store_f32(base, kBounds, left);
  guest::store_f32(base, kBounds + 4, top);
  guest::store_f32(base, kBounds + 8, right - left);
  guest::store_f32(base, kBounds + 12, bottom - top);
}
