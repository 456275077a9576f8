// The vacation main screen's image buffers. Not translated yet: reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Lays the three image buffers out again when the image arena moved.
PPC_FUNC_IMPL(__imp__sub_826CEA70) { velra::game::unbuilt_routine(ctx, base, 0x826CEA70); }
