// Movie test of the movie player record 0x83D9F930 (movie handle at +0):
// r3 = 0 while a movie plays or has just ended (status 1 or 2), else 1.
#include "ppc/unbuilt_routine.h"
#include "guest.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826B0E30) {
  const uint32_t handle = guest::load_u32(base, 0x83D9F930);
  if (handle == 0) {
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = handle;
  sub_829BDDE0(ctx, base);
  const auto status = guest::r32(ctx.r3);
  ctx.r3 = (status == 1 || status == 2) ? 0 : 1;
}
