// The video decoder core's header layer as the movie player's video component
// uses it: one decode step on a chunk buffer or on bytes in memory, the header
// results of the unit just decoded, the sequence's bit-rate and buffer values
// and the core's user-data buffer. Not built yet: each reports its call and
// does nothing; the decode steps and queries answer the core's refusal of a
// core that is not there (no memory reader for the bytes in memory).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Decode step of the core r3 on the chunk buffer r4: status.
PPC_FUNC_IMPL(__imp__sub_829D8470) { unbuilt_routine_result(ctx, base, 0x829D8470, 0xFF03020C); }
// Decode step of the core r3 on the bytes {*r4, *(r4 + 4)}; *r5 = bytes left.
PPC_FUNC_IMPL(__imp__sub_829D8728) {
  unbuilt_routine_result(ctx, base, 0x829D8728, 0xFFFFFFFFFFFFFFFFull);
}
// Copies the core r3's 128 bytes of header results to r4: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829D8DE8) { unbuilt_routine_result(ctx, base, 0x829D8DE8, 0xFF03020C); }
// Bit-rate field of the core r3's sequence into *r4: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829D8E50) { unbuilt_routine_result(ctx, base, 0x829D8E50, 0xFF03020D); }
// Buffer bytes, header word and occupancy of the core r3 into *r4, *r5, *r6.
PPC_FUNC_IMPL(__imp__sub_829D8EB0) { unbuilt_routine_result(ctx, base, 0x829D8EB0, 0xFF03020F); }
// User-data buffer of the core r3 = {r4, size r5}, its fill emptied.
PPC_FUNC_IMPL(__imp__sub_829D67F0) { unbuilt_routine(ctx, base, 0x829D67F0); }
// User-data buffer address of the core r3 into *r4 and its fill into *r5.
PPC_FUNC_IMPL(__imp__sub_829D6808) { unbuilt_routine(ctx, base, 0x829D6808); }
