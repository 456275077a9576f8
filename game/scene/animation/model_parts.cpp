// Per-part words of an animated object's model and its matrix draw. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Writes r4 into word +56 of every part of the model of object r3.
PPC_FUNC_IMPL(__imp__sub_825B4D90) { unbuilt_routine(ctx, base, 0x825B4D90); }
// Queues a 96-byte draw of object r3 with the draw parameter block r4 and the
// world matrix at r5.
PPC_FUNC_IMPL(__imp__sub_825B4B50) { unbuilt_routine(ctx, base, 0x825B4B50); }
