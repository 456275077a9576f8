// Routines of other render areas that the particle effect calls. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Clears the small off-screen target and resolves it into its texture.
PPC_FUNC_IMPL(__imp__sub_82532F18) { unbuilt_routine(ctx, base, 0x82532F18); }
// Requests the blur-and-combine pass of bit 0x10 over a half image: r3 =
// texture, r4 = strength word, r6 = second texture.
PPC_FUNC_IMPL(__imp__sub_82540C80) { unbuilt_routine(ctx, base, 0x82540C80); }
