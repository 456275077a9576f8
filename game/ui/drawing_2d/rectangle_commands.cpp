// Rectangle elements as draw-list commands: the plain rectangle (kind 0x105,
// a type-7 command), the four-colour rectangle (0x106, type 8) and the edged
// rectangle (0x107, type 5). All three place the element in the current
// layout frame, apply its colour, alpha and size factors and the virtual
// screen's scales, and append one command to the UI draw list; they differ in
// the command's length and type and in the tail of their body.
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

enum class Tail {
  kPreset,         // +20 = the blend preset
  kPresetColours,  // +20 = the blend preset, +28..+36 three more colours
  kEdges,          // +28 / +30 = the two edge halfwords
};

struct RectangleRow {
  uint32_t length;
  uint8_t type;
  Tail tail;
};

constexpr RectangleRow kPlainRectangle{28, 7, Tail::kPreset};
constexpr RectangleRow kFourColourRectangle{40, 8, Tail::kPresetColours};
constexpr RectangleRow kEdgedRectangle{32, 5, Tail::kEdges};

// Element flags byte +22.
constexpr uint8_t kVisible = 0x20;
constexpr uint8_t kFixedEdges = 0x40;
constexpr uint8_t kFrameAnchor = 0x80;

uint32_t scaled_colour(PPCContext& ctx, uint8_t* base, uint32_t colour_address,
                       const UiLayoutFrame& frame) {
  ctx.r3 = colour_address;
  ctx.f1 = frame.colour_factor.get();
  ctx.f2 = frame.alpha_factor.get();
  sub_824C7460(ctx, base);
  return r32(ctx.r3);
}

// The direct form of draw_rectangle, from the position already in the command.
void draw_direct(PPCContext& ctx, uint8_t* base, const RectangleRow& row, uint32_t element,
                 uint32_t c) {
  auto& command = guest::at<Draw2DCommand>(base, c);
  const uint8_t flags = guest::load_u8(base, element + 22);
  command.width = guest::load_f32(base, element + 12);
  command.height = guest::load_f32(base, element + 16);
  guest::store_u32(base, c + 24, guest::load_u32(base, element + 24));
  const uint8_t anchor = guest::load_u8(base, element + 21);
  const uint8_t layer = guest::load_u8(base, element + 20);
  ctx.r3 = c + 4;
  ctx.r4 = c + 8;
  ctx.r5 = anchor;
  sub_824DCED8(ctx, base);
  uint32_t header = row.length & 0xFFFF;
  if ((guest::load_u8(base, element + 23) & 0x80) != 0) header |= kHeaderBit18;
  if ((flags & 0x01) != 0) header |= kHeaderBit17;
  command.header = header;
  ctx.r3 = c + 4;
  ctx.r4 = anchor;
  sub_824DCE58(ctx, base);
  place_on_display(virtual_screen(base), command, command.x, command.y, command.width,
                   command.height);
  if (row.tail != Tail::kEdges) command.blend_preset = (flags >> 1) & 15;
  switch (row.tail) {
    case Tail::kPreset: break;
    case Tail::kPresetColours:
      for (uint32_t k = 1; k < 4; ++k)
        guest::store_u32(base, c + 24 + 4 * k, guest::load_u32(base, element + 24 + 4 * k));
      break;
    case Tail::kEdges:
      command.blend_preset = 0;
      guest::store_u16(base, c + 28, guest::load_u16(base, element + 28));
      guest::store_u16(base, c + 30, guest::load_u16(base, element + 30));
      break;
  }
  guest::store_u8(base, c, row.type);
  ctx.r3 = kUiDrawList;
  ctx.r4 = c;
  ctx.r5 = layer;
  ctx.r6 = row.length;
  sub_824DD900(ctx, base);
}

