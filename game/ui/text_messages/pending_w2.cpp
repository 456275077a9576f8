// Text-layer routines of another share that the window manager's menus call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Menu input step of the list r3 for controller r5 (r6 = position word); r3 = event bit.
PPC_FUNC_IMPL(__imp__sub_824D0F80) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824D0F80, 0);
}
