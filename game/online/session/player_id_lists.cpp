// Player id lists of the online session. Not translated yet: they report
// their call and answer "not listed".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = position of id r4 in list r3, 0 when absent.
PPC_FUNC_IMPL(__imp__sub_8251F1B8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8251F1B8, 0);
}
