// The network layer's handlers of the session messages it owns: data,
// acknowledgements and session information. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Data (r3 sender id, r4 payload, r5 payload size).
PPC_FUNC_IMPL(__imp__sub_82530270) { unbuilt_routine(ctx, base, 0x82530270); }
// Acknowledgement (r3 message).
PPC_FUNC_IMPL(__imp__sub_82522470) { unbuilt_routine(ctx, base, 0x82522470); }
// Session information (r3 session record, r4 message).
PPC_FUNC_IMPL(__imp__sub_825208C0) { unbuilt_routine(ctx, base, 0x825208C0); }
