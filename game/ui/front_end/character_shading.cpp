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

// ---- Shading command of a deformed part: r3 = command list, r4 = model slot,
// r5 = character slot, r6 = skinned flag, r7 = job mode, r8 = mesh record, r9 =
// asset-job word, r10 = accessory or asset slot, caller +0x54 = shading flag.
// Not built yet: appends nothing.
PPC_FUNC_IMPL(__imp__sub_824B7130) { velra::game::unbuilt_routine(ctx, base, 0x824B7130); }

// ---- Screen rectangle constant (r3 = device, v1 = rectangle) and light range
// constant (r3 = device, f1, f2). Not built yet: set nothing.
PPC_FUNC_IMPL(__imp__sub_824B72C0) { velra::game::unbuilt_routine(ctx, base, 0x824B72C0); }
PPC_FUNC_IMPL(__imp__sub_824B7378) { velra::game::unbuilt_routine(ctx, base, 0x824B7378); }

// ---- Water shading flag: r3 = the value stored in the flag word, from which
// the shaders' boolean constant 64 is set. Not built yet: sets nothing.
PPC_FUNC_IMPL(__imp__sub_824B7258) { velra::game::unbuilt_routine(ctx, base, 0x824B7258); }
