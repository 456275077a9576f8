// Item bundles (ids 696 to 705 stand for whole groups of items), collection
// checks over the girls' shop ranges, shop membership, the worn-accessory
// queries of the model code and the asset-slot recorder of the asset
// streaming manager.
#include "core/items/items.h"

namespace velra::game::items {
namespace {

constexpr uint32_t kFirstBundle = 696;
constexpr uint32_t kAllBundle = 705;
constexpr uint32_t kShopTable = 0x83420F18;
constexpr uint32_t kSpecialShopTable = 0x83420D38;
constexpr uint32_t kShopPageOnShow = 0x82E5404C;
constexpr uint32_t kCharacterStates = 0x833B8520;

// Range record of a bundle id 696..704, or kGirlCount when the bundle id
// table does not name it (an empty bundle).
uint32_t bundle_record(const uint8_t* base, uint32_t id) {
  for (uint32_t g = 0; g < kGirlCount; ++g) {
    if (guest::load_u32(base, kBundleIds + 4 * g) == id) return g;
  }
  return kGirlCount;
}

bool bundle_range_counts(const ItemRange& r, uint32_t record, uint32_t girl) {
  return r.count.get() != 0 && (r.shop.get() != 0 || (record & 0xFF) == (girl & 0xFF));
}

bool state_bit(const uint8_t* base, uint32_t id, uint32_t girl) {
  const uint32_t word = guest::load_u32(base, guest::load_u32(base, kItemStateWords) + 4 * id);
  const uint32_t mask = girl < 16 ? 1u << (2 * girl) : 0u;
  return (word & mask) != 0;
}

// The state bit and the holding test of one item for one girl.
bool collected(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t girl) {
  if (!state_bit(base, id, girl)) return false;
  ctx.r3 = id;
  ctx.r4 = girl;
  sub_82505858(ctx, base);
  return r32(ctx.r3) != 0;
}

bool in_shop_range(uint8_t* base, int32_t id) {
  for (uint32_t g = 0; g < kGirlCount; ++g) {
    for (uint32_t k = 0; k < 12; ++k) {
      const ItemRange& r = range(base, g, k);
      const int32_t first = r.first;
      if (r.count.get() != 0 && r.shop.get() != 0 && first <= id && id < first + r.count.get())
        return true;
    }
  }
  return false;
}

// A counted worn accessory: worn, and not filtered out by its flags 0x31.
bool counted_accessory(uint8_t* base, const ItemEntry& e) {
  if (e.state != kWornAccessory) return false;
  return kAccessoryFilter(base).get() == 0 || (entry_definition(base, e).flags.get() & 0x31) == 0;
}

void mark_slot(uint8_t* base, uint32_t entry_at, uint32_t id, uint32_t offset, uint8_t slot) {
  if (guest::load_u16(base, entry_at) == id) guest::store_u8(base, entry_at + offset, slot);
}

}  // namespace
}  // namespace velra::game::items

using namespace velra::game;
using namespace velra::game::items;

// Number of items bundle r3 holds for girl r4 (176 for the all-items bundle 705).
PPC_FUNC_IMPL(__imp__sub_825079B0) {
  const uint32_t id = r32(ctx.r3);
  const uint32_t girl = r32(ctx.r4);
  if (id - kFirstBundle > kAllBundle - kFirstBundle) {
    ctx.r3 = 0;
    return;
  }
  if (id == kAllBundle) {
    ctx.r3 = 176;
    return;
  }
  const uint32_t record = bundle_record(base, id);
  int32_t total = 0;
  for (uint32_t k = 0; record < kGirlCount && k < 12; ++k) {
    const ItemRange& r = range(base, record, k);
    if (bundle_range_counts(r, record, girl)) total += r.count.get();
  }
  ctx.r3 = sign_extend(total);
}

// Hands the items of bundle r3 to girl r4.
PPC_FUNC_IMPL(__imp__sub_82507B30) {
  const uint32_t id = r32(ctx.r3);
  const uint32_t girl = r32(ctx.r4);
  if (id - kFirstBundle > kAllBundle - kFirstBundle) return;
  if (id == kAllBundle) {
    for (uint32_t item = 312; item <= 487; ++item) {
      ctx.r3 = item;
      ctx.r4 = girl;
      sub_826CBF30(ctx, base);
    }
    return;
  }
  const uint32_t record = bundle_record(base, id);
  for (uint32_t k = 0; record < kGirlCount && k < 12; ++k) {
    const ItemRange& r = range(base, record, k);
    if (!bundle_range_counts(r, record, girl)) continue;
    for (int32_t i = 0; i < r.count.get(); ++i) {
      ctx.r3 = static_cast<uint32_t>(r.first.get() + i);
      ctx.r4 = girl;
      sub_82503728(ctx, base);
    }
  }
}

