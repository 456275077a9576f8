// The facing a volleyball player should take for its next ball action. Not
// translated yet: it reports its call and answers facing 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the facing (angle units) player r3 should turn to.
PPC_FUNC_IMPL(__imp__sub_8268FF28) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8268FF28, 0);
}
PPC_FUNC_IMPL(__imp__sub_8268E5F8) { velra::game::unbuilt_routine(ctx, base, 0x8268E5F8); }
PPC_FUNC_IMPL(__imp__sub_8268E658) { velra::game::unbuilt_routine(ctx, base, 0x8268E658); }
