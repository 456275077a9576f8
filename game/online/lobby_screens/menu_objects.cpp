// Constructors of the online screens' menu objects and their shared
// record. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8255FC28) { unbuilt_routine(ctx, base, 0x8255FC28); }
PPC_FUNC_IMPL(__imp__sub_82563730) { unbuilt_routine(ctx, base, 0x82563730); }
PPC_FUNC_IMPL(__imp__sub_8255B3A0) { unbuilt_routine(ctx, base, 0x8255B3A0); }
