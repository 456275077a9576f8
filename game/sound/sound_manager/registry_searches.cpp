// The sound manager's search of its first registry by key.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82661A78) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82661A78, 0);
}
