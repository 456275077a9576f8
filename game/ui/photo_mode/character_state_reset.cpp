// Reset of a character's 152-byte state record between scenes.
// Not translated yet: reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Resets the state record of character r3.
PPC_FUNC_IMPL(__imp__sub_824FEC88) { velra::game::unbuilt_routine(ctx, base, 0x824FEC88); }
