// Control sequences and pair kerning of the 2D text layer.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Control-sequence parser: r3 = text, r4 = index word, r5 = style state; r3 =
// the next visible character (left as the text given: no sequences consumed).
PPC_FUNC_IMPL(__imp__sub_824E28B8) { velra::game::unbuilt_routine(ctx, base, 0x824E28B8); }
// Pair kerning of the character at r3 and the next one: f1 = the adjustment.
PPC_FUNC_IMPL(__imp__sub_824DFFC8) {
  velra::game::unbuilt_routine_float(ctx, base, 0x824DFFC8, 0.0);
}
