// The pushing contest's move starts and random group choice, not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Starts move r5 for contestant r4 of the contest record r3 (r6 = decision flag).
PPC_FUNC_IMPL(__imp__sub_8269DAD0) { velra::game::unbuilt_routine(ctx, base, 0x8269DAD0); }
// A random member of group r5 for contestant r4, other than move r6; answers
// 88 (no move) until it is built.
PPC_FUNC_IMPL(__imp__sub_8269DE38) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8269DE38, 88);
}
