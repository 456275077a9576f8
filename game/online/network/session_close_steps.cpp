// The network layer's steps of a session close. Not
// translated yet: each reports its call and does nothing; the steps answer
// "done" (nothing is pending on an offline console).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Publishes the session's presence values.
PPC_FUNC_IMPL(__imp__sub_8252C2C0) { velra::game::unbuilt_routine(ctx, base, 0x8252C2C0); }
