#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Measures the box-frame styles from their frames.
PPC_FUNC_IMPL(__imp__sub_824E4680) { velra::game::unbuilt_routine(ctx, base, 0x824E4680); }
