// Peer queries of the network layer. Not translated yet: they report their
// call and answer "gone".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = 1 when no live peer has the 64-bit player id r4.
PPC_FUNC_IMPL(__imp__sub_82523670) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82523670, 1);
}
