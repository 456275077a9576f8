// The layered 2D draw list as its writers see it: the append that links a
// written command into its layer, and the reset of the 2D state after each
// frame's list has been drawn.
#include "ui/drawing_2d/draw_list.h"

#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

// Words and bytes of the 2D layer that start every frame at zero or at the
// zero value.
constexpr uint32_t kZeroedFloats[] = {kInsetBottomOffset, kInsetLeft,   kInsetTop,
                                      kInsetRight,        kInsetBottom, kInsetTopOffset};
constexpr uint32_t kBoundsWords[] = {0x833EE6C8, 0x833EE6CC, 0x833EE6D0, 0x833EE6D4};
constexpr uint32_t kClearedBytes[] = {0x83C0EED8, 0x833BB62F, kClipCount, 0x833BB62E};
constexpr uint32_t kClearedWord = 0x833DE620;

}  // namespace

// Append: r3 = Draw2DList, r4 = the command (already written at the list's
// next free command byte), r5 = layer (low byte, signed), r6 = length. Links
// the command at the end of its layer, so a layer keeps the order of its
// appends, and advances the command pointer. A layer past the last is the
// last, a negative one layer 0. r3 = 1, or 0 with nothing changed when the
// link-node pool is used up.
PPC_FUNC_IMPL(__imp__sub_824DD900) {
  const uint32_t address = r32(ctx.r3);
  Draw2DList& list = draw_list(base, address);
  const uint32_t node = list.next_node;
  if (node > list.pool + 8 * (list.pool_capacity - 1)) {
    ctx.r3 = 0;
    return;
  }
  list.next_node = node + 8;
  auto& link = guest::at<Draw2DLinkNode>(base, node);
  link.next = 0;
  link.command = r32(ctx.r4);

  const auto last = static_cast<int8_t>(static_cast<uint8_t>(list.layer_count - 1));
  auto layer = static_cast<int8_t>(static_cast<uint8_t>(ctx.r5));
  if (layer > last)
    layer = last;
  else if (layer < 0)
    layer = 0;
  const uint32_t tail_word = list.tails + 4 * static_cast<uint32_t>(layer);
  guest::store_u32(base, guest::load_u32(base, tail_word), node);
  guest::store_u32(base, tail_word, node);

  list.next_command = list.next_command + r32(ctx.r6);
  ctx.r3 = 1;
}

// Frame reset, after the list renderer has drawn the frame: empties the UI
// list, resets the UI presentation parameters and the 2D layer's per-frame
// words, selects the display size as the virtual screen, sets the two 2D
// factors to the unit scale and frees the five deferred layer calls.
PPC_FUNC_IMPL(__imp__sub_824DED90) {
  ctx.r3 = kUiDrawList;
  sub_824DD890(ctx, base);
  sub_82460E68(ctx, base);

  const uint32_t zero = guest::load_u32(base, kZeroValue);
  for (uint32_t word : kZeroedFloats) guest::store_u32(base, word, zero);
  for (uint32_t word : kBoundsWords) guest::store_u32(base, word, 0);
  for (uint32_t byte : kClearedBytes) guest::store_u8(base, byte, 0);
  guest::store_u32(base, kClearedWord, 0);

  ctx.r3 = guest::load_u32(base, kDisplayWidth);
  ctx.r4 = guest::load_u32(base, kDisplayHeight);
  sub_824E3FC8(ctx, base);

  const uint32_t unit = guest::load_u32(base, kUnitValue);
  guest::store_u32(base, kVirtualScreen + offsetof(VirtualScreenBlock, factor_x), unit);
  guest::store_u32(base, kVirtualScreen + offsetof(VirtualScreenBlock, factor_y), unit);

  for (int i = 0; i < kDeferredCallCount; ++i) guest::store_u32(base, kDeferredCalls + 12 * i, 0);
}
