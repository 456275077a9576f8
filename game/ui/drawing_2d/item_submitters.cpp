// Submitters of display items: the plain item submit, the presented item
// submit (through the current presentation block), its drop shadow, the
// immediate item draw and the icon glyphs of the text layer. Each checks that
// the UI draw list is set up and has room, builds one item quad command at the
// list's next free command byte and links it into the item's layer. Result 1
// when the item was queued or needs no drawing, 0 when the list is full or not
// set up; nobody retries.
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kItemQuadLength = 44;
constexpr uint32_t kInsetBlockLength = 16;
constexpr uint32_t kCornerColoursLength = 12;
constexpr uint32_t kScratchItemQuad = 0x83DCA1A0;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kShadowOffset = 0x821CE5A0;
constexpr uint32_t kIconEntryIndexes = 0x82BF6E30;
constexpr uint32_t kIconEntries = 0x82BF6DF0;
constexpr uint32_t kFirstIconCode = 231;

// DisplayItem2D fields.
constexpr uint32_t kFrame = 4, kX = 12, kY = 16, kLayer = 20, kFlags = 23;
constexpr uint32_t kScaleX = 24, kScaleY = 28, kColour = 36;
constexpr uint8_t kPresented = 0x08, kHidden = 0x10, kCornerColours = 0x20;

// The bytes an item quad of `item` needs: the inset block counts 16 bytes per
// unit of the inset switch byte, the corner colours 12 more.
uint32_t item_quad_length(const uint8_t* base, uint32_t item) {
  uint32_t length = kItemQuadLength + kInsetBlockLength * guest::load_u8(base, kClipCount);
  if ((guest::load_u8(base, item + kFlags) & kCornerColours) != 0) length += kCornerColoursLength;
  return length;
}

// Builds an item quad of `item` at `command`; true when there is something to
// link.
bool build_item_quad(PPCContext& ctx, uint8_t* base, uint32_t command, uint32_t item,
                     uint32_t placed, uint32_t kind, uint32_t offset) {
  ctx.r3 = command;
  ctx.r4 = item;
  ctx.r5 = placed;
  ctx.r6 = kind;
  ctx.r7 = offset;
  sub_824E3548(ctx, base);
  return r32(ctx.r3) != 0;
}

void append(PPCContext& ctx, uint8_t* base, uint32_t command, uint8_t layer, uint32_t length) {
  ctx.r3 = kUiDrawList;
  ctx.r4 = command;
  ctx.r5 = layer;
  ctx.r6 = length;
  sub_824DD900(ctx, base);
}

}  // namespace

// Item submit: r3 = DisplayItem2D, r5 = command kind (16, or 17 for some
// glyphs), r6 = offset added to the frame's texture reference. Links an item
// quad in the item's layer. r3 = 1 when linked or nothing is visible, 0 when
// the list has no room or is not set up.
PPC_FUNC_IMPL(__imp__sub_824DF090) {
  const uint32_t item = r32(ctx.r3);
  const uint32_t kind = r32(ctx.r5);
  const uint32_t offset = r32(ctx.r6);
  const uint32_t command = command_room(draw_list(base, kUiDrawList), item_quad_length(base, item));
  if (command == 0) {
    ctx.r3 = 0;
    return;
  }
  if (!build_item_quad(ctx, base, command, item, 0, kind, offset)) {
    ctx.r3 = 1;
    return;
  }
  append(ctx, base, command, guest::load_u8(base, item + kLayer),
         guest::load_u16(base, command + 2));
}

