// Routines of this folder that other work builds, present here only so that
// the screens which call them link. Each reports that it is not built.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Start of a text entry: r3 = the text-entry field, r4 = initial text or 0.
PPC_FUNC_IMPL(__imp__sub_82556260) { unbuilt_routine(ctx, base, 0x82556260); }
// Common leave completion of screen r3: slot 21, then the music fade.
PPC_FUNC_IMPL(__imp__sub_8255C588) { unbuilt_routine(ctx, base, 0x8255C588); }
// One step of the byte at r3 in direction r4 up to the maximum r6, wrapping
// when r7 is set.
PPC_FUNC_IMPL(__imp__sub_82564AF8) { unbuilt_routine(ctx, base, 0x82564AF8); }
// Poll of the statistics board r3; r3 = its state after the poll.
PPC_FUNC_IMPL(__imp__sub_82565040) { unbuilt_routine(ctx, base, 0x82565040); }
