// Routines the session-hosting screens call whose bodies are built
// elsewhere: each reports its call and does nothing (those whose callers
// read r3 answer "nothing there").
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Base screen constructor: r3 = screen, r4 = child array, r5 = count.
PPC_FUNC_IMPL(__imp__sub_8255B0A8) { unbuilt_routine(ctx, base, 0x8255B0A8); }
// Caption's second legend: r3 = caption node, r4 = legend.
PPC_FUNC_IMPL(__imp__sub_8255AF00) { unbuilt_routine(ctx, base, 0x8255AF00); }
// Back navigation of node r3; r3 = 1 when a request was filed.
PPC_FUNC_IMPL(__imp__sub_82563188) { unbuilt_routine_result(ctx, base, 0x82563188, 0); }
// Text-entry field step: r3 = field, r4 = read only; r3 = the action result.
PPC_FUNC_IMPL(__imp__sub_82556320) { unbuilt_routine_result(ctx, base, 0x82556320, 0); }
// Text-entry field start: r3 = field, r4 = initial text or 0.
PPC_FUNC_IMPL(__imp__sub_82556260) { unbuilt_routine(ctx, base, 0x82556260); }
// The field's display text (r3 = 1 with the composition); its address or 0.
PPC_FUNC_IMPL(__imp__sub_82558308) { unbuilt_routine_result(ctx, base, 0x82558308, 0); }
// The field's text length with the composition.
PPC_FUNC_IMPL(__imp__sub_825585A8) { unbuilt_routine_result(ctx, base, 0x825585A8, 0); }
// Session name setter: r3 = settings, r4 = wide text.
PPC_FUNC_IMPL(__imp__sub_82559BB8) { unbuilt_routine(ctx, base, 0x82559BB8); }
// Session settings packing: r3 = 34-byte packed record, r4 = settings.
PPC_FUNC_IMPL(__imp__sub_82559950) { unbuilt_routine(ctx, base, 0x82559950); }
// The platform's on-screen keyboard; r3 = its status (997 pending).
PPC_FUNC_IMPL(__imp__sub_82780F38) { unbuilt_routine_result(ctx, base, 0x82780F38, 1167); }
