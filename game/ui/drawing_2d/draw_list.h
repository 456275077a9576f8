// Records and globals of the 2D drawing layer that every UI drawer shares:
// the layered draw lists with their link nodes and command header, the
// virtual-screen block, the current layout frame and the layout element
// tables the window element walk reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::drawing_2d {

using guest::be;

// A list of commands in numbered layers. Each layer is a chain of link nodes
// that starts at its head node; the tail word of a layer is the address of
// the last node's link word (the head node's while the layer is empty).
struct Draw2DList {
  be<uint32_t> heads;          // one 8-byte head node per layer
  be<uint32_t> tails;          // one word per layer
  be<uint32_t> pool;           // link-node pool
  be<uint32_t> area;           // command area
  be<int32_t> layer_count;     //
  be<uint32_t> pool_capacity;  // in nodes of 8 bytes
  be<uint32_t> area_capacity;  // in bytes
  be<uint32_t> next_node;      //
  be<uint32_t> next_command;   // 0 while the list is not set up
};
static_assert(sizeof(Draw2DList) == 36);
static_assert(offsetof(Draw2DList, next_node) == 28 && offsetof(Draw2DList, next_command) == 32);

struct Draw2DLinkNode {
  be<uint32_t> next;     // next node of the same layer, 0 ends it
  be<uint32_t> command;  // the Draw2DCommand
};
static_assert(sizeof(Draw2DLinkNode) == 8);

// The part every rectangle-like command begins with. The header's first byte
// is the type, bits 17 and 18 are render flags, the low 16 bits the length.
struct Draw2DCommand {
  be<uint32_t> header;
  be<float> x, y;
  be<float> width, height;
  be<uint32_t> blend_preset;
};
static_assert(sizeof(Draw2DCommand) == 24);

constexpr uint32_t kHeaderBit17 = 1u << 17;
constexpr uint32_t kHeaderBit18 = 1u << 18;

// The header word of a command of `type`, with flag bits and length.
constexpr uint32_t command_header(uint32_t type, uint32_t length, uint32_t flags = 0) {
  return (type << 24) | flags | (length & 0xFFFF);
}

// The screen-size globals at 0x82BF6D68.
struct VirtualScreenBlock {
  be<int32_t> requested_width, requested_height;
  be<int32_t> requested_width_copy, requested_height_copy;
  be<int32_t> current_width, current_height;
  be<float> base_scale_x, base_scale_y;        // positions
  be<float> current_scale_x, current_scale_y;  // sizes
  be<float> factor_x, factor_y;                // unit scale after every frame reset
};
static_assert(sizeof(VirtualScreenBlock) == 48);

// The current layout frame: where drawn elements are placed and by what
// factors their colours and sizes are scaled. Containers save 48 bytes of it
// per nesting level.
struct UiLayoutFrame {
  be<float> x, y;
  be<float> width, height;
  be<float> colour_factor;
  be<float> alpha_factor;
  be<float> scale_x, scale_y;
  uint8_t anchor;      // default anchor byte
  uint8_t layer;       // layer offset of the drawn elements
  uint8_t own_layers;  // not 0: elements keep their own layer numbers
  uint8_t pad35;
  be<float> right, bottom;  // x + width, y + height
  uint8_t toggle_a;         // XORed by container flag bit 7
  uint8_t toggle_b;         // XORed by container flag bit 6
  uint8_t pad46[2];
};
static_assert(sizeof(UiLayoutFrame) == 48);
static_assert(offsetof(UiLayoutFrame, anchor) == 32 && offsetof(UiLayoutFrame, right) == 36);
static_assert(offsetof(UiLayoutFrame, toggle_a) == 44);

// Common header of a layout element, then the fields of a container (every
// kind with bit 9 set).
struct UiLayoutElement {
  be<uint16_t> length;
  be<uint16_t> kind;
};
struct UiLayoutContainer {
  UiLayoutElement head;
  be<float> x, y;
  be<float> width, height;
  uint8_t layer;          // layer offset for the children
  uint8_t colour_factor;  // x the byte factor constant
  uint8_t alpha_factor;   // x the byte factor constant
  uint8_t selector;       // child shown by kind 0x206
  uint8_t anchor;         // places the container
  uint8_t child_anchor;   // the children's default anchor
  uint8_t child_count;
  uint8_t flags;  // bit 4 keep anchor, bit 5 enterable, bits 6/7 toggles
  be<float> scale_x, scale_y;
  be<uint32_t> children;  // one element reference per child
};
static_assert(sizeof(UiLayoutContainer) == 40);
static_assert(offsetof(UiLayoutContainer, layer) == 20 && offsetof(UiLayoutContainer, flags) == 27);

