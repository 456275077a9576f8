// The current girl's partner, the girls' item state bits and flag bits, and
// the activity value of a girl. Not translated yet: each reports its call and
// answers that there is nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// r3 = the current girl's partner 0-8, or 254 for none.
PPC_FUNC_IMPL(__imp__sub_826CA900) { unbuilt_routine_result(ctx, base, 0x826CA900, 254); }

// Sets the lower state bit of girl r4 (255: the current girl) for item r3.
PPC_FUNC_IMPL(__imp__sub_826CBEB8) { unbuilt_routine_result(ctx, base, 0x826CBEB8, 0); }

// Clears the upper state bit of girl r4 (255: the current girl) for item r3.
PPC_FUNC_IMPL(__imp__sub_826CC018) { unbuilt_routine_result(ctx, base, 0x826CC018, 0); }

// r3 = girl r4's flag bit r3 (0 when clear).
PPC_FUNC_IMPL(__imp__sub_826CC7D8) { unbuilt_routine_result(ctx, base, 0x826CC7D8, 0); }

// r3 = girl r3's current activity value.
PPC_FUNC_IMPL(__imp__sub_826CC6A8) { unbuilt_routine_result(ctx, base, 0x826CC6A8, 0); }

// Continues a location screen's entry after its timeline track was started:
// r3, r4 = the entry's arguments.
PPC_FUNC_IMPL(__imp__sub_826CCCC0) { unbuilt_routine(ctx, base, 0x826CCCC0); }

// Starts the vacation scene: r3 = 0.
PPC_FUNC_IMPL(__imp__sub_826E48F8) { unbuilt_routine(ctx, base, 0x826E48F8); }

// Writes the current girl's next event text into the buffer r3 (r4 = advance
// flag); r3 = the buffer, or 0 when there is none.
PPC_FUNC_IMPL(__imp__sub_826CC268) { unbuilt_routine_result(ctx, base, 0x826CC268, 0); }
