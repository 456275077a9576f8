// The video decoder core library as the movie player's video component
// reaches it: start-up and release of a core. Not built yet: each
// reports its call and does nothing; the start-up answers -1 (the library did
// not start), the release 0 (nothing is held).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Core library start-up for r3 instances with the work area r4: 0 when started.
PPC_FUNC_IMPL(__imp__sub_829D6490) {
  unbuilt_routine_result(ctx, base, 0x829D6490, 0xFFFFFFFFFFFFFFFFull);
}
// Releases the decoder core r3: 0 when released.
PPC_FUNC_IMPL(__imp__sub_829D6310) { unbuilt_routine_result(ctx, base, 0x829D6310, 0); }
