// Stand-ins for routines of other passes that the trail and layer passes call
// and that are built elsewhere: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Run a command chain (mesh deformation front-end).
PPC_FUNC_IMPL(__imp__sub_8248EB08) { velra::game::unbuilt_routine(ctx, base, 0x8248EB08); }
// Clear with a packed colour (Direct3D runtime).
PPC_FUNC_IMPL(__imp__sub_826F8610) { velra::game::unbuilt_routine(ctx, base, 0x826F8610); }
// Directional smear of a 320 x 180 texture.
PPC_FUNC_IMPL(__imp__sub_82542648) { velra::game::unbuilt_routine(ctx, base, 0x82542648); }
// Default textures, made on first use.
PPC_FUNC_IMPL(__imp__sub_8253B760) { velra::game::unbuilt_routine(ctx, base, 0x8253B760); }
