// One-shot frame wait of the minigames. Not translated yet: it reports its
// call and answers 0 (still waiting).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Wait kept in the record r3 (words from +40): r3 = 1 once r4 frames passed.
PPC_FUNC_IMPL(__imp__sub_8246F7F0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8246F7F0, 0);
}
