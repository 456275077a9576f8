// The preview request table of the vacation screens. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Resets the preview request table for a new main screen.
PPC_FUNC_IMPL(__imp__sub_826B6628) { velra::game::unbuilt_routine(ctx, base, 0x826B6628); }
