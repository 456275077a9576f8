// The network layer's part of the peer records and of the per-player state:
// a record's reset, its network fields, the slot counts derived from them,
// and forgetting a player who left.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Reset of peer record r3 from the 62-byte source r4 (0: cleared).
PPC_FUNC_IMPL(__imp__sub_8252AD70) { unbuilt_routine(ctx, base, 0x8252AD70); }
// Network fields of peer record r3 from the IPv4 address word at r4 (0: the
// address from the address block).
PPC_FUNC_IMPL(__imp__sub_8252AE58) { unbuilt_routine(ctx, base, 0x8252AE58); }
// Forgets player id r3 in the per-player platform state.
PPC_FUNC_IMPL(__imp__sub_8252BC18) { unbuilt_routine(ctx, base, 0x8252BC18); }
// Recount of the public and private slots of the session object r3.
PPC_FUNC_IMPL(__imp__sub_8252A950) { unbuilt_routine(ctx, base, 0x8252A950); }
