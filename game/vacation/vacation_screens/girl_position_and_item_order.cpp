// Two table routines of the scene screens: where a girl stands on the girl
// choice screen, and the ordering of a girl's item slots by the game's item
// order list.
#include "vacation/vacation_screens/scene_screen_block.h"
#include "velra_pch.h"

using namespace velra::game::vacation;

namespace {

// Item order list of the image: 16-byte records, their number in a word.
constexpr uint32_t kItemOrderList = 0x82AA7CF8;
constexpr uint32_t kItemOrderCount = 0x82E54AE4;

struct ItemOrderRecord {
  guest::be<uint32_t> item;      // +0
  guest::be<uint32_t> category;  // +4
  guest::be<int32_t> index;      // +8
  guest::be<int32_t> counter;    // +12 0 outside the ordering
};
static_assert(sizeof(ItemOrderRecord) == 16);
static_assert(offsetof(ItemOrderRecord, counter) == 12);

}  // namespace

// Position 0-8 of the first GirlPositionTable row showing girl value r3; 9
// when no row does.
PPC_FUNC_IMPL(__imp__sub_826F2920) {
  const uint32_t value = guest::r32(ctx.r3);
  uint32_t p = 0;
  while (p < kGirlPositions && position_girl(base, p) != value) ++p;
  ctx.r3 = p;
}

// Orders the 312 item slots r4 (r3 is not read) by the item order list: each
// slot's key counts once on its first record in the list (a key the list
// lacks empties its slot), then the slots are refilled from the list in list
// order, a key found m times filling m neighbouring slots, and the rest are
// emptied. The list's work counters end at 0.
PPC_FUNC_IMPL(__imp__sub_826F3B30) {
  const uint32_t table = guest::r32(ctx.r4);
  const auto n = static_cast<int32_t>(guest::load_u32(base, kItemOrderCount));
  auto record = [&](int32_t i) -> ItemOrderRecord& {
    return guest::at<ItemOrderRecord>(base, kItemOrderList + 16 * static_cast<uint32_t>(i));
  };
  auto slot = [&](uint32_t k) -> GirlItemSlot& {
    return guest::at<GirlItemSlot>(base, table + 16 * k);
  };

  for (uint32_t k = 0; k < kGirlItemSlots; ++k) {
    GirlItemSlot& s = slot(k);
    const uint32_t key = s.item;
    int32_t i = 0;
    while (i < n && record(i).item != key) ++i;
    if (i < n) {
      record(i).counter = record(i).counter + 1;
    } else {
      s.item = 0;
      s.category = kNoCategory;
    }
  }
  // The counters add up to at most 312 when they start at 0; the refill
  // still stops at the end of the table should the list's words say more.
  uint32_t k = 0;
  for (int32_t i = 0; i < n; ++i) {
    ItemOrderRecord& r = record(i);
    while (r.counter != 0 && k < kGirlItemSlots) {
      GirlItemSlot& s = slot(k++);
      s.item = r.item;
      s.category = r.category;
      s.index = r.index;
      r.counter = r.counter - 1;
    }
  }
  for (; k < kGirlItemSlots; ++k) {
    GirlItemSlot& s = slot(k);
    s.item = 0;
    s.category = kNoCategory;
    s.index = -1;
  }
  for (int32_t i = 0; i < n; ++i) record(i).counter = 0;
}
