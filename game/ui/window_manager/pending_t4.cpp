// Value routines of the window manager, not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Triangle wave r3..r4 over r5 with half period r6.
PPC_FUNC_IMPL(__imp__sub_824C7508) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824C7508, 0);
}
// Second button group of the cast record of slot byte r3.
PPC_FUNC_IMPL(__imp__sub_824C7648) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824C7648, 0);
}
