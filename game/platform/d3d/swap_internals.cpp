// Routines of the Direct3D runtime that lie on the present path (the swap's
// back-buffer, surface, EDRAM, fence, retire and finalize steps) and the clear
// step of the clear builder. The runtime here keeps no swap chain and no
// EDRAM, and its own swap reaches none of them, so they are not built yet;
// the port's timing and trace hooks stand in their table entries all the same.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82703B90) { unbuilt_routine(ctx, base, 0x82703B90); }
PPC_FUNC_IMPL(__imp__sub_82710F08) { unbuilt_routine(ctx, base, 0x82710F08); }
PPC_FUNC_IMPL(__imp__sub_827115F8) { unbuilt_routine(ctx, base, 0x827115F8); }
PPC_FUNC_IMPL(__imp__sub_82711270) { unbuilt_routine(ctx, base, 0x82711270); }
PPC_FUNC_IMPL(__imp__sub_82711D60) { unbuilt_routine(ctx, base, 0x82711D60); }
PPC_FUNC_IMPL(__imp__sub_82704210) { unbuilt_routine(ctx, base, 0x82704210); }
PPC_FUNC_IMPL(__imp__sub_8270AA18) { unbuilt_routine(ctx, base, 0x8270AA18); }
PPC_FUNC_IMPL(__imp__sub_827008B8) { unbuilt_routine(ctx, base, 0x827008B8); }
// A clear step of the clear builder: r3 = device, r4 = clear flags, r5 =
// target number.
PPC_FUNC_IMPL(__imp__sub_826F7BE8) { unbuilt_routine(ctx, base, 0x826F7BE8); }
