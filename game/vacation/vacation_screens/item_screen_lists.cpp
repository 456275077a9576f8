// The item screen's list accessors: what a position of one of its five lists
// holds in the current girl's item row, the removal of the item at a cursor
// position and the choice the screen ended with. A position past its list
// names slot 48, the row's first entry outside the listed 48.
#include "vacation/vacation_screens/item_screen.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kChoiceScratch = 0x83DC8FE4;

uint32_t slot_of(uint8_t* base, uint64_t list, uint64_t position) {
  return item_screen_slot(inventory_screen(base), static_cast<int32_t>(guest::r32(list)),
                          guest::r32(position) & 0xFF);
}

}  // namespace

// Kind byte of the current girl's entry at position r4 (byte) of list r3:
// r3 = the kind (that of entry 48 for a position past the list; 0 without a
// current girl).
PPC_FUNC_IMPL(__imp__sub_826E5B48) {
  ctx.r3 = current_item_slot(base, slot_of(base, ctx.r3, ctx.r4)).kind;
}

// Item id of the current girl's entry at position r4 (byte) of list r3:
// r3 = the id, 0xFFFF for an empty entry or without a current girl.
PPC_FUNC_IMPL(__imp__sub_826E5C00) {
  ctx.r3 = current_item_slot(base, slot_of(base, ctx.r3, ctx.r4)).id;
}

// Applies the item at position r3 (byte) of the current list to the current
// girl and takes it from her row (sub_826CB998). Without a current girl there
// is no row, and a position past the list names no item: nothing is removed.
PPC_FUNC_IMPL(__imp__sub_826E5CB0) {
  const InventoryScreenRecord& r = inventory_screen(base);
  const uint32_t slot = item_screen_slot(r, r.list_index, guest::r32(ctx.r3) & 0xFF);
  const uint32_t girl = item_screen_girl(base);
  if (girl >= items::kGirlCount || slot == kNoSlot) return;
  ctx.r3 = slot;
  ctx.r4 = girl;
  sub_826CB998(ctx, base);
}

// The item screen's choice: r3 = address of a result word (0: the scratch
// word 0x83DC8FE4). The word receives the slot of the cursor position in the
// current list (position 0 when nothing was chosen or there is no grid; 48
// past the list); r3 = the chosen item id, 0xFFFF for none.
PPC_FUNC_IMPL(__imp__sub_826E5AA8) {
  const InventoryScreenRecord& r = inventory_screen(base);
  uint32_t word = guest::r32(ctx.r3);
  if (word == 0) word = kChoiceScratch;
  const uint16_t chosen = r.chosen_id;
  const uint32_t position =
      chosen != items::kEmptyId && r.grid_element.get() != 0 ? r.selected.get() : 0;
  guest::store_u32(base, word, position);
  guest::store_u32(base, word, item_screen_slot(r, r.list_index, position & 0xFF));
  ctx.r3 = chosen;
}
