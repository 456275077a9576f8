// The lobby's message boxes: set-up of a box's texts and the static box.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Sets a message box up hidden with its texts: r3 = the box, r4, r5, r6 =
// header, body and footer texts (wide, or 0 for none). Not built yet.
PPC_FUNC_IMPL(__imp__sub_825813D0) { velra::game::unbuilt_routine(ctx, base, 0x825813D0); }

// Builds the static lobby message box at 0x83C43628, hidden with empty texts.
// Not built yet.
PPC_FUNC_IMPL(__imp__sub_8258B998) { velra::game::unbuilt_routine(ctx, base, 0x8258B998); }
