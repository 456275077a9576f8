// The location scenes' particle emitter class: the binding of a scene's
// particle callbacks. Not translated yet: it reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = the emitter, r4 = its +52 value, r5 to r7 = the start, update and
// filter callbacks (+84, +88, +92).
PPC_FUNC_IMPL(__imp__sub_82628408) { unbuilt_routine(ctx, base, 0x82628408); }
