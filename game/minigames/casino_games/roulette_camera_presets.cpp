// The roulette's camera presets, not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Starts the camera move of a preset record: r3 = the preset.
PPC_FUNC_IMPL(__imp__sub_82454818) { velra::game::unbuilt_routine(ctx, base, 0x82454818); }
