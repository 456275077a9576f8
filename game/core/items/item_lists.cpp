// The girls' item lists: clearing, adding and removing items, using them,
// wearing and taking off outfits and accessories, activating items, the
// linked accessory kept in entry 50 and the daily expiry of items with a
// lifetime. The wear rules keep one outfit at a time, accessories that never
// share a flag bit and one active item per activatable type. Every refusal is
// -1 and leaves the list and the girl's profile as they were.
#include "core/items/items.h"

namespace velra::game::items {
namespace {

// Fills an entry with an item the way the list keeps it; the order byte is the
// caller's business.
void fill_entry(PPCContext& ctx, uint8_t* base, uint32_t girl, uint32_t index, uint32_t id) {
  const uint8_t shared = model_slot(ctx, base, id, 254);
  const uint8_t own = model_slot(ctx, base, id, guest::load_u8(base, kModelVariants + girl));
  ItemEntry& e = entry(base, girl, index);
  e.id = static_cast<uint16_t>(id);
  e.shared_slot = shared;
  e.own_slot = own;
  e.state = kHeld;
  e.definition = definition_address(base, id);
  e.count = definition(base, id).initial_count;
}

// Puts the linked accessory into entry 50 and wears it.
void wear_linked_accessory(PPCContext& ctx, uint8_t* base, uint32_t girl, uint32_t id) {
  fill_entry(ctx, base, girl, kLinkedEntry, id);
  ctx.r3 = girl;
  ctx.r4 = kLinkedEntry;
  sub_82504B08(ctx, base);
}

uint32_t worn_outfit(PPCContext& ctx, uint8_t* base, uint32_t girl) {
  ctx.r3 = girl;
  sub_82504A78(ctx, base);
  return r32(ctx.r3);
}

uint32_t current_girl_of(PPCContext& ctx, uint8_t* base) {
  sub_826CA8B0(ctx, base);
  return r32(ctx.r3);
}

// Resets entries whose definition has any of `flags` (below the locked
// states) and, for girl 5 as the current girl, every type-16 item.
void reset_conflicting(PPCContext& ctx, uint8_t* base, uint32_t girl, uint16_t flags) {
  const bool girl5 = current_girl_of(ctx, base) == 5;
  for (uint32_t k = 0; k < kListEntries; ++k) {
    ItemEntry& e = entry(base, girl, k);
    if (is_empty(e)) continue;
    const ItemDefinition& d = definition(base, e.id);
    if ((d.flags.get() & flags) != 0 && e.state < kFirstLockedState) e.state = kHeld;
    if (girl5 && d.type.get() == 16) e.state = kHeld;
  }
}

bool linked_code(uint8_t* base, uint64_t r3) {
  if (kGameMode(base).get() != kVacationMode) return false;
  const uint16_t code = static_cast<uint16_t>(r3);
  return code == 47 || code == 49 || code == 106 || code == 110;
}

}  // namespace
}  // namespace velra::game::items

using namespace velra::game;
using namespace velra::game::items;

// Clear: all 51 entries emptied.
PPC_FUNC_IMPL(__imp__sub_825036D0) {
  const uint32_t girl = girl_arg(ctx.r3);
  for (uint32_t k = 0; k < kListEntries; ++k) empty_entry(entry(base, girl, k));
}

// Add an item: a stackable (type 11) item already held grows by its initial
// count; otherwise the first free ordinary entry takes it. -1 when full.
PPC_FUNC_IMPL(__imp__sub_82503728) {
  const uint32_t id = r32(ctx.r3) & 0xFFFF;
  const uint32_t girl = girl_arg(ctx.r4);
  const ItemDefinition& d = definition(base, id);
  if (d.type.get() == 11) {
    for (uint32_t k = 0; k < kOrdinaryEntries; ++k) {
      ItemEntry& e = entry(base, girl, k);
      if (e.id.get() == id) {
        e.count = static_cast<int16_t>(e.count.get() + d.initial_count);
        ctx.r3 = k;
        return;
      }
    }
  }
  uint32_t index = kOrdinaryEntries;
  for (uint32_t k = 0; k < kOrdinaryEntries; ++k) {
    if (is_empty(entry(base, girl, k))) {
      index = k;
      break;
    }
  }
  if (index == kOrdinaryEntries) {
    ctx.r3 = sign_extend(-1);
    return;
  }
  fill_entry(ctx, base, girl, index, id);
  uint32_t held = 0;
  for (uint32_t k = 0; k < kListEntries; ++k) held += !is_empty(entry(base, girl, k));
  entry(base, girl, index).order = static_cast<uint8_t>(held - 1);
  ctx.r3 = index;
}