// Draws the rectangle element r3 by `row`; r3 = 1 when it is not visible or
// was appended, 0 when the UI draw list had no room.
// Without `presented` the element is placed by its own position, size,
// colours, anchor and layer, whatever its visible bit.
void draw_rectangle(PPCContext& ctx, uint8_t* base, const RectangleRow& row,
                    bool presented = true) {
  const uint32_t element = r32(ctx.r3);
  const uint8_t flags = guest::load_u8(base, element + 22);
  if (presented && (flags & kVisible) == 0) {
    ctx.r3 = 1;
    return;
  }
  Draw2DList& list = draw_list(base, kUiDrawList);
  const uint32_t c = command_room(list, row.length);
  if (c == 0) {
    ctx.r3 = 0;
    return;
  }
  UiLayoutFrame& frame = layout_frame(base);
  auto& command = guest::at<Draw2DCommand>(base, c);
  command.x = guest::load_f32(base, element + 4);
  command.y = guest::load_f32(base, element + 8);
  if (!presented) {
    draw_direct(ctx, base, row, element, c);
    return;
  }
  frame.right = frame.x + frame.width;
  frame.bottom = frame.y + frame.height;

  const float width = guest::load_f32(base, element + 12);
  const float height = guest::load_f32(base, element + 16);
  if (row.tail == Tail::kEdges && (flags & kFixedEdges) != 0) {
    const auto edge =
        static_cast<float>(2 * static_cast<int16_t>(guest::load_u16(base, element + 28)));
    command.width = guest::fma(width - edge, frame.scale_x.get(), edge);
    command.height = guest::fma(height - edge, frame.scale_y.get(), edge);
  } else {
    command.width = width * frame.scale_x;
    command.height = height * frame.scale_y;
  }
  guest::store_u32(base, c + 24, scaled_colour(ctx, base, element + 24, frame));

  const uint8_t offset = frame.own_layers != 0 ? 0 : frame.layer;
  const auto layer =
      static_cast<int8_t>(static_cast<uint8_t>(offset + guest::load_u8(base, element + 20)));
  const uint8_t anchor =
      (flags & kFrameAnchor) != 0 ? frame.anchor : guest::load_u8(base, element + 21);

  ctx.r3 = c + 4;
  ctx.r4 = c + 8;
  ctx.r5 = anchor;
  sub_824DCD90(ctx, base);

  uint32_t header = row.length & 0xFFFF;
  if ((guest::load_u8(base, element + 23) & 0x80) != 0) header |= kHeaderBit18;
  if ((flags & 0x01) != 0) header |= kHeaderBit17;
  command.header = header;

  ctx.r3 = c + 4;
  ctx.r4 = anchor;
  sub_824DCE58(ctx, base);

  place_on_display(virtual_screen(base), command, command.x, command.y, command.width,
                   command.height);
  if (row.tail != Tail::kEdges) command.blend_preset = (flags >> 1) & 15;

  switch (row.tail) {
    case Tail::kPreset: break;
    case Tail::kPresetColours:
      for (uint32_t k = 1; k < 4; ++k)
        guest::store_u32(base, c + 24 + 4 * k,
                         scaled_colour(ctx, base, element + 24 + 4 * k, frame));
      break;
    case Tail::kEdges:
      // The drawer has no blend preset: a defined 0 stands in the word.
      command.blend_preset = 0;
      guest::store_u16(base, c + 28, guest::load_u16(base, element + 28));
      guest::store_u16(base, c + 30, guest::load_u16(base, element + 30));
      break;
  }
  guest::store_u8(base, c, row.type);

  ctx.r3 = kUiDrawList;
  ctx.r4 = c;
  ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(layer));
  ctx.r6 = row.length;
  sub_824DD900(ctx, base);
}

}  // namespace

// Plain rectangle (kind 0x105): r3 = element; a 28-byte type-7 command.
PPC_FUNC_IMPL(__imp__sub_824C4978) { draw_rectangle(ctx, base, kPlainRectangle); }
// Four-colour rectangle (kind 0x106): r3 = element; a 40-byte type-8 command.
PPC_FUNC_IMPL(__imp__sub_824DCF60) { draw_rectangle(ctx, base, kFourColourRectangle); }
// Edged rectangle (kind 0x107): r3 = element; a 32-byte type-5 command whose
// size keeps twice the edge unscaled when the element asks for fixed edges.
PPC_FUNC_IMPL(__imp__sub_824DD1C8) { draw_rectangle(ctx, base, kEdgedRectangle); }

// Element submit: r3 = element, r4 = element type (261 plain, 262 four-colour,
// 263 edged rectangle), r5 = 0 to place it by its own fields, else through the
// current layout frame (then an element without its visible bit is skipped).
// r3 = 1 when appended or skipped, 0 for another type or when the UI draw list
// has no room.
PPC_FUNC_IMPL(__imp__sub_824E0908) {
  const bool presented = r32(ctx.r5) != 0;
  switch (r32(ctx.r4)) {
    case 261: draw_rectangle(ctx, base, kPlainRectangle, presented); return;
    case 262: draw_rectangle(ctx, base, kFourColourRectangle, presented); return;
    case 263: draw_rectangle(ctx, base, kEdgedRectangle, presented); return;
    default:
      // A presented element that is not visible is skipped before its type is
      // looked at.
      ctx.r3 = presented && (guest::load_u8(base, r32(ctx.r3) + 22) & kVisible) == 0 ? 1 : 0;
      return;
  }
}
