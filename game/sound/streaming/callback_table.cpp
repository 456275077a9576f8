// The outer lock of the streaming library's callback table. Not translated
// yet: each reports its call and does nothing (no outer lock is installed).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Takes the outer lock with id 1.
PPC_FUNC_IMPL(__imp__sub_829B0A68) { unbuilt_routine(ctx, base, 0x829B0A68); }
// Releases the outer lock with id 1.
PPC_FUNC_IMPL(__imp__sub_829B0F20) { unbuilt_routine(ctx, base, 0x829B0F20); }
