// Character shading of the game screens: the selector that binds a vertex and
// pixel shader pair for a draw mode, which the engine's draw-item callback
// and other drawing routines call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Material selector: r3 selector, r4 pass value, r5 blend-code word; r3 = 1
// when something is to be drawn. Not built yet: answers 0 (nothing drawn).
PPC_FUNC_IMPL(__imp__sub_824B7550) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824B7550, 0);
}