// 1 when item r3 lies in a shop range of any girl.
PPC_FUNC_IMPL(__imp__sub_825075F8) {
  ctx.r3 = in_shop_range(base, static_cast<int32_t>(ctx.r3)) ? 1 : 0;
}

// 1 when girl r3 has collected every item of record r4's shop ranges.
PPC_FUNC_IMPL(__imp__sub_82507C38) {
  const uint32_t girl = r32(ctx.r3);
  const uint32_t record = r32(ctx.r4);
  for (uint32_t k = 0; k < 12; ++k) {
    const ItemRange& r = range(base, record, k);
    if (r.shop.get() == 0 || r.count.get() <= 0) continue;
    const int32_t first = r.first;
    const int32_t count = r.count;
    for (int32_t i = 0; i < count; ++i) {
      if (!collected(ctx, base, static_cast<uint32_t>(first + i), girl)) {
        ctx.r3 = 0;
        return;
      }
    }
  }
  ctx.r3 = 1;
}

// 1 when every girl has collected every collectable item.
PPC_FUNC_IMPL(__imp__sub_82507D08) {
  for (uint32_t girl = 0; girl < kGirlCount; ++girl) {
    for (uint32_t item = 0; item < 696; ++item) {
      bool takes_part;
      if (item >= 312) {
        const ItemDefinition& d = definition(base, item);
        takes_part = d.type.get() != 17 && item != 608 && d.girl_mask.get() == 0xFFFF;
      } else {
        takes_part = in_shop_range(base, static_cast<int32_t>(item));
      }
      if (takes_part && !collected(ctx, base, item, girl)) {
        ctx.r3 = 0;
        return;
      }
    }
  }
  ctx.r3 = 1;
}

// Number of counted worn accessories of girl r3.
PPC_FUNC_IMPL(__imp__sub_82507680) {
  const uint32_t girl = r32(ctx.r3) & 0xFF;
  uint32_t count = 0;
  for (uint32_t k = 0; k < kListEntries; ++k)
    count += counted_accessory(base, entry(base, girl, k));
  ctx.r3 = count & 0xFFFF;
}

// Guest address of girl r3's n-th (r4, below 5) counted worn accessory, else 0.
PPC_FUNC_IMPL(__imp__sub_82507748) {
  const uint32_t girl = r32(ctx.r3) & 0xFF;
  uint32_t n = r32(ctx.r4) & 0xFF;
  if (n < 5) {
    for (uint32_t k = 0; k < kListEntries; ++k) {
      if (!counted_accessory(base, entry(base, girl, k))) continue;
      if (n == 0) {
        ctx.r3 = entry_address(girl, k);
        return;
      }
      --n;
    }
  }
  ctx.r3 = 0;
}

// Records asset slot r3 as the place of item r4's model for variant r5 in
// every list or shop entry of that item: variant 254 in byte +2 of all lists,
// 255 in byte +2 of the shop page on show, a girl's variant in byte +3 of her
// list. Pages and lists outside the tables are left alone.
PPC_FUNC_IMPL(__imp__sub_825077C8) {
  const uint8_t slot = static_cast<uint8_t>(ctx.r3);
  const uint32_t id = r32(ctx.r4) & 0xFFFF;
  const uint32_t variant = r32(ctx.r5) & 0xFF;
  if (variant == 254) {
    for (uint32_t g = 0; g < kGirlCount; ++g) {
      for (uint32_t k = 0; k < kListEntries; ++k) mark_slot(base, entry_address(g, k), id, 2, slot);
    }
    return;
  }
  if (variant == 255) {
    sub_826D7A80(ctx, base);
    const uint32_t page = r32(ctx.r3) & 0xFF;
    for (uint32_t s = 0; page < 4 && s < 3; ++s) {
      for (uint32_t p = 0; p < 15; ++p)
        mark_slot(base, kShopTable + 16 * (60 * s + 15 * page + p), id, 2, slot);
    }
    const uint32_t special = guest::load_u8(base, kShopPageOnShow);
    for (uint32_t p = 0; special < 2 && p < 15; ++p) {
      mark_slot(base, kSpecialShopTable + 16 * (15 * special + p), id, 2, slot);
    }
    return;
  }
  uint32_t list = 0;
  if (kGameMode(base).get() == kVacationMode) {
    list = guest::load_u8(base, kGirlCodeMap + variant);
  } else {
    for (uint32_t i = 0; i < 4; ++i) {
      if (guest::load_u8(base, kCharacterStates + 152 * i + 1) == variant) {
        list = i;
        break;
      }
    }
  }
  if (list >= kGirlCount) return;
  for (uint32_t k = 0; k < kListEntries; ++k) mark_slot(base, entry_address(list, k), id, 3, slot);
}
