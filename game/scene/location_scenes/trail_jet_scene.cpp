// The location scene that shows the trail particle jet: its set-up. Not
// translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Scene set-up of the jet: the effect's words from scene data, a random delay
// per record, then 60 advances.
PPC_FUNC_IMPL(__imp__sub_82612330) { unbuilt_routine(ctx, base, 0x82612330); }
