// Front-end screens and the script interpreter they run.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Applies variant byte r4 to accessory model buffer r3 (a package with a
// tag 0xC00).
PPC_FUNC_IMPL(__imp__sub_824B87E8) { velra::game::unbuilt_routine(ctx, base, 0x824B87E8); }
// Render resources of the front-end's character shading, created once at the
// deformation set-up.
PPC_FUNC_IMPL(__imp__sub_824B5BC0) { velra::game::unbuilt_routine(ctx, base, 0x824B5BC0); }
PPC_FUNC_IMPL(__imp__sub_824B7098) { velra::game::unbuilt_routine(ctx, base, 0x824B7098); }
PPC_FUNC_IMPL(__imp__sub_824B7A40) { velra::game::unbuilt_routine(ctx, base, 0x824B7A40); }
// Per-frame step of the front-end's character shading, run by the
// deformation frame step.
PPC_FUNC_IMPL(__imp__sub_824B7D80) { velra::game::unbuilt_routine(ctx, base, 0x824B7D80); }
