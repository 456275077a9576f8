// One-shot frame waits of the minigames.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = wait record, r4 = frames; answers 1 once they have passed, else 0.
PPC_FUNC_IMPL(__imp__sub_8246F7F0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8246F7F0, 0);
}
