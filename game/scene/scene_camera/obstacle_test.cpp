// The obstacle test of the scene cameras: whether a camera position lies in
// one 32-byte obstacle record of the current location. Not translated yet:
// reports its call and finds the position clear (r3 = 0).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = obstacle record, r4 = 0, v1 = camera position. Result r3: non-zero
// when the position is blocked.
PPC_FUNC_IMPL(__imp__sub_8242C0A0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8242C0A0, 0);
}
