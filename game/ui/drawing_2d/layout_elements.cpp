// The walk of UI layout element trees: containers set or compose the current
// layout frame for their children, select which children are shown, and every
// drawn element goes to the drawer of its kind, which writes its commands into
// the UI draw list. Owns the element stack, the frame stack of the composed
// mode and their depths.
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kElementStack = 0x8340F088;  // 50 x {parent, child index}
constexpr uint32_t kElementDepth = 0x833EE6E4;
constexpr uint32_t kFrameStack = 0x833EE6E8;  // 50 x 48-byte frame copies
constexpr uint32_t kFrameDepth = 0x833DE624;
constexpr int32_t kStackLimit = 50;
constexpr uint32_t kComposeFlag = 0x82E71A9C;  // 0: containers replace the frame
constexpr uint32_t kSpritePath = 0x82E71A9D;   // not 0: sprites take the transformed path
constexpr uint32_t kSpriteDepth = 0x82E71AA4;
constexpr uint32_t kSaveDataPointer = 0x82E95C64;
constexpr uint32_t kDisplayStyle = 0x834A3250;

// Container flags byte +27.
constexpr uint8_t kKeepAnchor = 0x10;
constexpr uint8_t kEnterable = 0x20;

UiLayoutContainer& container(uint8_t* base, uint32_t element) {
  return guest::at<UiLayoutContainer>(base, element);
}
float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
void update_edges(UiLayoutFrame& frame) {
  frame.right = frame.x + frame.width;
  frame.bottom = frame.y + frame.height;
}

// The index of the child to draw after `current` (-1: the first child). Only
// kind 0x201 goes through all of its children; a select container shows the
// one child its selector names, and every other container shows its first
// child only: their next child is the child count, which ends them.
uint32_t child_index(const uint8_t* base, uint32_t element, int32_t current) {
  const uint32_t kind = guest::load_u16(base, element + 2);
  if (kind == 0x201) return static_cast<uint32_t>(current + 1);
  if (current != -1) return guest::load_u8(base, element + 26);
  switch (kind) {
    case 0x202: {
      const uint32_t save = guest::load_u32(base, kSaveDataPointer);
      return save == 0 ? 0 : guest::load_u8(base, save + 4) % 9;
    }
    case 0x203: return guest::load_u32(base, kDisplayStyle) & 1;
    case 0x206: return guest::load_u8(base, element + 23);
    default: return 0;
  }
}

uint32_t child_element(const uint8_t* base, uint32_t element, uint32_t index) {
  const uint32_t children = guest::load_u32(base, element + 36);
  return layout_element(base, guest::load_u32(base, children + 4 * index));
}

void push_element(uint8_t* base, uint32_t parent, uint32_t index) {
  const int32_t depth = load_s32(base, kElementDepth);
  if (depth < kStackLimit) {
    guest::store_u32(base, kElementStack + 8 * depth, parent);
    guest::store_u32(base, kElementStack + 8 * depth + 4, index);
    guest::store_u32(base, kElementDepth, static_cast<uint32_t>(depth + 1));
  } else {
    guest::store_u32(base, kElementDepth, kStackLimit - 1);
  }
}

// Restores the frame a composed container saved when it was entered.
void restore_frame(uint8_t* base, uint32_t element) {
  UiLayoutFrame& frame = layout_frame(base);
  const int32_t depth = load_s32(base, kFrameDepth) - 1;
  guest::store_u32(base, kFrameDepth, static_cast<uint32_t>(depth));
  const uint8_t flags = container(base, element).flags;
  frame.toggle_a ^= (flags >> 7) & 1;
  frame.toggle_b ^= (flags >> 6) & 1;
  if (depth < 0)
    guest::store_u32(base, kFrameDepth, 0);
  else
    guest::copy_guest(base, kUiLayoutFrame, kFrameStack + 48 * depth, 48);
  update_edges(frame);
}

// Ends the container `element`: the frame comes back in composed mode and the
// element stack gives the container's parent and its index there. An empty
// stack (a nested walk emptied it) ends the walk.
void finish_container(uint8_t* base, uint32_t element, uint32_t& parent, uint32_t& index) {
  if (guest::load_u8(base, kComposeFlag) != 0) restore_frame(base, element);
  const int32_t depth = load_s32(base, kElementDepth) - 1;
  if (depth < 0) {
    guest::store_u32(base, kElementDepth, 0);
    parent = 0;
    return;
  }
  guest::store_u32(base, kElementDepth, static_cast<uint32_t>(depth));
  parent = guest::load_u32(base, kElementStack + 8 * depth);
  index = guest::load_u32(base, kElementStack + 8 * depth + 4);
}

