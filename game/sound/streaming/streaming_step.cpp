// The game's per-frame tick of the streaming library.
#include "velra_pch.h"

// Tick, once a frame from the music service (and the movie service while a
// movie is open): runs the callback groups the server mode chooses. Answers
// 0.
PPC_FUNC_IMPL(__imp__sub_829A58F0) {
  sub_829B4AF8(ctx, base);
  ctx.r3 = 0;
}
