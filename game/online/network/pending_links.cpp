// Routines of this layer that are built elsewhere and not merged yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Closes the handle in the word r3 and stores -1 there (1 when it held -1).
PPC_FUNC_IMPL(__imp__sub_82525778) { unbuilt_routine(ctx, base, 0x82525778); }

// The lobby value of the peer with the 64-bit id r3; 0 when there is none.
PPC_FUNC_IMPL(__imp__sub_82523450) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82523450, 0);
}
// Starts the listing of the item named in the storage transfer r3 (r4 = 1).
PPC_FUNC_IMPL(__imp__sub_82523C40) { unbuilt_routine(ctx, base, 0x82523C40); }
// Polls the storage transfer r3: r3 = its state (7 = failed).
PPC_FUNC_IMPL(__imp__sub_82524010) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82524010, 7);
}
