// Effect emitter routine that the scene frame stage calls and that is not
// translated in this tree yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_826715F8) { unbuilt_routine(ctx, base, 0x826715F8); }
