// The roulette round driver and leaving the table. Not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82448760) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82448760, 1);
}
