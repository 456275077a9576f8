// The location screen's menu: the menu-state change, the fixed line with a
// follow-up state and the set-up of an event's activity. Not translated yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the main window, r4 = new menu state, r5 = 1 at the end of a message.
PPC_FUNC_IMPL(__imp__sub_826D5778) { velra::game::unbuilt_routine(ctx, base, 0x826D5778); }
// r3 = the main window, r4 = follow-up state, r5 = line, r6 = speaker.
PPC_FUNC_IMPL(__imp__sub_826D6450) { velra::game::unbuilt_routine(ctx, base, 0x826D6450); }
// r3 = event id 2-7: the event's place and its scene.
PPC_FUNC_IMPL(__imp__sub_826D6A70) { velra::game::unbuilt_routine(ctx, base, 0x826D6A70); }
