// Current bank key of a bank group's slot. Not translated yet: it reports its
// call and answers the key of no bank.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = bank group, r4 = member, r5 = key choice; r3 = the slot's current key.
PPC_FUNC_IMPL(__imp__sub_826701E0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826701E0, 0xFFFF);
}
