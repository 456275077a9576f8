/*
 * Each routine here hands its own guest address to unbuilt_routine.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"
using velra::game::unbuilt_routine;
PPC_FUNC_IMPL(__imp__sub_82534EE0) { unbuilt_routine(ctx, base, 0x82534EE0); }
// The dispatcher runs this for request bit 0x2.
PPC_FUNC_IMPL(__imp__sub_82539B18) { unbuilt_routine(ctx, base, 0x82539B18); }
PPC_FUNC_IMPL(__imp__sub_82532E50) { unbuilt_routine(ctx, base, 0x82532E50); }
