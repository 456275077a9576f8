// The variant asset of the item chosen on the inventory screen. Main thread
// only.
#include "core/items/items.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

constexpr uint32_t kChosenIndex = 0x83DC8FE4;  // the inventory screen's chosen entry index
constexpr uint32_t kFirstVariant = 706, kLastVariant = 755;

}  // namespace

// r3 = item kind code (low byte): the variant asset id 706-755 of the entry
// chosen on the inventory screen, 0xFFFF when its use value is none of them,
// -1 for codes outside 7-19. No current girl or no valid entry gives 0xFFFF.
PPC_FUNC_IMPL(__imp__sub_826E3D88) {
  const uint32_t code = guest::r32(ctx.r3) & 0xFF;
  if (code < 7 || code > 19) {
    ctx.r3 = ~uint64_t{0};
    return;
  }
  ctx.r3 = 0;
  sub_826E5AA8(ctx, base);
  const uint32_t index = guest::load_u32(base, kChosenIndex);
  const uint32_t girl = items::current_girl(base);
  ctx.r3 = 0xFFFF;
  if (girl >= items::kGirlCount || index >= items::kOrdinaryEntries) return;
  const uint32_t value = guest::load_u16(base, items::entry_address(girl, index) + 6);
  if (value >= kFirstVariant && value <= kLastVariant) ctx.r3 = value;
}
