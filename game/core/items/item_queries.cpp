// Questions about the girls' items and the per-item counters: worn and default
// outfits, name texts and display groups, shared items, held counts, the
// counters of type-10 and type-11 items and their refill, and the values the
// model and asset code derive from worn items (deformation value, accessory
// model readiness, state and accessory classes).
#include "core/items/items.h"

namespace velra::game::items {
namespace {

// The current girl through the vacation code; kGirlCount and above mean none.
uint32_t current(PPCContext& ctx, uint8_t* base) {
  sub_826CA8B0(ctx, base);
  return r32(ctx.r3);
}

// The first of the girl's ordinary entries holding id, or null.
ItemEntry* first_held(uint8_t* base, uint32_t girl, uint32_t id) {
  for (uint32_t k = 0; k < kOrdinaryEntries; ++k) {
    ItemEntry& e = entry(base, girl, k);
    if (e.id.get() == id) return &e;
  }
  return nullptr;
}

uint32_t worn_outfit_id(uint8_t* base, uint32_t girl) {
  for (uint32_t k = 0; k < kListEntries; ++k) {
    const ItemEntry& e = entry(base, girl, k);
    if (e.state != kWornOutfit || entry_definition(base, e).type.get() != 2) continue;
    uint32_t id = e.id;
    if (girl < kGirlCount && guest::load_u8(base, profile_field(kVariantFlag, girl)) != 0 &&
        id >= 55 && id <= 57) {
      id += 3;
    }
    return id;
  }
  return 0xFFFFFFFFu;
}

uint32_t display_group_base(uint8_t* base, uint32_t id) {
  if (id <= 311) return 706;
  const ItemDefinition& d = definition(base, id);
  const int16_t type = d.type;
  const uint16_t flags = d.flags;
  switch (type) {
    case 5:
      if (flags == 0x0020) return 726;
      if (flags == 0x0001 && id >= 371 && d.initial_count == 0 && !(id >= 423 && id <= 431))
        return 746;
      return 716;
    case 9: return 746;
    case 14: return id == 567 ? 746 : 716;
    case 7:
    case 8:
    case 13:
    case 16: return 716;
    default: return 736;
  }
}

}  // namespace
}  // namespace velra::game::items

using namespace velra::game;
using namespace velra::game::items;

// Name text of item r3 in the current language (column 0 without save data).
PPC_FUNC_IMPL(__imp__sub_825035F0) {
  const int32_t text = definition(base, r32(ctx.r3) & 0xFFFF).text_id;
  if (text == -1) {
    ctx.r3 = kEmptyText;
    return;
  }
  const uint32_t save = kSaveData(base);
  const uint32_t language = save == 0 ? 0 : guest::load_u8(base, save + 4);
  ctx.r3 = guest::load_u32(base, kTextTable + 4 * (9 * static_cast<uint32_t>(text) + language));
}

PPC_FUNC_IMPL(__imp__sub_82503658) { ctx.r3 = signature_outfit(base, girl_arg(ctx.r3)); }

// Id of the worn outfit (55 to 57 read as 58 to 60 while the variant flag is set), or -1.
PPC_FUNC_IMPL(__imp__sub_82504A78) {
  ctx.r3 = sign_extend(static_cast<int32_t>(worn_outfit_id(base, girl_arg(ctx.r3))));
}

// Worn outfit, else (or while the override word is set) the default outfit.
PPC_FUNC_IMPL(__imp__sub_82503680) {
  const uint32_t girl = girl_arg(ctx.r3);
  if (kDefaultOutfitOverride(base).get() == 0) {
    const uint32_t worn = worn_outfit_id(base, girl);
    if (worn != 0xFFFFFFFFu) {
      ctx.r3 = worn;
      return;
    }
  }
  ctx.r3 = guest::load_u32(base, kDefaultOutfits + 4 * girl);
}

// Number of held ordinary entries.
PPC_FUNC_IMPL(__imp__sub_82504118) {
  const uint32_t girl = girl_arg(ctx.r3);
  uint32_t held = 0;
  for (uint32_t k = 0; k < kOrdinaryEntries; ++k) held += !is_empty(entry(base, girl, k));
  ctx.r3 = held;
}

