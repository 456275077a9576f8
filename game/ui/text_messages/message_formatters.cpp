// Message formatters of the text layer: each writes a message made of
// numbers and localized labels into the caller's text buffer (r3).
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Button prompt of kind r4 (0-5: A, B, A and B, X, Y, X and Y) into the
// wide-text buffer r3 (0: the shared buffer); r3 = the buffer used.
PPC_FUNC_IMPL(__imp__sub_824D75C8) { velra::game::unbuilt_routine(ctx, base, 0x824D75C8); }
PPC_FUNC_IMPL(__imp__sub_824D7828) { velra::game::unbuilt_routine(ctx, base, 0x824D7828); }
PPC_FUNC_IMPL(__imp__sub_824D78C8) { velra::game::unbuilt_routine(ctx, base, 0x824D78C8); }
PPC_FUNC_IMPL(__imp__sub_824D79B0) { velra::game::unbuilt_routine(ctx, base, 0x824D79B0); }
PPC_FUNC_IMPL(__imp__sub_824D7A58) { velra::game::unbuilt_routine(ctx, base, 0x824D7A58); }
PPC_FUNC_IMPL(__imp__sub_824D7B48) { velra::game::unbuilt_routine(ctx, base, 0x824D7B48); }
