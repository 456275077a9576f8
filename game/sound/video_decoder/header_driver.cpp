// The video decoder core's header layer as the movie player's video component
// uses it: one decode step on a chunk buffer or on bytes in memory. Not built yet: each reports its
// call and does nothing; the decode steps and queries answer the core's refusal of a core that is
// not there (no memory reader for the bytes in memory).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Decode step of the core r3 on the chunk buffer r4: status.
PPC_FUNC_IMPL(__imp__sub_829D8470) { unbuilt_routine_result(ctx, base, 0x829D8470, 0xFF03020C); }
// Decode step of the core r3 on the bytes {*r4, *(r4 + 4)}; *r5 = bytes left.
PPC_FUNC_IMPL(__imp__sub_829D8728) {
  unbuilt_routine_result(ctx, base, 0x829D8728, 0xFFFFFFFFFFFFFFFFull);
}
