// Handlers of received messages that the dispatcher routes to and that are
// not in this tree yet. Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Sync message (r3 input sync block, r4 message, r5 sender's socket address).
PPC_FUNC_IMPL(__imp__sub_8251D390) { unbuilt_routine(ctx, base, 0x8251D390); }
// Session record update (r3 session record, r4 message, r5 sender's socket address).
PPC_FUNC_IMPL(__imp__sub_8251FEA8) { unbuilt_routine(ctx, base, 0x8251FEA8); }
// Chat text (r3 chat buffer, r4 message, r5 sender's record or 0).
PPC_FUNC_IMPL(__imp__sub_8251E318) { unbuilt_routine(ctx, base, 0x8251E318); }
