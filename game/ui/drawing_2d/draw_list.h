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
constexpr uint32_t kResourceSlotTable = 0x82BFC920;  // per slot: its 8-byte entries
constexpr uint32_t kDeferredCalls = 0x8340F04C;      // 5 entries {function, argument, layer}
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

}  // namespace velra::game::drawing_2d
