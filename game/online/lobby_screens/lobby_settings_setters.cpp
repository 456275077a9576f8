// Kind-code availability and the kind-code setter of the lobby settings
// record. Not translated yet: each reports its call and answers "not
// available" / does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825597D0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825597D0, 0);
}
PPC_FUNC_IMPL(__imp__sub_82559A88) { velra::game::unbuilt_routine(ctx, base, 0x82559A88); }