void draw_sprite(PPCContext& ctx, uint8_t* base, uint32_t element) {
  if (guest::load_u8(base, kSpritePath) == 0) {
    ctx.r3 = element;
    sub_824DF1C8(ctx, base);
    return;
  }
  if ((guest::load_u8(base, element + 23) & 0x08) == 0) return;
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t record = frame.local(0x50);
  ctx.r3 = record;
  ctx.r4 = element;
  sub_824E32F8(ctx, base);
  ctx.r3 = record;
  ctx.r5 = 1;
  ctx.r6 = 0;
  ctx.f1 = constant(base, kSpriteDepth);
  sub_824E1380(ctx, base);
}

// Hands a drawn kind (bit 8) to its drawer; kinds without one draw nothing.
void draw_element(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t kind) {
  ctx.r3 = element;
  switch (kind) {
    case 0x101: draw_sprite(ctx, base, element); break;
    case 0x105: sub_824C4978(ctx, base); break;
    case 0x106: sub_824DCF60(ctx, base); break;
    case 0x107: sub_824DD1C8(ctx, base); break;
    case 0x109:
      ctx.r4 = 1;
      sub_824DF368(ctx, base);
      break;
    case 0x10A: sub_824E1038(ctx, base); break;
    default: break;
  }
}

}  // namespace

// Draws a layout tree: r3 = reference of the root element (group in the high
// half, index in the low half). Depth first, children in the order their
// container's rule gives; containers enter in absolute mode, or in composed
// mode while the composition flag is set (then the frame comes back at their
// end). A container that is not enterable or has no children is skipped with
// all its children; a selector naming no child shows nothing; kinds with no
// handling are passed over. Drawer results are not looked at.
PPC_FUNC_IMPL(__imp__sub_824E40C0) {
  guest::store_u32(base, kElementDepth, 0);
  guest::store_u32(base, kFrameDepth, 0);
  uint32_t element = layout_element(base, r32(ctx.r3));
  uint32_t parent = 0, index = 0;
  bool entering = true;
  for (;;) {
    const uint32_t kind = guest::load_u16(base, element + 2);
    if (entering) {
      if ((kind & 0x200) != 0) {
        const auto& box = container(base, element);
        if ((box.flags & kEnterable) != 0 && box.child_count != 0) {
          ctx.r3 = element;
          if (guest::load_u8(base, kComposeFlag) == 0) {
            sub_824DD430(ctx, base);
          } else {
            ctx.r4 = 1;
            sub_824DD600(ctx, base);
          }
          push_element(base, parent, index);
          parent = element;
          index = child_index(base, element, -1);
          if (index < box.child_count) {
            element = child_element(base, element, index);
            continue;
          }
          finish_container(base, element, parent, index);
        }
      } else if ((kind & 0x400) != 0) {
        const uint32_t function = guest::load_u32(base, element + 4);
        if (kind == 0x401 && function != 0) {
          ctx.r3 = guest::load_u32(base, element + 8);
          guest::call_indirect(ctx, base, function);
        }
      } else if ((kind & 0x100) != 0) {
        draw_element(ctx, base, element, kind);
      }
    } else {
      index = child_index(base, element, static_cast<int32_t>(index));
      if (index < container(base, element).child_count) {
        element = child_element(base, element, index);
        entering = true;
        continue;
      }
      finish_container(base, element, parent, index);
    }
    if (parent == 0) break;
    element = parent;
    entering = false;
  }
}

// Child index rule: r3 = container, r4 = current child index (-1 asks for the
// first). r3 = the next child to draw; a value not below the child count ends
// the container. Only kind 0x201 has a next child; the select kinds name one
// child (language mod 9, display style bit 0, byte +23), the others child 0.
PPC_FUNC_IMPL(__imp__sub_824E44C0) {
  ctx.r3 = child_index(base, r32(ctx.r3), static_cast<int32_t>(ctx.r4));
}

