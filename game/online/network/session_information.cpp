// The session information a welcome carries, applied to the network layer's
// session record. Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 the session record, r4 the 38 bytes of session information.
PPC_FUNC_IMPL(__imp__sub_82520828) { velra::game::unbuilt_routine(ctx, base, 0x82520828); }
