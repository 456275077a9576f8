// The network layer's side of the session's peer records: their network
// fields and the slot counts derived from them. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Network fields of the peer record r3 from the address word at r4 (or, for
// 0, the address from its address block).
PPC_FUNC_IMPL(__imp__sub_8252AE58) { velra::game::unbuilt_routine(ctx, base, 0x8252AE58); }
// Recount of the public and private slots of the session object r3.
PPC_FUNC_IMPL(__imp__sub_8252A950) { velra::game::unbuilt_routine(ctx, base, 0x8252A950); }
