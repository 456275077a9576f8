// The decoder module's identification text. Not built yet: it reports its
// call and answers 0 (no text).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Address of the identification text.
PPC_FUNC_IMPL(__imp__sub_829C4720) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829C4720, 0);
}
