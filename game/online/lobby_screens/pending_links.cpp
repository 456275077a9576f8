// Routines of the online screens that this branch calls and that are built
// elsewhere. Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Horizontal direction of the pad named by record r3 (+12): r3 = 1 right,
// -1 left, 0 none; answers 0.
PPC_FUNC_IMPL(__imp__sub_82564810) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82564810, 0);
}
