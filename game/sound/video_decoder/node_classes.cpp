// The library's node class table: its installation, which runs class
// method 0 on every class, and the class stop, which runs method 1. Not
// built yet: both report their call and answer 0 (no class refused).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Installs the 15 class pointers of r4 into the table r3: 0, or the first
// class's refusal.
PPC_FUNC_IMPL(__imp__sub_829D1800) { unbuilt_routine_result(ctx, base, 0x829D1800, 0); }
// Class stop on the table r3: 0, or the first non-zero answer.
PPC_FUNC_IMPL(__imp__sub_829D1840) { unbuilt_routine_result(ctx, base, 0x829D1840, 0); }
