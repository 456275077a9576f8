// Window manager routines the subtitle window and the element drawing call
// before they are translated: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Open window by slot: r3 = slot, r4 = frames, r5 = delay; r3 = 1 when opened.
PPC_FUNC_IMPL(__imp__sub_824C4258) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824C4258, 0);
}
// Cross-fading text draw.
PPC_FUNC_IMPL(__imp__sub_824C9A90) { velra::game::unbuilt_routine(ctx, base, 0x824C9A90); }
// Panel window draw: r3 = panel record, f1 = fade.
PPC_FUNC_IMPL(__imp__sub_824CB4C0) { velra::game::unbuilt_routine(ctx, base, 0x824CB4C0); }
