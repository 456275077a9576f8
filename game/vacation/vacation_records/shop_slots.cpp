// The vacation shop's view of its slots: the item offered at a position of a
// page of one of the four shop lists, and the purchase of that item. List 3
// (the special list) has two pages, lists 0 to 2 have four; a page or list
// beyond those would reach the tables behind them (the girls' item lists),
// so those are refused.
#include "core/shops/shops.h"

using namespace velra::game;

namespace {

// The slot address of (list, page, position), or 0 for a list above 3 or a
// page the list does not have. A position of 15 or more reads position 0.
uint32_t offered_slot(uint32_t list, uint32_t page, uint32_t position) {
  if (list > 3 || page > (list == 3 ? 1u : 3u)) return 0;
  if (position >= shops::kSlots) position = 0;
  return shops::slot_address(list, page, position);
}

}  // namespace

// Item id offered at list r3, position r4, page r5 (0xFFFF for a slot that
// does not exist).
PPC_FUNC_IMPL(__imp__sub_826CABB0) {
  const uint32_t slot = offered_slot(guest::r32(ctx.r3), guest::r32(ctx.r5), guest::r32(ctx.r4));
  ctx.r3 = slot == 0 ? items::kEmptyId : guest::load_u16(base, slot);
}

// Takes the item offered at list r4, position r5, page r6: list 3 marks the
// slot sold here; the stock service counts lists 0 to 2 down. r3 = 1 for
// lists 0 to 2, -1 for list 3 and for a slot that does not exist.
PPC_FUNC_IMPL(__imp__sub_826CAB08) {
  const uint32_t list = guest::r32(ctx.r4);
  uint32_t position = guest::r32(ctx.r5);
  const uint32_t page = guest::r32(ctx.r6);
  const uint32_t slot = offered_slot(list, page, position);
  if (slot == 0) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  if (position >= shops::kSlots) position = 0;
  items::ItemEntry& s = guest::at<items::ItemEntry>(base, slot);
  if (list == 3) s.state = 1;
  ctx.r3 = list & 0xFFFF;
  ctx.r4 = position;
  ctx.r5 = s.id.get();
  ctx.r6 = 1;
  ctx.r7 = 0;
  ctx.r8 = page;
  sub_82505618(ctx, base);
}
