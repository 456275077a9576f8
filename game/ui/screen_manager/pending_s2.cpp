/*
 * The entry point passes its own address along with the registers and memory base.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8259BE58) { velra::game::unbuilt_routine(ctx, base, 0x8259BE58); }
