// Small clears of the scanners and pixel kernels: four words at a given
// place. The header-info pool gives its entries back through the first; the
// decoder instance set-up clears its kernel words with both.
#include "velra_pch.h"

namespace {

void clear_four_words(uint8_t* base, uint32_t address) {
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, address + 4 * i, 0);
}

}  // namespace

// Clears the four words (16 bytes) at r3.
PPC_FUNC_IMPL(__imp__sub_829EB9D0) { clear_four_words(base, guest::r32(ctx.r3)); }
// Clears the four words at r3 + 52..r3 + 67.
PPC_FUNC_IMPL(__imp__sub_829EB9B8) { clear_four_words(base, guest::r32(ctx.r3) + 52); }
