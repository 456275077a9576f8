// Players of the online session.
// Not translated yet: each reports its call and answers "not in the session".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- The local player's place in the session list: r3 = 1 first, 0
// elsewhere, -1 missing.
PPC_FUNC_IMPL(__imp__sub_82522070) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82522070, guest::sign_extend(-1));
}
