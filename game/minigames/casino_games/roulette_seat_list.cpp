// The roulette's list of the girls at its table: the insertion that the
// casino's table set-up calls for each girl it seats.
#include "minigames/casino_games/table_talk.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;

// r3 = seat list, r4 = girl; r3 = 1 when she is listed (now or already), 0
// when the list holds four already. The count word is taken unsigned, so
// that a count past the four places adds nothing beyond them.
PPC_FUNC_IMPL(__imp__sub_8244FBE0) {
  const uint32_t list = guest::r32(ctx.r3), girl = guest::r32(ctx.r4);
  const uint32_t count = guest::load_u32(base, list + 20);
  ctx.r3 = 0;
  if (count >= kParticipantCount) return;
  ctx.r3 = 1;
  for (uint32_t j = 0; j < count; ++j)
    if (guest::load_u32(base, list + 4 + 4 * j) == girl) return;
  guest::store_u32(base, list + 4 + 4 * count, girl);
  guest::store_u32(base, list + 20, count + 1);
}
