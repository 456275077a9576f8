// The path and jump-flight steps of a volleyball player. Not translated yet: each routine reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82691088) { velra::game::unbuilt_routine(ctx, base, 0x82691088); }
PPC_FUNC_IMPL(__imp__sub_826911A0) { velra::game::unbuilt_routine(ctx, base, 0x826911A0); }
