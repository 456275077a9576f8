// The online screen stack: forward and back-target transitions, its
// per-frame run, and the screens' shared online-phase step. Not built yet:
// each reports its call and does nothing (the run answers 0: a screen is
// still current).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Forward transition: r3 = current screen, r4 = next screen.
PPC_FUNC_IMPL(__imp__sub_8255AB80) { unbuilt_routine(ctx, base, 0x8255AB80); }
// Per-frame run of the stack r3; r3 = 1 when no current screen remains.
PPC_FUNC_IMPL(__imp__sub_8255ABE8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8255ABE8, 0);
}
// Back-target transition of screen r3.
PPC_FUNC_IMPL(__imp__sub_8255AD40) { unbuilt_routine(ctx, base, 0x8255AD40); }
// Shared online-phase step of screen r3.
PPC_FUNC_IMPL(__imp__sub_8255C6C8) { unbuilt_routine(ctx, base, 0x8255C6C8); }
