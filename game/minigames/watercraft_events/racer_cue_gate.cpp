// The positional gate of the racers' sound cues: a racer's cue plays at once
// for the listener and, for the others, only near the listener while the
// sound manager is not busy.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = cue event id, r4 = racer index, f1 = gain; r3 = the voice handle, or
// -1 when gated.
PPC_FUNC_IMPL(__imp__sub_8264BA50) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8264BA50, guest::sign_extend(-1));
}
