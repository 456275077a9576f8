// The tree of an online screen: focus change, the per-frame bubbling from the
// focused node up the parent chain, back navigation, the loops over a
// screen's children, the three-bit sets with their out-of-range error, the
// two-entry lists and the one-step byte counter of cursor values.
#include "online/lobby_screens/online_screen.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

enum TreeSlot : uint32_t {
  kSlotStep = 5,
  kSlotFrameStep = 19,
};

// Positions a three-bit set holds.
constexpr uint32_t kBitSetSize = 3;
// The out-of-range error: its message and method table.
constexpr uint32_t kBitSetErrorText = 0x823BD5D4;
constexpr uint32_t kOutOfRangeTable = 0x823BD5F0;
// A two-entry list holds at most two entries.
constexpr uint32_t kListCapacity = 2;
// Parent chains of the online trees are a few links long; a walk stops after
// this many nodes so that a cycle cannot hang the screen.
constexpr uint32_t kMaxChain = 32;

uint32_t parent(uint8_t* base, uint32_t node) { return screen(base, node).owner; }

// Calls the per-child routine at `routine` on every child of screen `s`.
void each_child(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t routine) {
  const uint32_t children = screen(base, s).children, count = screen(base, s).child_count;
  for (uint32_t i = 0; i < count; ++i) {
    ctx.r3 = guest::load_u32(base, children + 4 * i);
    guest::call_indirect(ctx, base, routine);
  }
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Focus change: r3 = screen, r4 = the node to focus (0 = none). The old
// focused node loses the focus (slot 9), the new one gains it (slot 8).
PPC_FUNC_IMPL(__imp__sub_825633A0) {
  const uint32_t s = guest::r32(ctx.r3), node = guest::r32(ctx.r4);
  if (const uint32_t old = screen(base, s).focus; old != 0) {
    guest::call_virtual(ctx, base, old, kSlotFocusLost);
  }
  screen(base, s).focus = node;
  if (node != 0) guest::call_virtual(ctx, base, node, kSlotFocusGained);
}

// Per-frame bubbling of screen r3: slot 5 of the focused node, then of each
// parent in turn, until one answers that it handled the frame.
PPC_FUNC_IMPL(__imp__sub_825631F0) {
  uint32_t node = screen(base, guest::r32(ctx.r3)).focus;
  for (uint32_t steps = 0; node != 0 && steps < kMaxChain; ++steps) {
    guest::call_virtual(ctx, base, node, kSlotStep);
    if ((ctx.r3 & 0xFF) != 0) return;
    node = parent(base, node);
  }
}

// Back navigation of node r3: with a previous screen (+36), the top of the
// node's tree files the request to open it; r3 = 1. Without one r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82563188) {
  const uint32_t node = guest::r32(ctx.r3);
  const uint32_t previous = screen(base, node).back;
  if (previous == 0) {
    ctx.r3 = 0;
    return;
  }
  uint32_t top = node;
  for (uint32_t steps = 0; parent(base, top) != 0 && steps < kMaxChain; ++steps)
    top = parent(base, top);
  ctx.r3 = top;
  ctx.r4 = previous;
  sub_8255AB80(ctx, base);
  ctx.r3 = 1;
}

// Children's reset of screen r3: countdown -1, then the per-child reset on
// each child in order.
PPC_FUNC_IMPL(__imp__sub_82563250) {
  const uint32_t s = guest::r32(ctx.r3);
  screen(base, s).input_lock = -1;
  each_child(ctx, base, s, kPerChildReset);
}

// Children's leave of screen r3: the per-child leave on each child in order.
PPC_FUNC_IMPL(__imp__sub_825632A8) { each_child(ctx, base, guest::r32(ctx.r3), kPerChildLeave); }

// Sets bit r4 of the three-bit set at r3; a position of 3 or more is the
// caller's error and raises the out-of-range error instead.
PPC_FUNC_IMPL(__imp__sub_82563128) {
  const uint32_t set = guest::r32(ctx.r3), position = guest::r32(ctx.r4);
  if (position >= kBitSetSize) {
    sub_82564A80(ctx, base);
    return;
  }
  const uint32_t word = set + 4 * (position / 32);
  guest::store_u32(base, word, guest::load_u32(base, word) | (1u << (position % 32)));
}

