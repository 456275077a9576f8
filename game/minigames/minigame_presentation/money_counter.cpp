// The minigames' money counter record: its drawing, showing, counter changes
// and counting sound. Not translated yet: each reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Draws the counter r3 with table money r4, total stake r5, winnings r6.
PPC_FUNC_IMPL(__imp__sub_8246FD88) { velra::game::unbuilt_routine(ctx, base, 0x8246FD88); }

// Shows the counter r3 once per reset.
PPC_FUNC_IMPL(__imp__sub_82470418) { velra::game::unbuilt_routine(ctx, base, 0x82470418); }

// Counting sound of the counter r3 for the amount r4.
PPC_FUNC_IMPL(__imp__sub_82470498) { velra::game::unbuilt_routine(ctx, base, 0x82470498); }

// Starts a change of kind r4 on the counter r3: amounts r5, r6 over r7 frames.
PPC_FUNC_IMPL(__imp__sub_824704F8) { velra::game::unbuilt_routine(ctx, base, 0x824704F8); }
