// The casino's money counter at 0x83A704F8: the amount on the table and the
// player's money as two rolling numbers. Not translated yet: each routine
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = counter, r4 = signed amount: adds it to the table value and sets the
// table's rolling step.
PPC_FUNC_IMPL(__imp__sub_82444E08) { velra::game::unbuilt_routine(ctx, base, 0x82444E08); }
// r3 = counter, r4 = signed amount: the same on the money side.
PPC_FUNC_IMPL(__imp__sub_82444D90) { velra::game::unbuilt_routine(ctx, base, 0x82444D90); }
// r3 = counter: rolls both shown values one frame toward their values.
PPC_FUNC_IMPL(__imp__sub_82444968) { velra::game::unbuilt_routine(ctx, base, 0x82444968); }
// r3 = counter: draws the two rolling numbers.
PPC_FUNC_IMPL(__imp__sub_82444A50) { velra::game::unbuilt_routine(ctx, base, 0x82444A50); }
