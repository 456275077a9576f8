// The decoder library's version check, initialisation and shutdown as the
// movie module's set-up and shut-down reach them. Not built yet: each
// reports its call and does nothing; the version check answers 0 (no
// match), the initialisation -1 (not initialised), the shutdown 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Version check (r3 any, r4 the version): 1 when the library matches.
PPC_FUNC_IMPL(__imp__sub_829D0980) { unbuilt_routine_result(ctx, base, 0x829D0980, 0); }
// Library initialisation from the two-word record r3: 0 when done.
PPC_FUNC_IMPL(__imp__sub_829D0D48) {
  unbuilt_routine_result(ctx, base, 0x829D0D48, 0xFFFFFFFFFFFFFFFFull);
}
// Library shutdown: 0 when every player left was destroyed.
PPC_FUNC_IMPL(__imp__sub_829D0B08) { unbuilt_routine_result(ctx, base, 0x829D0B08, 0); }