// The same record as the screens know it: the presentation block every
// drawer reads before it places an item (origin, size, colour factors,
// scales, layer offset and the two mirror toggles).
using UiPresentationBlock = UiLayoutFrame;

// ---- Command kinds (byte +0 of a command) and their bodies ----
enum Draw2DKind : uint8_t {
  kKindLine = 1,           // 32 bytes
  kKindCallback = 3,       // 12 bytes
  kKindColourQuad = 4,     // 60 bytes
  kKindFrame = 5,          // 32 bytes
  kKindScreenQuad = 6,     // 68 bytes
  kKindPanel = 7,          // 28 bytes
  kKindBox = 8,            // 40 bytes
  kKindTextGlyph = 9,      // 56 bytes
  kKindItemQuad = 16,      // 44 + 16 per inset unit, +12 with corner colours
  kKindGlyphQuad = 17,     // as kind 16; deferred when +28 is 9 or 10
  kKindDeferredGlyph = 18  // 36 + 16 per inset unit, +12 with corner colours
};

// Command byte +1: the two render flags; writers clear the high nibble.
constexpr uint8_t kCommandFlagDepth = 0x04;  // render state 40
constexpr uint8_t kCommandFlagBlend = 0x02;  // render states 48 and 96

struct Draw2DCommandHead {
  uint8_t kind;
  uint8_t flags;
  be<uint16_t> size;  // whole command, header included
};
static_assert(sizeof(Draw2DCommandHead) == 4);

struct Draw2DLineCommand {
  Draw2DCommandHead head;
  be<uint32_t> colour_a, colour_b;
  be<float> x1, y1, x2, y2;
  be<float> width;
};
static_assert(sizeof(Draw2DLineCommand) == 32);

struct Draw2DCallbackCommand {
  Draw2DCommandHead head;
  be<uint32_t> function;
  be<uint32_t> argument;
};
static_assert(sizeof(Draw2DCallbackCommand) == 12);

struct Draw2DFrameCommand {
  Draw2DCommandHead head;
  be<float> x, y, width, height;
  be<uint32_t> pad20;
  be<uint32_t> colour;
  be<int16_t> line_width;
  be<int16_t> outset;  // how far the lines lie outside the rectangle
};
static_assert(sizeof(Draw2DFrameCommand) == 32);

struct Draw2DScreenQuadCommand {
  Draw2DCommandHead head;
  be<float> x, y, width, height;
  be<uint32_t> blend_preset;
  uint8_t flags;  // bit 3 is the draw's mode bit
  uint8_t pad25[19];
  be<uint32_t> texture, texture_companion;
  be<uint16_t> texel_left, texel_top, texel_right, texel_bottom;
  be<uint32_t> colour;
  uint8_t uv_mode;
  uint8_t filter;
  uint8_t uv_mode_a, uv_mode_b;
};
static_assert(sizeof(Draw2DScreenQuadCommand) == 68);
static_assert(offsetof(Draw2DScreenQuadCommand, texture) == 44);
static_assert(offsetof(Draw2DScreenQuadCommand, colour) == 60);

// Kinds 16 and 17. Behind the colours (one, or four with item flag 0x20)
// follows one 16-byte inset block while the inset switch byte is set.
struct Draw2DItemQuadCommand {
  Draw2DCommandHead head;
  be<float> x, y, width, height;
  be<uint32_t> item_kind;  // 0-15
  uint8_t flags;           // 0x40 mirror x, 0x10 mirror y, 0x08 kind bit
  uint8_t pad25;
  be<uint16_t> rotation;
  be<uint32_t> texture;  // slot << 16 | entry, plus the offset argument
  be<uint32_t> frame;
  be<uint32_t> extra;  // the word at 0x82E23B60
  be<uint32_t> colour[1];
};
static_assert(offsetof(Draw2DItemQuadCommand, texture) == 28);
static_assert(offsetof(Draw2DItemQuadCommand, colour) == 40);
constexpr uint8_t kItemQuadMirrorX = 0x40;
constexpr uint8_t kItemQuadMirrorY = 0x10;
constexpr uint8_t kItemQuadKindBit = 0x08;

