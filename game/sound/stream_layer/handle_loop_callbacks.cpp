// The stream handle's loop and end callbacks and its output poll. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Stream callback of a handle whose stream has a block table (r3 = handle).
PPC_FUNC_IMPL(__imp__sub_829B8188) { unbuilt_routine(ctx, base, 0x829B8188); }
// The draining step of handle r3: state 5 once the voice has stopped.
PPC_FUNC_IMPL(__imp__sub_829B8070) { unbuilt_routine(ctx, base, 0x829B8070); }
// The closing step after every state step of handle r3.
PPC_FUNC_IMPL(__imp__sub_829B8120) { unbuilt_routine(ctx, base, 0x829B8120); }
// Stores r4 in word +32 of the handle's companion record r3.
PPC_FUNC_IMPL(__imp__sub_829B6B78) { unbuilt_routine(ctx, base, 0x829B6B78); }
