// Routines the vacation screens call whose bodies are being written
// elsewhere: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Releases the scene track and restarts the vacation task.
PPC_FUNC_IMPL(__imp__sub_826E2E70) { velra::game::unbuilt_routine(ctx, base, 0x826E2E70); }
