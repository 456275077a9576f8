// The checked playback position of a player, as the movie handle asks it.
#include "sound/movie_player/instance_check.h"
#include "velra_pch.h"

using guest::r32;

// Public: the playback position of the player r3 into the words r4 / r5; 0,
// or the recorded 0xFF000121 when the player check fails (nothing written).
PPC_FUNC_IMPL(__imp__sub_829C6AF0) {
  using namespace velra::game::movie_player;
  const uint32_t player = r32(ctx.r3);
  const uint32_t value_word = r32(ctx.r4), rate_word = r32(ctx.r5);
  if (const uint32_t error = check_instance_for<0x829C6AF0>(ctx, base, player)) {
    ctx.r3 = error;
    return;
  }
  ctx.r3 = player;
  ctx.r4 = value_word;
  ctx.r5 = rate_word;
  sub_829C68C0(ctx, base);
  ctx.r3 = 0;
}
