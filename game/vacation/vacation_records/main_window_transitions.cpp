// The main vacation window's openings (UI window slot 18). Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Opens the slot-18 window at once; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826C5A80) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826C5A80, 1);
}
// Restarts the window's fade-in towards its rest rectangle; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826C5BD0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826C5BD0, 1);
}
