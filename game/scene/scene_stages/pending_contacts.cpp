// Grid cell look-ups of the ground triangle grid, not translated yet: they
// find no cell (r3 = 0), so the contact query searches the flat set alone.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825BAEE8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825BAEE8, 0);
}

PPC_FUNC_IMPL(__imp__sub_825BAE30) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825BAE30, 0);
}