// Remove an entry that is not in use (states 1 to 6 are refused).
PPC_FUNC_IMPL(__imp__sub_82503898) {
  const uint32_t index = r32(ctx.r3);
  const uint32_t girl = girl_arg(ctx.r4);
  ItemEntry& e = entry(base, girl, index);
  if (is_empty(e) || (e.state >= 1 && e.state <= 6)) {
    ctx.r3 = sign_extend(-1);
    return;
  }
  ctx.r3 = girl;
  ctx.r4 = e.order;
  sub_825041A8(ctx, base);
  empty_entry(e);
  ctx.r3 = 1;
}

// Closes the gap an entry of the given order number leaves in the ordinary entries.
PPC_FUNC_IMPL(__imp__sub_825041A8) {
  const uint32_t girl = girl_arg(ctx.r3);
  const int8_t removed = static_cast<int8_t>(ctx.r4);
  for (uint32_t k = 0; k < kOrdinaryEntries; ++k) {
    ItemEntry& e = entry(base, girl, k);
    if (!is_empty(e) && static_cast<int8_t>(e.order) > removed)
      e.order = static_cast<uint8_t>(e.order - 1);
  }
}

// Use an entry: wear it, consume it or activate it by its type.
PPC_FUNC_IMPL(__imp__sub_82503940) {
  const uint32_t index = r32(ctx.r3);
  const uint32_t girl = girl_arg(ctx.r4);
  ItemEntry& e = entry(base, girl, index);
  if (is_empty(e) || e.state != kHeld ||
      (permission_word(base, girl) & entry_definition(base, e).girl_mask.get()) == 0) {
    ctx.r3 = sign_extend(-1);
    return;
  }
  switch (entry_definition(base, e).type.get()) {
    case 2:
      ctx.r3 = girl;
      ctx.r4 = index;
      sub_825047B8(ctx, base);
      return;
    case 5:
      ctx.r3 = girl;
      ctx.r4 = index;
      sub_82504B08(ctx, base);
      return;
    case 7:
    case 8:
    case 13:
      ctx.r3 = index;
      ctx.r4 = girl;
      sub_82503898(ctx, base);
      ctx.r3 = 1;
      return;
    case 9:
      ctx.r3 = girl;
      ctx.r4 = index;
      ctx.r5 = 9;
      sub_82504C68(ctx, base);
      return;
    case 10: {
      const uint32_t save = kSaveData(base);
      if (save == 0 || guest::load_u32(base, save + 36) == 0) sub_824130D8(ctx, base);
      ctx.r3 = girl;
      ctx.r4 = index;
      ctx.r5 = 10;
      sub_82504C68(ctx, base);
      return;
    }
    default: ctx.r3 = sign_extend(-1); return;
  }
}

// Wear an outfit: the old outfit goes back to held, the linked outfits 105 to
// 109 and the girl's signature outfit take off what they exclude. The girl's
// variant flag is cleared first, before the request is checked: a refused
// request clears it too and changes nothing else.
PPC_FUNC_IMPL(__imp__sub_825047B8) {
  const uint32_t girl = girl_arg(ctx.r3);
  const uint32_t index = r32(ctx.r4);
  if (girl < kGirlCount) guest::store_u8(base, profile_field(kVariantFlag, girl), 0);
  ItemEntry& e = entry(base, girl, index);
  if (is_empty(e) || e.state != kHeld || entry_definition(base, e).type.get() != 2) {
    ctx.r3 = sign_extend(-1);
    return;
  }
  for (uint32_t k = 0; k < kListEntries; ++k) {
    ItemEntry& old = entry(base, girl, k);
    if (is_empty(old) || old.state != kWornOutfit || entry_definition(base, old).type.get() != 2)
      continue;
    old.state = kHeld;
    if (is_linked_outfit(old.id)) {
      ctx.r3 = kLinkedEntry;
      ctx.r4 = girl;
      sub_82503AB8(ctx, base);
    }
    break;
  }
  e.state = kWornOutfit;
  const uint32_t id = e.id;
  if (is_linked_outfit(id)) {
    reset_conflicting(ctx, base, girl, 0x31);
    wear_linked_accessory(ctx, base, girl, id + kLinkedAccessoryOffset);
  } else if (id == signature_outfit(base, girl)) {
    reset_conflicting(ctx, base, girl, 0x01);
  }
  ctx.r3 = 1;
}

// Wear an accessory: worn accessories sharing a flag bit with it come off.
PPC_FUNC_IMPL(__imp__sub_82504B08) {
  const uint32_t girl = girl_arg(ctx.r3);
  const uint32_t index = r32(ctx.r4);
  ItemEntry& e = entry(base, girl, index);
  if (is_empty(e) || e.state != kHeld || entry_definition(base, e).type.get() != 5) {
    ctx.r3 = sign_extend(-1);
    return;
  }
  const uint16_t flags = definition(base, e.id).flags;
  if (index < kOrdinaryEntries) {
    const uint32_t worn = worn_outfit(ctx, base, girl);
    if ((is_linked_outfit(worn) && (flags & 0x31) != 0) ||
        (worn == signature_outfit(base, girl) && (flags & 0x01) != 0)) {
      ctx.r3 = sign_extend(-1);
      return;
    }
  }
  for (uint32_t k = 0; k < kListEntries; ++k) {
    ItemEntry& other = entry(base, girl, k);
    if (is_empty(other)) continue;
    const ItemDefinition& d = entry_definition(base, other);
    if (d.type.get() == 5 && (d.flags.get() & flags) != 0 && other.state < kFirstLockedState) {
      other.state = kHeld;
    }
  }
  e.state = kWornAccessory;
  ctx.r3 = 0;
}

