// Direction entry of a character: r3 = character index, r4 = selector (low
// bytes only); r3 = the entry's address. Selector 255 is the default entry,
// below 32 the 64-byte table, otherwise the 16-byte table.
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82483D28) {
  const uint32_t n = static_cast<uint8_t>(ctx.r3), s = static_cast<uint8_t>(ctx.r4);
  if (s == 255) {
    ctx.r3 = 0x83984030;
  } else if (s < 32) {
    ctx.r3 = 0x833B5340 + 64 * (32 * n + s);
  } else {
    ctx.r3 = 0x833A0CF0 + 16 * (4 * n + s - 32);
  }
}
