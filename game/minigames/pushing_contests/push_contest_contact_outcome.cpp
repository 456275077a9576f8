// The pushing contest's contact outcome, not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Edge test: r3 = contest record, r4 = defender, r5 = attacker, r6 = outcome
// code; r3 = 1 when the defender is beyond the edge for that code. Answers 0.
PPC_FUNC_IMPL(__imp__sub_8269ED40) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8269ED40, 0);
}