// Id of the active type-9 item, else 608.
PPC_FUNC_IMPL(__imp__sub_825040B8) {
  const uint32_t girl = girl_arg(ctx.r3);
  for (uint32_t k = 0; k < kListEntries; ++k) {
    const ItemEntry& e = entry(base, girl, k);
    if (e.state == kActive && entry_definition(base, e).type.get() == 9) {
      ctx.r3 = e.id.get();
      return;
    }
  }
  ctx.r3 = 608;
}

// Display group of item r3 plus r4.
PPC_FUNC_IMPL(__imp__sub_82504D28) {
  ctx.r3 = sign_extend(
      static_cast<int32_t>(display_group_base(base, r32(ctx.r3) & 0xFFFF) + r32(ctx.r4)));
}

// 1 when every girl may use item r3.
PPC_FUNC_IMPL(__imp__sub_82504E38) {
  const uint32_t id = r32(ctx.r3) & 0xFFFF;
  bool shared;
  if (id <= 311) {
    shared = definition(base, id).girl_mask.get() == 0xFFFF;
  } else if (id <= 623) {
    shared = !((id >= 500 && id <= 503) || id == 608 || id == 611 || id == 619);
  } else {
    shared = false;
  }
  ctx.r3 = shared ? 1 : 0;
}

// 1 when girl r4 holds item r3 or has obtained it before.
PPC_FUNC_IMPL(__imp__sub_82505858) {
  const uint32_t id = r32(ctx.r3) & 0xFFFF;
  const uint32_t girl = girl_arg(ctx.r4);
  for (uint32_t k = 0; k < kListEntries; ++k) {
    if (entry(base, girl, k).id.get() == id) {
      ctx.r3 = 1;
      return;
    }
  }
  ctx.r3 = id;
  ctx.r4 = girl;
  sub_826CBE10(ctx, base);
  ctx.r3 = r32(ctx.r3) == 0 ? 1 : 0;
}

// The current girl's count of a type-10 or type-11 item, else 0. With no girl
// current there is no list to read and the answer is 0.
PPC_FUNC_IMPL(__imp__sub_82504EA8) {
  const uint32_t id = r32(ctx.r3) & 0xFFFF;
  const uint32_t girl = current(ctx, base);
  const int16_t type = definition(base, id).type;
  const ItemEntry* e =
      (girl < kGirlCount && (type == 10 || type == 11)) ? first_held(base, girl, id) : nullptr;
  ctx.r3 = e ? static_cast<uint16_t>(e->count.get()) : 0;
}

// One unit of the current girl's active type-10 item r3 used; the counter after it.
PPC_FUNC_IMPL(__imp__sub_82504F50) {
  const uint32_t id = r32(ctx.r3) & 0xFFFF;
  const uint32_t girl = current(ctx, base);
  uint32_t result = 0;
  if (girl < kGirlCount && definition(base, id).type.get() == 10) {
    for (uint32_t k = 0; k < kOrdinaryEntries; ++k) {
      ItemEntry& e = entry(base, girl, k);
      if (e.id.get() != id || e.state != kActive) continue;
      if (e.count.get() != 0) e.count = static_cast<int16_t>(e.count.get() - 1);
      result = static_cast<uint16_t>(e.count.get());
    }
  }
  ctx.r3 = result;
}

// Id of the current girl's active type-10 item in the vacation mode, else 0xFFFF.
PPC_FUNC_IMPL(__imp__sub_82505020) {
  if (kGameMode(base).get() == kVacationMode) {
    const uint32_t girl = current(ctx, base);
    for (uint32_t k = 0; girl < kGirlCount && k < kOrdinaryEntries; ++k) {
      const ItemEntry& e = entry(base, girl, k);
      if (!is_empty(e) && e.state == kActive && entry_definition(base, e).type.get() == 10) {
        ctx.r3 = e.id.get();
        return;
      }
    }
  }
  ctx.r3 = 0xFFFF;
}

