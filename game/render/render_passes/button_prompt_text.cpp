// Text callback of the button prompts, reached through a function address in
// the guest image's data: the prompt text of the kind an object carries.
#include "guest.h"
#include "velra_pch.h"

// r3 = prompt object (kind 0-5 at +4), r4 = the caller's wide-text buffer,
// r5 handed on. The buffer starts as the empty text, so a kind with no prompt
// leaves it empty; then the text layer formats the prompt into it. r3 = the
// buffer.
PPC_FUNC_IMPL(__imp__sub_82555E90) {
  const uint32_t object = guest::r32(ctx.r3), buffer = guest::r32(ctx.r4);
  guest::store_u16(base, buffer, 0);
  ctx.r3 = buffer;
  ctx.r4 = guest::load_u32(base, object + 4);
  sub_824D75C8(ctx, base);
}
