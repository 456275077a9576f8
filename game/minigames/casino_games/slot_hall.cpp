// The slot hall's entry and frame step. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Hall entry, r3 = hall: clears the machines' words, takes the table's chip
// value and the girl's money into the casino block; r3 = 0.
PPC_FUNC_IMPL(__imp__sub_824549A8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824549A8, 0);
}

// Frame step of the hall r3: runs the handler of its state word +1396; r3 =
// 1 once the visit is over.
PPC_FUNC_IMPL(__imp__sub_82454AF8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82454AF8, 0);
}
