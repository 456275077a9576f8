// The watercraft race's slot-index objects: each holds the index of the first
// free one of the four effect slots when it is set up.
#include "velra_pch.h"

namespace {

constexpr uint32_t kEffectSlots = 0x83986604;  // four u16 words, 0 = free
constexpr uint32_t kSlotCount = 4;

}  // namespace

// Sets up the slot-index object r3: the index of the first free slot, or 0
// when all four are taken (r4 is passed as 0 and not read).
PPC_FUNC_IMPL(__imp__sub_8264EBC8) {
  const uint32_t object = static_cast<uint32_t>(ctx.r3);
  uint16_t index = 0;
  for (uint32_t k = 0; k < kSlotCount; ++k) {
    if (guest::load_u16(base, kEffectSlots + 2 * k) == 0) {
      index = static_cast<uint16_t>(k);
      break;
    }
  }
  guest::store_u16(base, object, index);
}
