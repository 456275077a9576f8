// Progress curve shared by the casino screens and the UI windows.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Curve between the float pair r5 at counter r3 of r4 frames, direction r6; f1.
PPC_FUNC_IMPL(__imp__sub_8244EB40) {
  velra::game::unbuilt_routine_float(ctx, base, 0x8244EB40, 0.0);
}
