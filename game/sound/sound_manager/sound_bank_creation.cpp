// Creation of a sound bank from loaded data. Not translated yet: it reports
// its call and creates nothing (handle 0).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Creates a sound bank from buffer r3 of r4 bytes; r3 = its handle.
PPC_FUNC_IMPL(__imp__sub_8265EF00) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8265EF00, 0);
}
