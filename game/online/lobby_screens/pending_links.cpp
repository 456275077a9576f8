// String and error-object routines of the network layer that the online
// screens call before the network layer builds them. Not built yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Assigns the zero-terminated text r4 to the 28-byte string r3.
PPC_FUNC_IMPL(__imp__sub_8252D3B0) { unbuilt_routine(ctx, base, 0x8252D3B0); }
// Constructs the standard error object r3 around the string r4.
PPC_FUNC_IMPL(__imp__sub_82525598) { unbuilt_routine(ctx, base, 0x82525598); }
// Base destructor of the string-holding object r3.
PPC_FUNC_IMPL(__imp__sub_82525600) { unbuilt_routine(ctx, base, 0x82525600); }
