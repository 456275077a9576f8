// The tug of war's 2D display. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Tug of war display: bout markers and labels with the fade.
PPC_FUNC_IMPL(__imp__sub_826A0F80) { velra::game::unbuilt_routine(ctx, base, 0x826A0F80); }
