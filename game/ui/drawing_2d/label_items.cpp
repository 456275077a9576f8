// Label and picture items of the 2D layer: not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Draws the label or picture item r3 (position, picture, alpha, layer, scale).
PPC_FUNC_IMPL(__imp__sub_824E55E0) { velra::game::unbuilt_routine(ctx, base, 0x824E55E0); }