// Callback command: r3 = guest function, r4 = its argument, r5 = layer. A
// 12-byte kind-3 command; the draw pass calls the function at the command's
// place in the draw order. r3 = 1 when linked, 0 when there is no room.
PPC_FUNC_IMPL(__imp__sub_824DF150) {
  const uint32_t function = r32(ctx.r3);
  const uint32_t argument = r32(ctx.r4);
  const auto layer = static_cast<uint8_t>(ctx.r5);
  const uint32_t command = command_room(draw_list(base, kUiDrawList), 12);
  if (command == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u8(base, command, 3);
  guest::store_u8(base, command + 1, guest::load_u8(base, command + 1) & 0x0F);
  guest::store_u16(base, command + 2, 12);
  guest::store_u32(base, command + 4, function);
  guest::store_u32(base, command + 8, argument);
  append(ctx, base, command, layer, 12);
}

// Presented item submit: r3 = DisplayItem2D with flag 0x08. Transforms a copy
// through the presentation block and links it in (item layer + the block's
// layer offset), the sum kept to 8 bits. r3 = 0 for an item without flag
// 0x08 or when there is no room, else 1.
PPC_FUNC_IMPL(__imp__sub_824DF1C8) {
  const uint32_t item = r32(ctx.r3);
  if ((guest::load_u8(base, item + kFlags) & kPresented) == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t copy = frame.local(0x50);
  ctx.r3 = copy;
  ctx.r4 = item;
  sub_824E32F8(ctx, base);

  const UiLayoutFrame& block = layout_frame(base);
  const uint8_t offset = block.own_layers != 0 ? 0 : block.layer;
  const auto layer = static_cast<uint8_t>(guest::load_u8(base, item + kLayer) + offset);

  const uint32_t command = command_room(draw_list(base, kUiDrawList), item_quad_length(base, item));
  if (command == 0) {
    ctx.r3 = 0;
    return;
  }
  if (!build_item_quad(ctx, base, command, copy, 1, 16, 0)) {
    ctx.r3 = 1;
    return;
  }
  append(ctx, base, command, layer, guest::load_u16(base, command + 2));
}

// Drop shadow: r3 = DisplayItem2D. Submits it presented, moved by its scale
// times the shadow offset and coloured dark grey with its own alpha; the item
// is left exactly as it was. r3 = the submit's result.
PPC_FUNC_IMPL(__imp__sub_824DF2D0) {
  const uint32_t item = r32(ctx.r3);
  const uint32_t x = guest::load_u32(base, item + kX);
  const uint32_t y = guest::load_u32(base, item + kY);
  const uint32_t colour = guest::load_u32(base, item + kColour);
  const float k = guest::load_f32(base, kShadowOffset);
  guest::store_f32(
      base, item + kX,
      guest::fma(guest::load_f32(base, item + kScaleX), k, guest::load_f32(base, item + kX)));
  guest::store_f32(
      base, item + kY,
      guest::fma(guest::load_f32(base, item + kScaleY), k, guest::load_f32(base, item + kY)));
  guest::store_u32(base, item + kColour, (colour & 0xFF000000u) | 0x303030u);
  ctx.r3 = item;
  sub_824DF1C8(ctx, base);
  guest::store_u32(base, item + kX, x);
  guest::store_u32(base, item + kY, y);
  guest::store_u32(base, item + kColour, colour);
}

// Immediate item draw: r3 = DisplayItem2D, r5 = placed flag, r6 = draw mode,
// f1 = depth of the four vertices. Builds the quad in the scratch command and
// draws it at once; a hidden item draws nothing.
PPC_FUNC_IMPL(__imp__sub_824E1380) {
  const uint32_t item = r32(ctx.r3);
  const uint32_t placed = r32(ctx.r5);
  const uint32_t mode = r32(ctx.r6);
  const auto depth = static_cast<float>(ctx.f1);
  if ((guest::load_u8(base, item + kFlags) & kHidden) != 0) return;
  guest::Frame frame(ctx, base, 0x120);
  const uint32_t vertices = frame.local(0x50);
  const uint32_t work = frame.local(0xB0);
  if (!build_item_quad(ctx, base, kScratchItemQuad, item, placed, 16, 0)) return;
  for (uint32_t v = 0; v < 4; ++v) guest::store_f32(base, vertices + 24 * v + 8, depth);
  ctx.r3 = kRenderContext;
  ctx.r4 = vertices;
  ctx.r5 = kScratchItemQuad;
  ctx.r6 = work;
  ctx.r7 = mode;
  sub_824E5F90(ctx, base);
}

// Icon glyph: r3 = DisplayItem2D whose frame reference is an icon code 231 to
// 253, r4 = 0 to queue, else draw at once. The icon entry gives the frame and
// an offset scaled by the item's scale. r3 = 1 (also for an icon without a
// frame), 0 for a hidden item in queue mode, else the queue result. The item
// keeps its frame reference and position.
PPC_FUNC_IMPL(__imp__sub_824E0810) {
  const uint32_t item = r32(ctx.r3);
  const uint32_t at_once = r32(ctx.r4);
  const uint32_t code = guest::load_u32(base, item + kFrame);
  const uint32_t x = guest::load_u32(base, item + kX);
  const uint32_t y = guest::load_u32(base, item + kY);

  const uint32_t entry =
      kIconEntries + 16 * guest::load_u32(base, kIconEntryIndexes + 4 * (code - kFirstIconCode));
  const uint32_t frame_ref = guest::load_u32(base, entry);
  guest::store_u32(base, item + kFrame, frame_ref);
  guest::store_f32(
      base, item + kX,
      guest::fma(guest::load_f32(base, entry + 4), guest::load_f32(base, item + kScaleX),
                 guest::load_f32(base, item + kX)));
  guest::store_f32(
      base, item + kY,
      guest::fma(guest::load_f32(base, entry + 8), guest::load_f32(base, item + kScaleY),
                 guest::load_f32(base, item + kY)));

  uint32_t result = 1;
  if (frame_ref != 0xFFFFFFFFu) {
    if (at_once == 0) {
      if ((guest::load_u8(base, item + kFlags) & kHidden) != 0) {
        result = 0;
      } else {
        ctx.r3 = item;
        ctx.r4 = 0;
        ctx.r5 = 16;
        ctx.r6 = 0;
        sub_824DF090(ctx, base);
        result = r32(ctx.r3);
      }
    } else {
      ctx.r3 = item;
      ctx.r5 = 0;
      ctx.r6 = 1;
      ctx.f1 = guest::load_f32(base, kZeroValue);
      sub_824E1380(ctx, base);
    }
  }
  guest::store_u32(base, item + kX, x);
  guest::store_u32(base, item + kY, y);
  guest::store_u32(base, item + kFrame, code);
  ctx.r3 = result;
}
