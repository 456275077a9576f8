// The slot hall's entry and frame step, the player's coin insert and machine
// choice, and the draw of a spin's outcome. Not translated yet: each reports
// its call and does nothing.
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

// Coin insert on the player's machine, r3 = hall: r3 = 1 when a coin went
// in, else 0.
PPC_FUNC_IMPL(__imp__sub_82456170) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82456170, 0);
}

// Machine choice and leave request, r3 = hall: r3 = 1 when a machine was
// confirmed this frame, else 0.
PPC_FUNC_IMPL(__imp__sub_82456670) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82456670, 0);
}

// Draws the outcome of a spin on the player's machine, r3 = hall: the
// outcome entry +170 (255 = none), the win multiplier +92 and the reels.
PPC_FUNC_IMPL(__imp__sub_82457468) { velra::game::unbuilt_routine(ctx, base, 0x82457468); }
