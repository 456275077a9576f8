// Modifier nodes of the soft-body units: their per-frame placement and the
// kernels of kinds 2, 3, 5, 6, 7 and 9. Not translated yet: each does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Placement of modifier node r3 for the frame: r4 = palette, the instance
// matrix by value from r5.
PPC_FUNC_IMPL(__imp__sub_824A7568) { unbuilt_routine(ctx, base, 0x824A7568); }

// Modifier kernels of kinds 2, 3, 5, 6, 7 and 9: r3 = the node.
PPC_FUNC_IMPL(__imp__sub_824A79C0) { unbuilt_routine(ctx, base, 0x824A79C0); }
PPC_FUNC_IMPL(__imp__sub_824A8BB8) { unbuilt_routine(ctx, base, 0x824A8BB8); }
PPC_FUNC_IMPL(__imp__sub_824A97A0) { unbuilt_routine(ctx, base, 0x824A97A0); }
PPC_FUNC_IMPL(__imp__sub_824A9A98) { unbuilt_routine(ctx, base, 0x824A9A98); }
PPC_FUNC_IMPL(__imp__sub_824AA118) { unbuilt_routine(ctx, base, 0x824AA118); }
PPC_FUNC_IMPL(__imp__sub_824AA7E8) { unbuilt_routine(ctx, base, 0x824AA7E8); }
