// The Japanese input-method engine of the offline console. Not built yet:
// each reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82995910) { unbuilt_routine(ctx, base, 0x82995910); }
PPC_FUNC_IMPL(__imp__sub_82995CB8) { unbuilt_routine(ctx, base, 0x82995CB8); }
PPC_FUNC_IMPL(__imp__sub_82995B40) { unbuilt_routine(ctx, base, 0x82995B40); }
PPC_FUNC_IMPL(__imp__sub_82995D30) { unbuilt_routine(ctx, base, 0x82995D30); }
PPC_FUNC_IMPL(__imp__sub_82996058) { unbuilt_routine(ctx, base, 0x82996058); }
PPC_FUNC_IMPL(__imp__sub_82995AC0) { unbuilt_routine(ctx, base, 0x82995AC0); }
