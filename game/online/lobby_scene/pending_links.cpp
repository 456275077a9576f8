// Routines of the lobby scene that other work builds: the overlay primitives,
// the direction repeat and the options window. Each reports that it is not
// built and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Draws the guide line: r4 = caption, r5 = left text, r6 = right text, f1 = factor.
PPC_FUNC_IMPL(__imp__sub_8257F730) { velra::game::unbuilt_routine(ctx, base, 0x8257F730); }

// Draws a message window: r4 = header, r5 = body, r6 = footer, f1 = open factor.
PPC_FUNC_IMPL(__imp__sub_8257FA10) { velra::game::unbuilt_routine(ctx, base, 0x8257FA10); }

// Draws a nine-piece panel: f1, f2 = position, f3, f4 = size, r9 = colour.
PPC_FUNC_IMPL(__imp__sub_825828A8) { velra::game::unbuilt_routine(ctx, base, 0x825828A8); }

// Steps a direction repeat record from the active pad: r3 = the record.
PPC_FUNC_IMPL(__imp__sub_825818A8) { velra::game::unbuilt_routine(ctx, base, 0x825818A8); }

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