// Activate an item of type r5: the active item of that type goes back to held.
PPC_FUNC_IMPL(__imp__sub_82504C68) {
  const uint32_t girl = girl_arg(ctx.r3);
  const uint32_t index = r32(ctx.r4);
  const int32_t type = static_cast<int32_t>(ctx.r5);
  ItemEntry& e = entry(base, girl, index);
  if (is_empty(e) || e.state != kHeld || entry_definition(base, e).type.get() != type) {
    ctx.r3 = sign_extend(-1);
    return;
  }
  for (uint32_t k = 0; k < kListEntries; ++k) {
    ItemEntry& other = entry(base, girl, k);
    if (!is_empty(other) && entry_definition(base, other).type.get() == type &&
        other.state < kFirstLockedState) {
      other.state = kHeld;
    }
  }
  e.state = kActive;
  ctx.r3 = 0;
}

// Take an item out of use.
PPC_FUNC_IMPL(__imp__sub_82503AB8) {
  const uint32_t index = r32(ctx.r3);
  const uint32_t girl = girl_arg(ctx.r4);
  ItemEntry& e = entry(base, girl, index);
  if (is_empty(e) || e.state == kHeld ||
      (permission_word(base, girl) & entry_definition(base, e).girl_mask.get()) == 0) {
    ctx.r3 = sign_extend(-1);
    return;
  }
  const int16_t type = entry_definition(base, e).type;
  const bool off = (type == 5 && e.state == kWornAccessory) ||
                   ((type == 9 || type == 10) && e.state == kActive) || type == 16;
  if (!off) {
    ctx.r3 = sign_extend(-1);
    return;
  }
  e.state = kHeld;
  ctx.r3 = 0;
}

// Linked accessory by code: puts on the accessory that goes with the worn
// outfit (or item 321) unless a flag-0x20 accessory is worn already.
PPC_FUNC_IMPL(__imp__sub_825043C8) {
  const uint32_t girl = girl_arg(ctx.r4);
  if (!linked_code(base, ctx.r3)) {
    ctx.r3 = 0;
    return;
  }
  for (uint32_t k = 0; k < kListEntries; ++k) {
    const ItemEntry& e = entry(base, girl, k);
    if (!is_empty(e) && e.state == kWornAccessory &&
        (entry_definition(base, e).flags.get() & 0x20) != 0) {
      ctx.r3 = 0;
      return;
    }
  }
  const uint32_t worn = worn_outfit(ctx, base, girl);
  wear_linked_accessory(ctx, base, girl,
                        is_linked_outfit(worn) ? worn + kLinkedAccessoryOffset : 321);
  ctx.r3 = 1;
}

// Linked accessory by code taken off again, unless a linked outfit keeps it.
PPC_FUNC_IMPL(__imp__sub_82504630) {
  const uint32_t girl = girl_arg(ctx.r4);
  if (!linked_code(base, ctx.r3) || is_linked_outfit(worn_outfit(ctx, base, girl))) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kLinkedEntry;
  ctx.r4 = girl;
  sub_82503AB8(ctx, base);
}

// Daily expiry: every girl's items with a lifetime age by one day; the ids
// that expire for the girl in r3 are listed at kExpiredItems.
PPC_FUNC_IMPL(__imp__sub_825042C8) {
  const uint32_t listed = girl_arg(ctx.r3);
  for (uint32_t i = 0; i < kListEntries; ++i) guest::store_u32(base, kExpiredItems + 4 * i, 0xFFFF);
  uint32_t next = kExpiredItems;
  for (uint32_t girl = 0; girl < kGirlCount; ++girl) {
    for (uint32_t k = 0; k < kListEntries; ++k) {
      ItemEntry& e = entry(base, girl, k);
      if (is_empty(e)) continue;
      const int16_t type = entry_definition(base, e).type;
      if (type == 10 || type == 11 || e.count.get() == 0) continue;
      e.count = static_cast<int16_t>(e.count.get() - 1);
      if (e.count.get() != 0) continue;
      if (girl == listed) {
        guest::store_u32(base, next, e.id);
        next += 4;
      }
      e.state = kHeld;
      ctx.r3 = k;
      ctx.r4 = girl;
      sub_82503898(ctx, base);
    }
  }
}
