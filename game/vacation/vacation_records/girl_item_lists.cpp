// Items handed to and taken from a girl's CharacterItemList, with the
// collection bits some items keep instead, the class of an item for a girl,
// and the name a catalogue position shows.
#include "core/items/items.h"
#include "vacation/vacation_records/catalogue_window.h"
#include "vacation/vacation_records/girl_bits.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kFirstSetItem = 628;
constexpr uint32_t kUnseenText = 0x823E7490;

uint32_t item_arg(uint64_t r) { return guest::r32(r) & 0xFFFF; }

// The collection bit that items 691 to 694 (type 6) set, or 8 for none.
uint32_t collection_bit(uint32_t item) {
  switch (item) {
    case 691: return 2;
    case 692: return 1;
    case 693: return 0;
    case 694: return 3;
    default: return 8;
  }
}

// Items that have no class for any girl.
bool unclassed(uint32_t item) {
  return item == 0 || (item >= 58 && item <= 60) || item == 608 || item == 626 ||
         (item >= 628 && item <= 690) || (item >= 696 && item <= 793);
}

void recount_current_list(PPCContext& ctx, uint8_t* base) { sub_826CC1C8(ctx, base); }

}  // namespace

// Gives item r3 to girl r4 (255: the current girl): a type-17 item only sets
// its bit of her 64-bit collection word (r3 = -1); any other item goes into
// her item list (r3 = the entry, -1 when the list is full), is marked seen,
// and items 691 to 694 set their bit of the current girl's collection byte.
// No list exists for an item id of 794 or more or a girl outside 0 to 8:
// r3 = -1 and nothing changes.
PPC_FUNC_IMPL(__imp__sub_826CB768) {
  const uint32_t item = item_arg(ctx.r3);
  const uint32_t girl = girl_or_current(ctx, base, ctx.r4);
  if (item >= records::kItemIds) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  const int16_t type = items::definition(base, item).type;
  if (type == 17) {
    set_bit(base, kType17Bits, girl, item - kFirstSetItem);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  if (girl >= records::kGirlCount) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  ctx.r3 = item;
  ctx.r4 = girl;
  sub_82503728(ctx, base);
  const int32_t index = static_cast<int32_t>(guest::r32(ctx.r3));
  if (index == -1) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  recount_current_list(ctx, base);
  ctx.r3 = item;
  ctx.r4 = girl;
  sub_826CBEB8(ctx, base);
  if (type == 6 && collection_bit(item) < 8) {
    sub_826CA8B0(ctx, base);
    set_bit(base, kCollectionByte, guest::r32(ctx.r3) & 0xFF, collection_bit(item));
  }
  ctx.r3 = guest::sign_extend(index);
}

// Takes entry r3 of girl r4's (255: the current girl's) item list away:
// r3 = 1 when it was removed, 0 when not (also for a girl outside 0 to 8 or
// an entry past the list).
PPC_FUNC_IMPL(__imp__sub_826CB998) {
  const uint32_t index = guest::r32(ctx.r3);
  const uint32_t girl = girl_or_current(ctx, base, ctx.r4);
  if (girl >= records::kGirlCount || index >= items::kListEntries) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = index;
  ctx.r4 = girl;
  sub_82503AB8(ctx, base);
  ctx.r3 = index;
  ctx.r4 = girl;
  sub_82503898(ctx, base);
  if (static_cast<int32_t>(guest::r32(ctx.r3)) == -1) {
    ctx.r3 = 0;
    return;
  }
  recount_current_list(ctx, base);
  ctx.r3 = 1;
}

// Class of item r3 for girl r4 (255: the current girl), definition at r5:
// 0 for a wearable (types 2 to 4), 1 for a type-5 item, 2 for any other type
// when the item is meant for the girl, else -1 (also for the items no girl
// is given a class of).
PPC_FUNC_IMPL(__imp__sub_826CBC60) {
  const uint32_t item = item_arg(ctx.r3);
  const uint32_t girl = girl_or_current(ctx, base, ctx.r4);
  const uint32_t definition = guest::r32(ctx.r5);
  if (unclassed(item)) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  const int16_t type = static_cast<int16_t>(guest::load_u16(base, definition));
  const uint32_t mask = guest::load_u16(base, definition + 16);
  const bool meant = girl < 32 && ((mask >> girl) & 1) != 0;
  const int32_t cls = type >= 2 && type <= 4 ? 0 : type == 5 ? 1 : 2;
  ctx.r3 = guest::sign_extend(meant ? cls : -1);
}

// Text of position r4 of catalogue list r3: the item's name once the current
// girl has seen or owned it, the placeholder before, the empty text for an
// empty position.
PPC_FUNC_IMPL(__imp__sub_826CBD58) {
  const uint32_t list = guest::r32(ctx.r3);
  const uint32_t position = guest::r32(ctx.r4);
  uint32_t item = items::kEmptyId;
  if (list <= 2) item = catalogue_item(base, list, position);
  if (item >= records::kItemIds) {
    ctx.r3 = items::kEmptyText;
    return;
  }
  ctx.r3 = item;
  ctx.r4 = records::kCurrentGirlArgument;
  sub_826CBE10(ctx, base);
  if (guest::r32(ctx.r3) >= 2) {
    ctx.r3 = kUnseenText;
    return;
  }
  ctx.r3 = item;
  sub_825035F0(ctx, base);
}
