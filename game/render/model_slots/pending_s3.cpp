// Stand-ins for routines of the part updates built elsewhere.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Forwards each routine to a shared handler with its own guest address; sub_82475B58 alone uses
// the handler that also takes a result value, here 0.
PPC_FUNC_IMPL(__imp__sub_824788E8) { unbuilt_routine(ctx, base, 0x824788E8); }
PPC_FUNC_IMPL(__imp__sub_8247BC88) { unbuilt_routine(ctx, base, 0x8247BC88); }
PPC_FUNC_IMPL(__imp__sub_8247AFC0) { unbuilt_routine(ctx, base, 0x8247AFC0); }
PPC_FUNC_IMPL(__imp__sub_82479F98) { unbuilt_routine(ctx, base, 0x82479F98); }
PPC_FUNC_IMPL(__imp__sub_82475B58) { unbuilt_routine_result(ctx, base, 0x82475B58, 0); }
