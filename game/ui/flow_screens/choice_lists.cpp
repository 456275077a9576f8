// Choice texts of the message-box choice lists, not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the text of choice r3 of list kind r4, 0 = none.
PPC_FUNC_IMPL(__imp__sub_825919B0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825919B0, 0);
}
