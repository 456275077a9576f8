// Handlers of received messages that the dispatcher routes to and that are
// not in this tree yet. Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Join request (r3 message, r4 address of the joiner's IPv4 word).
PPC_FUNC_IMPL(__imp__sub_8251A2D8) { unbuilt_routine(ctx, base, 0x8251A2D8); }
// Welcome (r3 message, r4 size).
PPC_FUNC_IMPL(__imp__sub_8251A700) { unbuilt_routine(ctx, base, 0x8251A700); }
// Peer list (r3 message, r4 size).
PPC_FUNC_IMPL(__imp__sub_8251A860) { unbuilt_routine(ctx, base, 0x8251A860); }
// Leave notice (r3 message).
PPC_FUNC_IMPL(__imp__sub_8251A510) { unbuilt_routine(ctx, base, 0x8251A510); }
// Keep-alive (r3 peer table, r4 message).
PPC_FUNC_IMPL(__imp__sub_8251BA08) { unbuilt_routine(ctx, base, 0x8251BA08); }
// Shared data (r3 peer table, r4 message).
PPC_FUNC_IMPL(__imp__sub_8251C068) { unbuilt_routine(ctx, base, 0x8251C068); }
// Session advertisement (r3 message, r4 sender's IPv4 address, r5 size).
PPC_FUNC_IMPL(__imp__sub_8251A9D0) { unbuilt_routine(ctx, base, 0x8251A9D0); }
// Sync message (r3 input sync block, r4 message, r5 sender's socket address).
PPC_FUNC_IMPL(__imp__sub_8251D390) { unbuilt_routine(ctx, base, 0x8251D390); }
// Session record update (r3 session record, r4 message, r5 sender's socket address).
PPC_FUNC_IMPL(__imp__sub_8251FEA8) { unbuilt_routine(ctx, base, 0x8251FEA8); }
// Chat text (r3 chat buffer, r4 message, r5 sender's record or 0).
PPC_FUNC_IMPL(__imp__sub_8251E318) { unbuilt_routine(ctx, base, 0x8251E318); }