struct Draw2DDeferredGlyphCommand {
  Draw2DCommandHead head;
  be<float> x, y, width, height;
  be<uint32_t> pad20;
  be<uint32_t> page;  // 0-8 (clamped by the reader)
  be<int16_t> cell_left, cell_top;
  be<uint32_t> colour;
};
static_assert(offsetof(Draw2DDeferredGlyphCommand, page) == 24);
static_assert(offsetof(Draw2DDeferredGlyphCommand, colour) == 32);

// ---- Display records the submitters read ----

// The sprite item: 40 bytes with one colour, 52 with four corner colours.
struct DisplayItem2D {
  be<uint16_t> size;
  be<uint16_t> header;
  be<uint32_t> frame;  // bank << 16 | frame record, 0xFFFFFFFF none
  be<uint32_t> pad8;
  be<float> x, y;  // virtual-screen units
  uint8_t layer;
  uint8_t anchor;  // bits 6-7 horizontal pivot, 4-5 vertical, 0-3 anchoring
  uint8_t kind;    // high nibble item kind, bit 0 command flag 0x08
  uint8_t flags;   // kItem* below
  be<float> scale_x, scale_y;
  be<uint32_t> second_texture;
  be<uint32_t> colour[4];  // [0] only, unless kItemCornerColours
};
static_assert(sizeof(DisplayItem2D) == 52);
static_assert(offsetof(DisplayItem2D, layer) == 20 && offsetof(DisplayItem2D, colour) == 36);
constexpr uint8_t kItemDepth = 0x01;   // -> command flag 0x04
constexpr uint8_t kItemBlend = 0x02;   // -> command flag 0x02
constexpr uint8_t kItemFramed = 0x08;  // set by the frame drawer
constexpr uint8_t kItemHidden = 0x10;  // nothing is drawn
constexpr uint8_t kItemCornerColours = 0x20;
constexpr uint8_t kItemMirrorY = 0x40;
constexpr uint8_t kItemMirrorX = 0x80;
constexpr uint32_t kNoFrame = 0xFFFFFFFF;

// Frame record of a sprite bank (12 bytes).
struct SpriteFrame2D {
  be<int16_t> left, top, right, bottom;
  be<uint32_t> texture;  // slot << 16 | entry
};
static_assert(sizeof(SpriteFrame2D) == 12);

// A screen quad: drawn at once, or queued as a kind-6 command.
struct SpriteQuad2D {
  be<uint32_t> texture;    // a texture object
  be<uint32_t> companion;  // copied along with it
  be<float> x, y, width, height;
  be<uint32_t> colour;
  be<uint32_t> blend_preset;  // 0-10
  be<uint16_t> texel_left, texel_top, texel_right, texel_bottom;
  uint8_t layer;
  uint8_t anchor;
  uint8_t uv_mode;  // 0 whole texture, 1 own rectangle, 2+ generated
  uint8_t pad43;
  uint8_t draw_mode;  // low nibble draw mode, high nibble filter
  uint8_t uv_modes;   // the generator's two mode nibbles
  uint8_t pad46[2];
  be<uint32_t> spare;
};
static_assert(sizeof(SpriteQuad2D) == 52);
static_assert(offsetof(SpriteQuad2D, layer) == 40 && offsetof(SpriteQuad2D, spare) == 48);

