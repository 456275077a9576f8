// Vertex helpers of 2D quads: texture coordinates from texels and rotated
// positions.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Coordinate set r4 of the four vertices r3 from texels r5..r8 of a texture
// of r9 x r10.
PPC_FUNC_IMPL(__imp__sub_824DCB28) { velra::game::unbuilt_routine(ctx, base, 0x824DCB28); }
// Positions of the four vertices r3 for the box f1..f4 rotated by f5.
PPC_FUNC_IMPL(__imp__sub_824E5928) { velra::game::unbuilt_routine(ctx, base, 0x824E5928); }
