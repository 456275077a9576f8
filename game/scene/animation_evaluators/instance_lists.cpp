// The small methods of the double-buffered instance matrix list: its two
// block getters, the clear and the append of a slot, and the methods that
// work on its draw slot (+44) and current slot (+48). Both slots index the
// same matrix area and float array: entry k of either slot lives at index k.
#include "scene/animation_evaluators/instance_lists.h"

#include "velra_pch.h"

namespace {

using namespace velra::game::animation_evaluators;
using guest::r32;

InstanceMatrixList& list_at(uint8_t* base, uint32_t list) {
  return guest::at<InstanceMatrixList>(base, list);
}

// Calls the list's method `slot` with r4 = its current slot (other argument
// registers as the caller left them).
void call_with_current_slot(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const uint32_t list = r32(ctx.r3);
  ctx.r4 = list_at(base, list).current_slot;
  guest::call_virtual(ctx, base, list, slot);
}

}  // namespace

// r3 = list: the address of its stream header block (list + 60).
PPC_FUNC_IMPL(__imp__sub_825AD850) {
  ctx.r3 = r32(ctx.r3) + offsetof(InstanceMatrixList, header_block);
}

// r3 = list: the address of its header pointer table (list + 124).
PPC_FUNC_IMPL(__imp__sub_825AD858) {
  ctx.r3 = r32(ctx.r3) + offsetof(InstanceMatrixList, header_table);
}

// Clears slot r4 of the list r3: its count becomes 0, the entries stay.
PPC_FUNC_IMPL(__imp__sub_825AD8C0) { list_at(base, r32(ctx.r3)).counts[r32(ctx.r4)] = 0; }

// Appends the 64-byte matrix at r5 and the float f1 to slot r4 of the list
// r3. r3 = 1 appended, 0 when the slot holds the list's capacity already.
PPC_FUNC_IMPL(__imp__sub_825AD8F0) {
  const uint32_t list = r32(ctx.r3), slot = r32(ctx.r4), matrix = r32(ctx.r5);
  auto& l = list_at(base, list);
  const uint32_t n = l.counts[slot];
  if (l.head.capacity <= n) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t target = l.head.matrices + 64 * n;
  for (uint32_t k = 0; k < 8; ++k) {
    guest::store_u64(base, target + 8 * k, guest::load_u64(base, matrix + 8 * k));
  }
  if (l.head.floats != 0) {
    guest::store_f32(base, l.head.floats + 4 * n, static_cast<float>(ctx.f1));
  }
  l.counts[slot] = l.counts[slot] + 1;
  ctx.r3 = 1;
}

// Resets the list r3's draw slot and current slot to 0.
PPC_FUNC_IMPL(__imp__sub_825AD860) {
  auto& l = list_at(base, r32(ctx.r3));
  l.draw_slot = 0;
  l.current_slot = 0;
}

// r3 = list: its draw slot (+44).
PPC_FUNC_IMPL(__imp__sub_825AD870) { ctx.r3 = list_at(base, r32(ctx.r3)).draw_slot; }

// r3 = list: its current slot (+48).
PPC_FUNC_IMPL(__imp__sub_825AD878) { ctx.r3 = list_at(base, r32(ctx.r3)).current_slot; }

// Flips the list r3's current slot between 0 and 1; r3 = the new slot.
PPC_FUNC_IMPL(__imp__sub_825AD880) {
  auto& l = list_at(base, r32(ctx.r3));
  l.current_slot = l.current_slot ^ 1u;
  ctx.r3 = l.current_slot;
}

// The entry count of the list r3's current slot, through its count getter.
PPC_FUNC_IMPL(__imp__sub_825AD8A8) { call_with_current_slot(ctx, base, kListCountSlot); }

// Clears the list r3's current slot, through its slot clear.
PPC_FUNC_IMPL(__imp__sub_825AD8D8) { call_with_current_slot(ctx, base, kListClearSlot); }

// Appends the matrix at r4 and the float f1 to the list r3's current slot,
// through its append.
PPC_FUNC_IMPL(__imp__sub_825AD970) {
  ctx.r5 = ctx.r4;
  call_with_current_slot(ctx, base, kListAppendSlot);
}
