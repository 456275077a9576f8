// The race's random generator. Not translated yet: it reports its call and
// answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Next 31-bit number of the race generator.
PPC_FUNC_IMPL(__imp__sub_82644C18) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82644C18, 0);
}