// Enters the container r3 in absolute mode: the frame becomes the container's
// area (placed by the screen references and pivot of its anchor byte), its
// factors, scales and layer offset replace the frame's.
PPC_FUNC_IMPL(__imp__sub_824DD430) {
  const uint32_t element = r32(ctx.r3);
  const auto& box = container(base, element);
  UiLayoutFrame& frame = layout_frame(base);
  update_edges(frame);
  frame.layer = box.layer;
  frame.scale_x = box.scale_x.get();
  frame.scale_y = box.scale_y.get();
  frame.width = box.width.get();
  frame.height = box.height.get();
  frame.toggle_a = (box.flags >> 7) & 1;
  frame.toggle_b = (box.flags >> 6) & 1;
  const bool keep = (box.flags & kKeepAnchor) != 0;
  uint8_t anchor = frame.anchor;
  if (!keep) {
    anchor = box.anchor;
    frame.anchor = anchor;
  }
  frame.x = box.x.get();
  frame.y = box.y.get();
  if (anchor != 0) {
    ctx.r3 = kUiLayoutFrame + offsetof(UiLayoutFrame, x);
    ctx.r4 = kUiLayoutFrame + offsetof(UiLayoutFrame, y);
    ctx.r5 = anchor;
    sub_824DCED8(ctx, base);
    const float c = constant(base, kCentringFactor);
    const uint32_t pivot_x = (anchor >> 6) & 3, pivot_y = (anchor >> 4) & 3;
    if (pivot_x == 1) frame.x = guest::fma(-box.width.get(), c, frame.x.get());
    if (pivot_x == 2) frame.x = frame.x - box.width;
    if (pivot_y == 1) frame.y = guest::fma(-box.height.get(), c, frame.y.get());
    if (pivot_y == 2) frame.y = frame.y - box.height;
  }
  const float k = constant(base, kByteFactor);
  frame.alpha_factor = static_cast<float>(box.alpha_factor) * k;
  frame.colour_factor = static_cast<float>(box.colour_factor) * k;
  if (!keep) frame.anchor = box.child_anchor;
  update_edges(frame);
}

// Enters the container r3 in composed mode: the frame is saved on the frame
// stack, the container is placed inside it by its anchor byte, and its
// factors, scales and layer offset are multiplied into (added to) the frame's.
PPC_FUNC_IMPL(__imp__sub_824DD600) {
  const uint32_t element = r32(ctx.r3);
  const auto& box = container(base, element);
  UiLayoutFrame& frame = layout_frame(base);
  const float x0 = frame.x, y0 = frame.y, w0 = frame.width, h0 = frame.height;
  const float r0 = x0 + w0, b0 = y0 + h0;
  frame.right = r0;
  frame.bottom = b0;
  const int32_t depth = load_s32(base, kFrameDepth);
  if (depth < kStackLimit) {
    guest::copy_guest(base, kFrameStack + 48 * depth, kUiLayoutFrame, 48);
    guest::store_u32(base, kFrameDepth, static_cast<uint32_t>(depth + 1));
  } else {
    guest::store_u32(base, kFrameDepth, kStackLimit - 1);
  }
  const bool keep = (box.flags & kKeepAnchor) != 0;
  uint8_t anchor = frame.anchor;
  if (!keep) {
    anchor = box.anchor;
    frame.anchor = anchor;
  }
  const float c = constant(base, kCentringFactor);
  // One axis: reference mode, then pivot.
  auto place = [c](uint32_t mode, uint32_t pivot, float origin, float size, float far,
                   float position, float extent) {
    float v;
    switch (mode) {
      case 0: v = origin + position; break;
      case 1: v = origin + guest::fma(size, c, position); break;
      case 2: v = far - position; break;
      default: v = origin; break;
    }
    if (pivot == 1) v = guest::fma(-extent, c, v);
    if (pivot == 2) v = v - extent;
    return v;
  };
  if (anchor == 0) {
    frame.x = x0 + box.x;
    frame.y = y0 + box.y;
  } else {
    frame.x = place((anchor >> 2) & 3, (anchor >> 6) & 3, x0, w0, r0, box.x, box.width);
    frame.y = place(anchor & 3, (anchor >> 4) & 3, y0, h0, b0, box.y, box.height);
  }
  if (!keep) frame.anchor = box.child_anchor;
  const float k = constant(base, kByteFactor);
  frame.alpha_factor = frame.alpha_factor * (static_cast<float>(box.alpha_factor) * k);
  frame.colour_factor = frame.colour_factor * (static_cast<float>(box.colour_factor) * k);
  frame.layer = static_cast<uint8_t>(frame.layer + box.layer);
  frame.scale_x = frame.scale_x * box.scale_x;
  frame.scale_y = frame.scale_y * box.scale_y;
  frame.width = box.width.get();
  frame.height = box.height.get();
  update_edges(frame);
  frame.toggle_a ^= (box.flags >> 7) & 1;
  frame.toggle_b ^= (box.flags >> 6) & 1;
}

// Effective layer offset of the frame: r3 = 0 while elements keep their own
// layers, else the frame's layer offset.
PPC_FUNC_IMPL(__imp__sub_824DCD70) {
  const UiLayoutFrame& frame = layout_frame(base);
  ctx.r3 = frame.own_layers != 0 ? 0 : frame.layer;
}
