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

// Starts the vacation scene: r3 = 0.
PPC_FUNC_IMPL(__imp__sub_826E48F8) { unbuilt_routine(ctx, base, 0x826E48F8); }

// Gives item r3 to girl r4 (255: the current girl): r3 = the entry index in
// her item list, or -1.
PPC_FUNC_IMPL(__imp__sub_826CB768) { unbuilt_routine_result(ctx, base, 0x826CB768, ~uint64_t{0}); }

// r3 = the stand-by girl: 0 when the current girl is girl 6, else 6.
PPC_FUNC_IMPL(__imp__sub_826CA9F0) { unbuilt_routine_result(ctx, base, 0x826CA9F0, 6); }
