// Line pickers of the conversations and the pair dialogue of talk mode 3.
// Not translated yet: each reports its call and changes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// r3 = the greeting record for time-slot remainder r3, relation flag r4 and
// girl r5.
PPC_FUNC_IMPL(__imp__sub_826BEB58) { unbuilt_routine_result(ctx, base, 0x826BEB58, 0); }

// r3 = the gift reaction record of girl r3.
PPC_FUNC_IMPL(__imp__sub_826BEC70) { unbuilt_routine_result(ctx, base, 0x826BEC70, 0); }

// r3 = the current girl's answer record.
PPC_FUNC_IMPL(__imp__sub_826BECF8) { unbuilt_routine_result(ctx, base, 0x826BECF8, 0); }

// r3 = the closing record of the conversation's talk kind.
PPC_FUNC_IMPL(__imp__sub_826BED68) { unbuilt_routine_result(ctx, base, 0x826BED68, 0); }

// Pushes the pair dialogue of the current and the visited girl.
PPC_FUNC_IMPL(__imp__sub_826BDE88) { unbuilt_routine(ctx, base, 0x826BDE88); }
