// Error reports of the streaming library. Not translated yet: each reports
// its call and does nothing (no last-error text, no callback).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Error report of text r3 followed by text r4.
PPC_FUNC_IMPL(__imp__sub_829B0660) { unbuilt_routine(ctx, base, 0x829B0660); }
// Installs the decoder error callback r3 with user word r4 (0 clears both).
PPC_FUNC_IMPL(__imp__sub_829B1320) { unbuilt_routine(ctx, base, 0x829B1320); }
// Formatted decoder error: format text r3, its values from r4.
PPC_FUNC_IMPL(__imp__sub_829B1358) { unbuilt_routine(ctx, base, 0x829B1358); }
