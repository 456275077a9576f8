// Parameters of the computer opponents at the poker table: whether a
// player's situation allows a raise.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824600D0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824600D0, 0);
}
