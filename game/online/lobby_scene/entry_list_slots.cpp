// The lobby's general list-slot helper, which the render-queue adders use for
// their list slot. Not translated yet: it reports its call and answers 0, "no
// slot", so every add is dropped and its arena bytes are given back.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82576818) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82576818, 0);
}
