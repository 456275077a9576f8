// Modifier kernels of the soft-body units that are not translated yet: each
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Modifier kernels of kinds 2, 6 and 9: r3 = the node.
PPC_FUNC_IMPL(__imp__sub_824A79C0) { unbuilt_routine(ctx, base, 0x824A79C0); }
PPC_FUNC_IMPL(__imp__sub_824A9A98) { unbuilt_routine(ctx, base, 0x824A9A98); }
PPC_FUNC_IMPL(__imp__sub_824AA7E8) { unbuilt_routine(ctx, base, 0x824AA7E8); }