// Refills the counter of the current girl's type-10 item r4 with one unit of
// item 626; the 626 entry goes when its last unit is used.
PPC_FUNC_IMPL(__imp__sub_825050C0) {
  const uint32_t id = r32(ctx.r4) & 0xFFFF;
  if (definition(base, 626).type.get() != 11 || definition(base, id).type.get() != 10) return;
  const uint32_t girl = current(ctx, base);
  if (girl >= kGirlCount) return;
  ItemEntry* refill = first_held(base, girl, 626);
  ItemEntry* target = first_held(base, girl, id);
  if (!refill || !target) return;
  refill->count = static_cast<int16_t>(refill->count.get() - 1);
  target->count = definition(base, id).initial_count;
  if (refill->count.get() != 0) return;
  refill->id = kEmptyId;
  ctx.r3 = girl;
  ctx.r4 = refill->order;
  sub_825041A8(ctx, base);
  empty_entry(*refill);
}

// Deformation value of the last worn flag-0x20 accessory, else 0.
PPC_FUNC_IMPL(__imp__sub_82503C08) {
  const uint32_t girl = girl_arg(ctx.r3);
  int32_t value = 0;
  for (uint32_t k = 0; k < kListEntries; ++k) {
    const ItemEntry& e = entry(base, girl, k);
    if (e.state != kWornAccessory) continue;
    const ItemDefinition& d = entry_definition(base, e);
    if (d.flags.get() & 0x20) value = d.value;
  }
  ctx.r3 = sign_extend(value);
}

// 1 when the model of the first worn flag-0x20 accessory is loaded in its
// asset slot. An entry without a slot (0xFF) has no model loaded.
PPC_FUNC_IMPL(__imp__sub_82504000) {
  const uint32_t girl = girl_arg(ctx.r3);
  for (uint32_t k = 0; k < kListEntries; ++k) {
    const ItemEntry& e = entry(base, girl, k);
    if (e.state != kWornAccessory || (entry_definition(base, e).flags.get() & 0x20) == 0) continue;
    uint32_t result = 0;
    if (e.own_slot < kAssetSlotCount) {
      const uint32_t slot = kAssetSlots + 20 * e.own_slot;
      const uint16_t asset = guest::load_u16(base, slot + 4);
      result = asset == e.id.get() && guest::load_u8(base, slot) == 255 && asset != 0xFFFF;
    }
    ctx.r3 = result;
    return;
  }
  ctx.r3 = 0;
}

// State class 0 to 3 from the entries in states 4 to 6 (the last wins).
PPC_FUNC_IMPL(__imp__sub_82503E88) {
  const uint32_t girl = girl_arg(ctx.r3);
  uint32_t result = 0;
  for (uint32_t k = 0; k < kListEntries; ++k) {
    const ItemEntry& e = entry(base, girl, k);
    const uint32_t id = e.id;
    if (e.state == 6) {
      result = 3;
    } else if (e.state == 5) {
      result = 2;
    } else if (e.state == 4) {
      const bool upper = (id >= 371 && id <= 389) || (id >= 412 && id <= 422) ||
                         (id >= 432 && id <= 434) || (id >= 442 && id <= 445);
      result = upper ? 2 : 1;
    }
  }
  ctx.r3 = result;
}

// Accessory class 0 to 15: the class of the last worn flag-0x01 accessory,
// 3 while the filter word is set or the girl has no signature outfit, and the
// outfit rule of event 7 in the vacation mode.
PPC_FUNC_IMPL(__imp__sub_82503CD8) {
  const uint32_t girl = girl_arg(ctx.r3);
  uint32_t result = 0;
  const uint32_t filter = kAccessoryFilter(base);
  if (filter == 0) {
    for (uint32_t k = 0; k < kListEntries; ++k) {
      const ItemEntry& e = entry(base, girl, k);
      if (e.state != kWornAccessory) continue;
      const ItemDefinition& d = entry_definition(base, e);
      if (d.flags.get() & 0x01) result = static_cast<uint16_t>(d.value.get()) & 0xF;
    }
  }
  const uint32_t signature = signature_outfit(base, girl);
  if (filter != 0 || signature == 0) result = 3;
  if (kGameMode(base).get() == kVacationMode && kEventActive(base).get() != 0 &&
      kCurrentEvent(base).get() == 7) {
    const uint32_t worn = worn_outfit_id(base, girl);
    result = (is_linked_outfit(worn) || worn == signature) ? 3 : 0;
  }
  ctx.r3 = result;
}
