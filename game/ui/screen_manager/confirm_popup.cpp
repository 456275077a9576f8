// Confirm sound of the yes/no pop-up, not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Plays the menu confirm sound.
PPC_FUNC_IMPL(__imp__sub_8259C870) { velra::game::unbuilt_routine(ctx, base, 0x8259C870); }
