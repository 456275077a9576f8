// The online session services of the offline console. Not built yet: each
// reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// The address appears twice, in the symbol name and as the literal argument, and nothing here
// checks that they agree; change both together, or the call is reported under another routine's
// address.
PPC_FUNC_IMPL(__imp__sub_829819E0) { unbuilt_routine(ctx, base, 0x829819E0); }
PPC_FUNC_IMPL(__imp__sub_82981B70) { unbuilt_routine(ctx, base, 0x82981B70); }
PPC_FUNC_IMPL(__imp__sub_82981C20) { unbuilt_routine(ctx, base, 0x82981C20); }
PPC_FUNC_IMPL(__imp__sub_82981CC8) { unbuilt_routine(ctx, base, 0x82981CC8); }
PPC_FUNC_IMPL(__imp__sub_82981D70) { unbuilt_routine(ctx, base, 0x82981D70); }
PPC_FUNC_IMPL(__imp__sub_82981EF0) { unbuilt_routine(ctx, base, 0x82981EF0); }
PPC_FUNC_IMPL(__imp__sub_82981F88) { unbuilt_routine(ctx, base, 0x82981F88); }
// This entry breaks the ascending address order, coming after 0x82981F88; each definition stands
// alone, so their order has no effect.
PPC_FUNC_IMPL(__imp__sub_82981E18) { unbuilt_routine(ctx, base, 0x82981E18); }
PPC_FUNC_IMPL(__imp__sub_82982038) { unbuilt_routine(ctx, base, 0x82982038); }
PPC_FUNC_IMPL(__imp__sub_82982128) { unbuilt_routine(ctx, base, 0x82982128); }
