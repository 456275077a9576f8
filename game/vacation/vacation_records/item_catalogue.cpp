// The item catalogue of the vacation screens and the use values of newly
// added items. The catalogue at 0x83974F60 is a sorted view of the 794 item
// ids for one girl: three group headers {u16 first index, u16 count} and then
// the ids of group 0, group 1 and group 2, each in ascending order, never more
// than 794 of them. Rebuilding it also publishes the current girl in the
// signed-in user's presence context and refreshes the per-slot state. Main
// thread only.
#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "vacation/vacation_screens/storage_screen_record.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

constexpr uint32_t kCatalogueGroups = 3;
constexpr uint32_t kSlotUsers = 0x83426228;  // word 0: the user of player slot 0
constexpr uint32_t kSignedInOnline = 2;
constexpr uint32_t kSlotWords[2] = {0x83974EF8, 0x83974EFC};
constexpr uint32_t kUseKindBase = 10;
constexpr uint32_t kLastUseKind = 9;

struct PresenceValue {
  uint32_t id, value;
};

uint32_t current_girl(PPCContext& ctx, uint8_t* base) {
  sub_826CA8B0(ctx, base);
  return guest::r32(ctx.r3) & 0xFF;
}

// The user-context values that tell the user's presence: activity 0, the
// current girl, presence 1, set in this order.
void publish_presence(PPCContext& ctx, uint8_t* base, uint32_t girl) {
  const uint32_t user = guest::load_u32(base, kSlotUsers);
  ctx.r3 = user;
  sub_82781C00(ctx, base);
  if (guest::r32(ctx.r3) != kSignedInOnline) return;
  const PresenceValue values[] = {{5, 0}, {3, girl}, {0x8001, 1}};
  for (const PresenceValue& v : values) {
    ctx.r3 = user;
    ctx.r4 = v.id;
    ctx.r5 = v.value;
    sub_82781B48(ctx, base);
  }
}

// Sorts every item the classifier puts into a group for the girl into the
// catalogue, group by group.
void rebuild_groups(PPCContext& ctx, uint8_t* base, uint32_t girl) {
  using velra::game::vacation::kItemCatalogue;
  using velra::game::vacation::kItemCatalogueIds;
  uint32_t stored = 0;
  for (uint32_t group = 0; group < kCatalogueGroups; ++group) {
    const uint32_t first = stored;
    for (uint32_t id = 0; id < records::kItemIds; ++id) {
      ctx.r3 = id;
      ctx.r4 = girl;
      ctx.r5 = items::definition_address(base, id);
      sub_826CBC60(ctx, base);
      if (static_cast<int32_t>(guest::r32(ctx.r3)) != static_cast<int32_t>(group)) continue;
      if (stored >= records::kItemIds) continue;
      guest::store_u16(base, kItemCatalogueIds + 2 * stored, static_cast<uint16_t>(id));
      ++stored;
    }
    guest::store_u16(base, kItemCatalogue + 4 * group, static_cast<uint16_t>(first));
    guest::store_u16(base, kItemCatalogue + 4 * group + 2, static_cast<uint16_t>(stored - first));
  }
}

}  // namespace

// Rebuilds the item catalogue of girl r3 (9 or more keeps the catalogue as it
// is); r4 = the time slot handed to the place opening (0 from the character
// selection). Publishes the presence context first; afterwards recounts the
// current girl's list, opens the places of the slot and clears the two
// per-slot words.
PPC_FUNC_IMPL(__imp__sub_826CB020) {
  const uint32_t girl = guest::r32(ctx.r3) & 0xFF;
  const uint64_t slot = ctx.r4;
  publish_presence(ctx, base, current_girl(ctx, base));
  if (girl < records::kGirlCount) rebuild_groups(ctx, base, girl);
  sub_826CC1C8(ctx, base);
  ctx.r3 = slot;
  sub_826CBA00(ctx, base);
  for (uint32_t word : kSlotWords) guest::store_u32(base, word, 0);
}

// Adds item r3 (low 16 bits) to the current girl's list: r3 = its entry, -1
// when the list is full. An entry that carries no use kind yet gets kind
// 10 + r5 (r5 = n, low 8 bits, 0 to 9) and the use value r4 (low 16 bits); a
// stackable item already held keeps growing in its entry and gets the kind
// there. Without a current girl there is no list to add to: -1, nothing
// changes.
PPC_FUNC_IMPL(__imp__sub_826CB8B0) {
  const uint32_t id = guest::r32(ctx.r3) & 0xFFFF;
  const auto value = static_cast<uint16_t>(ctx.r4);
  const uint32_t n = guest::r32(ctx.r5) & 0xFF;
  const uint32_t girl = current_girl(ctx, base);
  if (girl >= records::kGirlCount) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  ctx.r3 = id;
  ctx.r4 = girl;
  sub_82503728(ctx, base);
  const auto index = static_cast<int32_t>(guest::r32(ctx.r3));
  if (index == -1) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  sub_826CC1C8(ctx, base);
  ctx.r3 = guest::sign_extend(index);
  items::ItemEntry& e = items::entry(base, girl, static_cast<uint32_t>(index));
  if (items::is_empty(e) || e.state != 0 || n > kLastUseKind) return;
  e.use_value = value;
  e.state = static_cast<uint8_t>(kUseKindBase + n);
}
