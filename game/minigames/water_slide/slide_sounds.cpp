// The slide's course, ride and voice sounds. Not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// No arguments: the slide's sound logic, once per unpaused frame.
PPC_FUNC_IMPL(__imp__sub_826AA728) { velra::game::unbuilt_routine(ctx, base, 0x826AA728); }
