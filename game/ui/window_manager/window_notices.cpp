// Window and menu manager services the game flow uses.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824C4EA8) { velra::game::unbuilt_routine(ctx, base, 0x824C4EA8); }
PPC_FUNC_IMPL(__imp__sub_824C5448) { velra::game::unbuilt_routine(ctx, base, 0x824C5448); }
PPC_FUNC_IMPL(__imp__sub_824C5718) { velra::game::unbuilt_routine(ctx, base, 0x824C5718); }
// Text of voice or event r3 in the voice text list of character index r4.
PPC_FUNC_IMPL(__imp__sub_824C70B0) { velra::game::unbuilt_routine(ctx, base, 0x824C70B0); }
