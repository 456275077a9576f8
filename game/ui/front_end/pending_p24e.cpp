// Routines of the scene start-up and asset choice that the script commands
// call before they are built here.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Asset choice of selector r3 for character r4 and code r5 (parameters r6).
PPC_FUNC_IMPL(__imp__sub_824BE648) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824BE648, 0);
}
// Reset of the four characters' script-driven fields.
PPC_FUNC_IMPL(__imp__sub_824C0098) { velra::game::unbuilt_routine(ctx, base, 0x824C0098); }
// Scene refresh after a location switch.
PPC_FUNC_IMPL(__imp__sub_824C0108) { velra::game::unbuilt_routine(ctx, base, 0x824C0108); }
