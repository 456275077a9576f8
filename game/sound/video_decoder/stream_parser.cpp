// The video decoder's program-stream parser as the movie player's
// demultiplexer reaches it: the parser pool, the hook pairs, the unit parse,
// the copies of what the parser has learnt and the start-code class. Not
// built yet: each reports its call and does nothing; those whose answer is
// read answer 0 (no start code, nothing refused), and the copy
// routines leave the caller's record as it was.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Sets up the parser pool of r3 parsers at r4: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829D9CF0) { unbuilt_routine_result(ctx, base, 0x829D9CF0, 0); }
// Releases the parser r3: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829D9B58) { unbuilt_routine_result(ctx, base, 0x829D9B58, 0); }
// Hook pairs r4, r5 of the parser r3 (+228, +236, +244).
PPC_FUNC_IMPL(__imp__sub_829D9D38) { unbuilt_routine(ctx, base, 0x829D9D38); }
PPC_FUNC_IMPL(__imp__sub_829D9D70) { unbuilt_routine(ctx, base, 0x829D9D70); }
PPC_FUNC_IMPL(__imp__sub_829D9DA8) { unbuilt_routine(ctx, base, 0x829D9DA8); }
// Parses the unit at r4 (r5 bytes) with the parser r3: its flags into the
// word r6, its length into r7; 0 or an error code.
PPC_FUNC_IMPL(__imp__sub_829D9DE0) { unbuilt_routine_result(ctx, base, 0x829D9DE0, 0); }
// Parser r3's two 64-bit words into r4 and r5.
PPC_FUNC_IMPL(__imp__sub_829DAFE0) { unbuilt_routine_result(ctx, base, 0x829DAFE0, 0); }
// Parser r3's stream record r4 (8 words) into r5.
PPC_FUNC_IMPL(__imp__sub_829DB048) { unbuilt_routine_result(ctx, base, 0x829DB048, 0); }
// Parser r3's system-header words (8 words) into r4.
PPC_FUNC_IMPL(__imp__sub_829DB0C0) { unbuilt_routine_result(ctx, base, 0x829DB0C0, 0); }
// Parser r3's PES information (40 bytes) into r4; 0 or an error code.
PPC_FUNC_IMPL(__imp__sub_829DB140) { unbuilt_routine_result(ctx, base, 0x829DB140, 0); }
// Start-code class of the four bytes at r3.
PPC_FUNC_IMPL(__imp__sub_829DB1C0) { unbuilt_routine_result(ctx, base, 0x829DB1C0, 0); }
