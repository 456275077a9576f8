// First used cast slot: r3 = the first index 0..3 whose word in the cast slot
// table (0x83426228) is not 255, or 255 when all four are 255 or when the
// local player has no place in the session list.
#include "guest.h"
#include "velra_pch.h"

namespace {
constexpr uint32_t kCastSlotTable = 0x83426228;
constexpr uint32_t kNoSlot = 255;
}  // namespace

PPC_FUNC_IMPL(__imp__sub_824FFC08) {
  sub_82522070(ctx, base);
  uint32_t first = kNoSlot;
  if (static_cast<int32_t>(guest::r32(ctx.r3)) != -1) {
    for (uint32_t i = 0; i < 4; ++i) {
      if (guest::load_u32(base, kCastSlotTable + 4 * i) != kNoSlot) {
        first = i;
        break;
      }
    }
  }
  ctx.r3 = first;
}
