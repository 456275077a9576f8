// Calls made inside the movie module lock.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"
#include "velra_pch.h"

namespace velra::game::movie_player {

// Runs fn with the caller's r3 and r4 inside the movie module lock; r3 holds
// fn's answer afterwards. The lock routines keep neither register, so the
// arguments are put back after the lock is taken.
inline void under_module_lock(PPCContext& ctx, uint8_t* base, PPCFunc* fn) {
  const uint64_t r3 = ctx.r3, r4 = ctx.r4;
  sub_829C1478(ctx, base);
  ctx.r3 = r3;
  ctx.r4 = r4;
  fn(ctx, base);
  const uint64_t answer = ctx.r3;
  sub_829C1488(ctx, base);
  ctx.r3 = answer;
}

}  // namespace velra::game::movie_player
