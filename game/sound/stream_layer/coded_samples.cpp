// The table-coded 8-bit step of ".snd" streams (sub-kind 2): every byte
// maps through a 256-entry table of 16-bit values in the image. Not
// translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Table-coded step (r3 = StreamFormatRecord).
PPC_FUNC_IMPL(__imp__sub_829BA840) { velra::game::unbuilt_routine(ctx, base, 0x829BA840); }
