// The money counters of the HUD: setting a counter at once, starting its
// roll towards a new balance and the plain counter panel. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Starts a roll of HUD counter r7 by r4 from r3 and opens window slot 20.
PPC_FUNC_IMPL(__imp__sub_826CDC38) { velra::game::unbuilt_routine(ctx, base, 0x826CDC38); }

// Draws the plain money counter panel showing HUD counter 0.
PPC_FUNC_IMPL(__imp__sub_826CDD18) { velra::game::unbuilt_routine(ctx, base, 0x826CDD18); }

// Sets HUD counter r4 to the value r3 at once.
PPC_FUNC_IMPL(__imp__sub_826CDE68) { velra::game::unbuilt_routine(ctx, base, 0x826CDE68); }
