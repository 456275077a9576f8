// 2D drawing layer: display items, layout elements, quads and layer commands.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Draw display item r3.
PPC_FUNC_IMPL(__imp__sub_824DF368) { velra::game::unbuilt_routine(ctx, base, 0x824DF368); }
// Draw layout element r3 (group << 16 | element).
PPC_FUNC_IMPL(__imp__sub_824E40C0) { velra::game::unbuilt_routine(ctx, base, 0x824E40C0); }
// Quad element geometry of r3.
PPC_FUNC_IMPL(__imp__sub_824E48C0) { velra::game::unbuilt_routine(ctx, base, 0x824E48C0); }
// Full-screen layer command from value r3 and placement block r5.
PPC_FUNC_IMPL(__imp__sub_824E11C8) { velra::game::unbuilt_routine(ctx, base, 0x824E11C8); }
