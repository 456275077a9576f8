// The follow-up asset of the current gift. Not translated yet: it reports its
// call and answers that there is none.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the follow-up asset id for the item kind r3, -1 when none.
PPC_FUNC_IMPL(__imp__sub_826E3D88) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E3D88, ~uint64_t{0});
}
