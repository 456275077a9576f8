// The 2D layer's submission of display items, quads, layout elements and
// texts, not translated yet: each reports its call and draws nothing; the
// submits answer 0 (list full) and the text measure a width of 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_float;
using velra::game::unbuilt_routine_result;

PPC_FUNC_IMPL(__imp__sub_824E48C0) { unbuilt_routine(ctx, base, 0x824E48C0); }
PPC_FUNC_IMPL(__imp__sub_824DF090) { unbuilt_routine_result(ctx, base, 0x824DF090, 0); }
PPC_FUNC_IMPL(__imp__sub_824DF368) { unbuilt_routine(ctx, base, 0x824DF368); }
PPC_FUNC_IMPL(__imp__sub_824E40C0) { unbuilt_routine(ctx, base, 0x824E40C0); }
PPC_FUNC_IMPL(__imp__sub_824E2410) { unbuilt_routine_float(ctx, base, 0x824E2410, 0.0); }
PPC_FUNC_IMPL(__imp__sub_824DF1C8) { unbuilt_routine_result(ctx, base, 0x824DF1C8, 0); }
PPC_FUNC_IMPL(__imp__sub_824E0908) { unbuilt_routine_result(ctx, base, 0x824E0908, 0); }
