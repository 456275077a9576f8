// The network layer's check of an entered text. Not translated yet: it
// reports its call and answers that the check failed (an offline console has
// no service to ask).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the text check operation: r3 = 997 while under way, 0 accepted,
// 0x80004005 refused or failed, 1 ended before.
PPC_FUNC_IMPL(__imp__sub_8252B238) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8252B238, 0x80004005);
}