// ---- Globals ----
constexpr uint32_t kUiDrawList = 0x82BFC858;
constexpr uint32_t kSecondDrawList = 0x82BFC87C;
constexpr uint32_t kVirtualScreen = 0x82BF6D68;
constexpr uint32_t kUiLayoutFrame = 0x8340F320;
constexpr uint32_t kUiLayoutAlpha = kUiLayoutFrame + offsetof(UiLayoutFrame, alpha_factor);
constexpr uint32_t kUiLayoutTable = 0x82C08998;  // one element array per group
constexpr uint32_t kDisplayWidth = 0x83DC8680;
constexpr uint32_t kDisplayHeight = 0x83DC8684;
// The inset clip of the UI: while its count byte is not 0, character cells
// are shrunk by the four insets (top and bottom each with an offset).
constexpr uint32_t kClipCount = 0x833BB6AF;
constexpr uint32_t kInsetLeft = 0x8340F274;
constexpr uint32_t kInsetTop = 0x8340F278;
constexpr uint32_t kInsetRight = 0x8340F27C;
constexpr uint32_t kInsetBottom = 0x8340F280;
constexpr uint32_t kInsetTopOffset = 0x8340F2AC;
constexpr uint32_t kInsetBottomOffset = 0x833DE324;
constexpr uint32_t kResourceSlotTable = 0x82BFC920;      // per slot: its 8-byte entries
constexpr uint32_t kDeferredDrawList = kSecondDrawList;  // glyphs, one layer per font page
constexpr uint32_t kSpriteBanks = 0x82C04090;            // one bank of frame records each
constexpr uint32_t kVirtualFactorX = 0x82BF6D80;         // positions
constexpr uint32_t kVirtualFactorY = 0x82BF6D84;
constexpr uint32_t kVirtualSizeX = 0x82BF6D88;  // sizes
constexpr uint32_t kVirtualSizeY = 0x82BF6D8C;
constexpr uint32_t kItemRotation = 0x8340F2A6;
constexpr uint32_t kItemQuadExtra = 0x82E23B60;
constexpr uint32_t kInsetSwitch = kClipCount;
constexpr uint32_t kDeferredCalls = 0x8340F04C;  // 5 entries {function, argument, layer}
constexpr int kDeferredCallCount = 5;

// ---- Constants of the image ----
constexpr uint32_t kUnitValue = 0x82063DE0;
constexpr uint32_t kZeroValue = 0x823E9434;
constexpr uint32_t kCentringFactor = 0x820BD90C;
constexpr uint32_t kByteFactor = 0x82003290;  // a factor byte times this is its factor

inline Draw2DList& draw_list(uint8_t* base, uint32_t address) {
  return guest::at<Draw2DList>(base, address);
}
inline VirtualScreenBlock& virtual_screen(uint8_t* base) {
  return guest::at<VirtualScreenBlock>(base, kVirtualScreen);
}
inline UiLayoutFrame& layout_frame(uint8_t* base) {
  return guest::at<UiLayoutFrame>(base, kUiLayoutFrame);
}

// The address where a command of `length` bytes is written, or 0 when the
// list's command area has no room for it (or is not set up). A command that
// ends exactly at the end of the area fits.
inline uint32_t command_room(const Draw2DList& list, uint32_t length) {
  const uint32_t at = list.next_command;
  if (at == 0 || at + length > list.area + list.area_capacity) return 0;
  return at;
}

// A virtual-screen box into a command in display pixels: the position by the
// base scales, the size by the current scales.
inline void place_on_display(const VirtualScreenBlock& screen, Draw2DCommand& command, float x,
                             float y, float width, float height) {
  command.x = x * screen.base_scale_x;
  command.y = y * screen.base_scale_y;
  command.width = width * screen.current_scale_x;
  command.height = height * screen.current_scale_y;
}

// Resource texture handle (slot in the high half, entry in the low) to the
// address of its 8-byte entry, whose first word is the texture.
inline uint32_t resource_entry(const uint8_t* base, uint32_t handle) {
  return guest::load_u32(base, kResourceSlotTable + 4 * (handle >> 16)) + 8 * (handle & 0xFFFF);
}

// The element a layout reference names: group in the high half, index in the
// low half.
inline uint32_t layout_element(const uint8_t* base, uint32_t reference) {
  const uint32_t group = guest::load_u32(base, kUiLayoutTable + 4 * (reference >> 16));
  return guest::load_u32(base, group + 4 * (reference & 0xFFFF));
}

// Level-0 width and height of a texture, as the graphics library describes
// it (0 x 0 when it has none).
void texture_size(PPCContext& ctx, uint8_t* base, uint32_t texture, uint32_t& width,
                  uint32_t& height);

}  // namespace velra::game::drawing_2d
