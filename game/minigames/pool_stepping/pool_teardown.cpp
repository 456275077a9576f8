// The pool stepping minigame's teardown. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the pool state block (0x83952DE0): closes its windows, releases its presentation.
PPC_FUNC_IMPL(__imp__sub_82697668) { velra::game::unbuilt_routine(ctx, base, 0x82697668); }

// r3 = the pool state: the rival's next waiting time in frames, in r3.
PPC_FUNC_IMPL(__imp__sub_826987A0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826987A0, 0);
}
