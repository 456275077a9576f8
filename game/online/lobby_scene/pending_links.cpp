// Routines of the lobby that another share builds, called here before they
// are: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Direction input with auto-repeat: r3 = DirectionRepeat record.
PPC_FUNC_IMPL(__imp__sub_825818A8) { velra::game::unbuilt_routine(ctx, base, 0x825818A8); }
