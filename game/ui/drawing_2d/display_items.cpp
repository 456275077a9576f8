// The 2D layer's drawing of display items, quads, layout elements, icons and
// texts. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Submits the transformed display item r3 to the 2D draw list.
PPC_FUNC_IMPL(__imp__sub_824DF1C8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824DF1C8, 0);
}
// Draws the 2D display item r3 (r4 = placement mode).
PPC_FUNC_IMPL(__imp__sub_824DF368) { unbuilt_routine(ctx, base, 0x824DF368); }
// Computes and submits the geometry of the quad element r3.
PPC_FUNC_IMPL(__imp__sub_824E48C0) { unbuilt_routine(ctx, base, 0x824E48C0); }
// Draws the prepared item record r3 at once (r5 placed flag, r6 mode, f1 depth).
PPC_FUNC_IMPL(__imp__sub_824E1380) { unbuilt_routine(ctx, base, 0x824E1380); }
// Draws the full-screen item r3 at once; f1 = depth.
PPC_FUNC_IMPL(__imp__sub_824E16D8) { unbuilt_routine(ctx, base, 0x824E16D8); }
// Submits the display element r3 to the global 2D draw list.
PPC_FUNC_IMPL(__imp__sub_824DF090) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824DF090, 0);
}
// Draws the screen display element r3 (type 261); r3 = 0 when the list is full.
PPC_FUNC_IMPL(__imp__sub_824E0908) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824E0908, 0);
}
