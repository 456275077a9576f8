// The vacation's event schedule: the script entry of a visit by girl, place
// and time slot. Not translated yet: it reports its call and answers no
// entry.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = visited girl, r4 = place (signed), r5 = time slot (signed); r3 = the
// address of the visit's schedule entry (its first halfword the script id).
PPC_FUNC_IMPL(__imp__sub_826E41F0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E41F0, 0);
}
