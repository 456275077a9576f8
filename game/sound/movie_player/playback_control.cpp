// Playback control of a movie handle: the decoder option setter and the
// presentation clock switch. Not built yet: each reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Option r4 of the decoder instance of handle r3 (the default for 0) = r5.
PPC_FUNC_IMPL(__imp__sub_829BD8B0) { unbuilt_routine(ctx, base, 0x829BD8B0); }
// Presentation clock of handle r3 switched to the mode r4 (0..6).
PPC_FUNC_IMPL(__imp__sub_829BDA78) { unbuilt_routine(ctx, base, 0x829BDA78); }
