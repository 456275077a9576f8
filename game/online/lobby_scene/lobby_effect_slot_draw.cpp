// Draw of one active node of the lobby effect pool. Not translated yet: it
// reports its call and answers 1, so that the pool's draw walk goes on.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the node, the parent matrix by value in r4 to r10 and r1 + 88, v1 =
// the camera point; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82567BE8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82567BE8, 1);
}
