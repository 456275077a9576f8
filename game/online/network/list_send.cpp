// The network layer's send of one datagram to a list of machines. Not
// translated yet: it reports its call and sends nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 message, r4 count, r5 address-word pointers, r6 result-word pointers or 0.
PPC_FUNC_IMPL(__imp__sub_8252B9E0) { velra::game::unbuilt_routine(ctx, base, 0x8252B9E0); }
