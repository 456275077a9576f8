// Service of the girls' item lists that the item hand-over relies on: the
// recount of the current girl's list.
#include "core/items/items.h"

using namespace velra::game;

namespace {

constexpr uint32_t kCurrentItemCount = 0x834A3AC6;  // u8: used entries of the current list

}  // namespace

// Counts the used entries among the current girl's 48 ordinary entries into
// the byte 0x834A3AC6; r3 = the count. Entries 48 to 50 are not counted.
// Without a current girl there is no list to count: the count is 0.
PPC_FUNC_IMPL(__imp__sub_826CC1C8) {
  const uint32_t girl = items::current_girl(base);
  uint32_t count = 0;
  if (girl < items::kGirlCount) {
    for (uint32_t i = 0; i < items::kOrdinaryEntries; ++i) {
      if (!items::is_empty(items::entry(base, girl, i))) ++count;
    }
  }
  guest::store_u8(base, kCurrentItemCount, static_cast<uint8_t>(count));
  ctx.r3 = count;
}
