// Element constructors of the minigame records that the start-up runs
// through the vector constructor.
#include "guest.h"
#include "velra_pch.h"

// ---- Record head at r3: the word +0 and the byte +4 become 0; nothing
// else is written.
PPC_FUNC_IMPL(__imp__sub_82461348) {
  const uint32_t record = guest::r32(ctx.r3);
  guest::store_u32(base, record, 0);
  guest::store_u8(base, record + 4, 0);
}
