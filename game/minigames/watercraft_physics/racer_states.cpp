// The racer state helpers the racer update asks: the state selector, the
// state enter handler, the ready test and the end-of-update routine. Not
// translated yet: they report their call and give "no request" and "not
// ready".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// State selector: r3 = racer, r4 / r5 = out-words a and b; 14 = no request.
PPC_FUNC_IMPL(__imp__sub_826373C0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826373C0, 14);
}

// State enter handler: r3 = racer record, r4 = previous state, r5 = kind b.
PPC_FUNC_IMPL(__imp__sub_82631210) { velra::game::unbuilt_routine(ctx, base, 0x82631210); }

// Ready test of racer r3.
PPC_FUNC_IMPL(__imp__sub_82637358) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82637358, 0);
}

// End of a racer update: respawn stages. r3 = racer record.
PPC_FUNC_IMPL(__imp__sub_826310D0) { velra::game::unbuilt_routine(ctx, base, 0x826310D0); }
