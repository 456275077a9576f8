// The text layer's control-sequence parser: not translated yet. Its least form
// leaves r3 at the character it was given, which is the parser's answer for a
// text without control sequences.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = 16-bit text, r4 = index word, r5 = style state: r3 = next visible character.
PPC_FUNC_IMPL(__imp__sub_824E28B8) { velra::game::unbuilt_routine(ctx, base, 0x824E28B8); }
