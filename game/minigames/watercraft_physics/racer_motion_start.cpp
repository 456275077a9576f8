// Racer motion-state entry at race start. Not translated yet: it reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Puts every racer taking part into motion state 0 with its first rider motion.
PPC_FUNC_IMPL(__imp__sub_82630090) { velra::game::unbuilt_routine(ctx, base, 0x82630090); }
