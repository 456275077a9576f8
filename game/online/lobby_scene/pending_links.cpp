// Routines of the lobby scene that other work builds: the overlay primitives,
// the direction repeat and the options window. Each reports that it is not
// built and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Prepares the options window for editing: r3 = the window.
PPC_FUNC_IMPL(__imp__sub_8257D6D8) { velra::game::unbuilt_routine(ctx, base, 0x8257D6D8); }

// Opens the options window and binds its UI windows once: r3 = the window.
PPC_FUNC_IMPL(__imp__sub_8257D800) { velra::game::unbuilt_routine(ctx, base, 0x8257D800); }

// Closes the options window and its UI windows: r3 = the window.
PPC_FUNC_IMPL(__imp__sub_8257D868) { velra::game::unbuilt_routine(ctx, base, 0x8257D868); }

// One frame of the options window: r3 = the window.
PPC_FUNC_IMPL(__imp__sub_8257D9F0) { velra::game::unbuilt_routine(ctx, base, 0x8257D9F0); }

// Guide line and caption of the options window: r3 = the window.
PPC_FUNC_IMPL(__imp__sub_8257D8D0) { velra::game::unbuilt_routine(ctx, base, 0x8257D8D0); }
// Lobby routines of other shares that the hub, the reset and the actor loop
// call before those shares are built. Each reports its call and does
// nothing; the menu controller answers 0 (no menu up).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

  velra::game::unbuilt_routine_result(ctx, base, 0x825784E8, 0);
}
// A character's name tag: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8257B788) { unbuilt_routine(ctx, base, 0x8257B788); }
PPC_FUNC_IMPL(__imp__sub_8257EC00) { unbuilt_routine(ctx, base, 0x8257EC00); }
PPC_FUNC_IMPL(__imp__sub_8257EE30) { unbuilt_routine(ctx, base, 0x8257EE30); }
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"
// Routines of the lobby that another share builds, called here before they
// are: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

