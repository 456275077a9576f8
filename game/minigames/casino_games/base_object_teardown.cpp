// The destructor step of the common base object.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824705D0) { velra::game::unbuilt_routine(ctx, base, 0x824705D0); }
