// The library's directory walker. Not translated yet: each reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Makes a walk record in memory r3 of r4 bytes, its address into the word r5:
// answers failure (-1).
PPC_FUNC_IMPL(__imp__sub_829B96C8) {
  unbuilt_routine_result(ctx, base, 0x829B96C8, 0xFFFFFFFFFFFFFFFFull);
}
// Clears the walk record r3.
PPC_FUNC_IMPL(__imp__sub_829B9768) { unbuilt_routine(ctx, base, 0x829B9768); }
// Sets the flags r4 of the walk record r3.
PPC_FUNC_IMPL(__imp__sub_829B9798) { unbuilt_routine(ctx, base, 0x829B9798); }
// Installs the callback r4 with user word r5 in the walk record r3.
PPC_FUNC_IMPL(__imp__sub_829B97E0) { unbuilt_routine(ctx, base, 0x829B97E0); }
// Walks from the path r4 to depth r5 with the walk record r3: answers
// failure (-1).
PPC_FUNC_IMPL(__imp__sub_829B99D0) {
  unbuilt_routine_result(ctx, base, 0x829B99D0, 0xFFFFFFFFFFFFFFFFull);
}
