// Modifier nodes of the soft-body units: their per-frame placement, their
// conversion into pointer form and the kernels of kinds 1 to 9. Not
// translated yet: each does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Placement of modifier node r3 for the frame: r4 = palette, the instance
// matrix by value from r5.
PPC_FUNC_IMPL(__imp__sub_824A7568) { unbuilt_routine(ctx, base, 0x824A7568); }

// Converts the modifier list from r3 (its links relative to r4) of unit r5
// into pointer form.
PPC_FUNC_IMPL(__imp__sub_824A4FA8) { unbuilt_routine(ctx, base, 0x824A4FA8); }

// Modifier kernels of kinds 1 to 9: r3 = the node.
PPC_FUNC_IMPL(__imp__sub_824A77D8) { unbuilt_routine(ctx, base, 0x824A77D8); }
PPC_FUNC_IMPL(__imp__sub_824A8BB8) { unbuilt_routine(ctx, base, 0x824A8BB8); }
PPC_FUNC_IMPL(__imp__sub_824A9450) { unbuilt_routine(ctx, base, 0x824A9450); }
PPC_FUNC_IMPL(__imp__sub_824A97A0) { unbuilt_routine(ctx, base, 0x824A97A0); }
PPC_FUNC_IMPL(__imp__sub_824AA118) { unbuilt_routine(ctx, base, 0x824AA118); }
PPC_FUNC_IMPL(__imp__sub_824AA610) { unbuilt_routine(ctx, base, 0x824AA610); }
