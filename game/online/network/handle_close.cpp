// Closing a handle word of the network layer (the socket start-up, the voice
// reset and the Matchmaker keep their handles in words that hold -1 when
// closed).
#include "guest.h"
#include "velra_pch.h"

// r3 = the address of a handle word: 1 when it already holds -1; otherwise
// the handle is closed, the word becomes -1 and r3 is the close's result.
PPC_FUNC_IMPL(__imp__sub_82525778) {
  const uint32_t word = guest::r32(ctx.r3);
  const uint32_t handle = guest::load_u32(base, word);
  if (handle == 0xFFFFFFFFu) {
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = handle;
  sub_82781478(ctx, base);
  guest::store_u32(base, word, 0xFFFFFFFFu);
}
