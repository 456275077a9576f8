// Depth-of-field focus measurement. Not translated yet: each reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82538F28) { velra::game::unbuilt_routine(ctx, base, 0x82538F28); }

// Capture render of kind 0: answers its parameter record r3, as the caller
// expects back.
PPC_FUNC_IMPL(__imp__sub_82538648) { velra::game::unbuilt_routine(ctx, base, 0x82538648); }