// Bit test: r3 = a {set address, position} reference; r3 = 1 when the bit is
// set, else 0. A position of 3 or more raises the out-of-range error.
PPC_FUNC_IMPL(__imp__sub_82564A10) {
  const uint32_t ref = guest::r32(ctx.r3);
  const uint32_t set = guest::load_u32(base, ref), position = guest::load_u32(base, ref + 4);
  if (position >= kBitSetSize) {
    sub_82564A80(ctx, base);
    ctx.r3 = 0;
    return;
  }
  const uint32_t word = guest::load_u32(base, set + 4 * (position / 32));
  ctx.r3 = (word >> (position % 32)) & 1;
}

// Raises the out-of-range error of the three-bit sets: a string from the
// fixed message, the standard error object around it with the out-of-range
// method table, raised (the guest program ends there).
PPC_FUNC_IMPL(__imp__sub_82564A80) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t text = frame.local(0x50);
  const uint32_t error = frame.local(0x70);
  ctx.r3 = text;
  ctx.r4 = kBitSetErrorText;
  sub_8252D3B0(ctx, base);
  ctx.r3 = error;
  ctx.r4 = text;
  sub_82525598(ctx, base);
  guest::store_u32(base, error, kOutOfRangeTable);
  ctx.r3 = error;
  sub_825254E8(ctx, base);
}

// Empties the two-entry list r3 (count +8 = 0; the entries stay).
PPC_FUNC_IMPL(__imp__sub_825636B8) { guest::store_u32(base, guest::r32(ctx.r3) + 8, 0); }

// Compares the two-entry lists at +4 of the records r3 and r4: r3 = 1 when
// the counts or an entry differ, else 0. At most the two entries a list
// holds are compared.
PPC_FUNC_IMPL(__imp__sub_82563410) {
  const uint32_t a = guest::r32(ctx.r3), b = guest::r32(ctx.r4);
  const uint32_t count = guest::load_u32(base, a + 12);
  if (count != guest::load_u32(base, b + 12)) {
    ctx.r3 = 1;
    return;
  }
  for (uint32_t i = 0; i < count && i < kListCapacity; ++i) {
    if (guest::load_u32(base, a + 4 + 4 * i) != guest::load_u32(base, b + 4 + 4 * i)) {
      ctx.r3 = 1;
      return;
    }
  }
  ctx.r3 = 0;
}

// One step of the byte at r3: r4 = direction (signed), r6 = maximum, r7 =
// wrap. Up stops at the maximum or wraps to 0, down stops at 0 or wraps to
// the maximum; direction 0 writes nothing.
PPC_FUNC_IMPL(__imp__sub_82564AF8) {
  const uint32_t at = guest::r32(ctx.r3);
  const auto direction = static_cast<int32_t>(guest::r32(ctx.r4));
  const auto maximum = static_cast<uint8_t>(ctx.r6);
  const bool wrap = static_cast<uint8_t>(ctx.r7) != 0;
  if (direction == 0) return;
  const uint8_t v = guest::load_u8(base, at);
  uint8_t next = 0;
  if (direction > 0) {
    next = v < maximum ? static_cast<uint8_t>(v + 1) : (wrap ? 0 : maximum);
  } else {
    next = v > 0 ? static_cast<uint8_t>(v - 1) : (wrap ? maximum : 0);
  }
  guest::store_u8(base, at, next);
}

// Frame step of node r3 only while an open request is pending: slot 19 with
// the registers as they are.
PPC_FUNC_IMPL(__imp__sub_82563F48) {
  if (online_screen_manager(base).pending_kind != kForwardTransition) return;
  guest::call_table_slot(ctx, base, guest::load_u32(base, guest::r32(ctx.r3)), kSlotFrameStep);
}
