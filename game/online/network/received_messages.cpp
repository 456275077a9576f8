// The network layer's handlers of the session messages it owns:
// acknowledgements, record transfers, session information and advertisement
// answers. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Acknowledgement (r3 message).
PPC_FUNC_IMPL(__imp__sub_82522470) { unbuilt_routine(ctx, base, 0x82522470); }
// Record transfer (r3 record, r4 message).
PPC_FUNC_IMPL(__imp__sub_825217B0) { unbuilt_routine(ctx, base, 0x825217B0); }
// Session information (r3 session record, r4 message).
PPC_FUNC_IMPL(__imp__sub_825208C0) { unbuilt_routine(ctx, base, 0x825208C0); }
// Advertisement answer (r3 network session object, r4 sender id).
PPC_FUNC_IMPL(__imp__sub_82525838) { unbuilt_routine(ctx, base, 0x82525838); }
