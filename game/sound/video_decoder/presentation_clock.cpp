// The presentation clock of the player object (+4224) as the audio decoder
// node reaches it: creation, the enabled word, the four time pairs, the
// averaging window, the drift-control mode, the advance of the last output
// and the update. Not built yet: each reports its call and writes nothing;
// the update leaves the output pair as the caller set it.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Creates the clock record r3 with its defaults.
PPC_FUNC_IMPL(__imp__sub_829DB598) { unbuilt_routine(ctx, base, 0x829DB598); }
// Enabled word of the clock r3 = r4.
PPC_FUNC_IMPL(__imp__sub_829DB280) { unbuilt_routine(ctx, base, 0x829DB280); }
// Picture period / re-synchronisation threshold / start-up lead / later lead
// of the clock r3 = the time pair at r4.
PPC_FUNC_IMPL(__imp__sub_829DB288) { unbuilt_routine(ctx, base, 0x829DB288); }
PPC_FUNC_IMPL(__imp__sub_829DB2A0) { unbuilt_routine(ctx, base, 0x829DB2A0); }
PPC_FUNC_IMPL(__imp__sub_829DB2B8) { unbuilt_routine(ctx, base, 0x829DB2B8); }
PPC_FUNC_IMPL(__imp__sub_829DB2D0) { unbuilt_routine(ctx, base, 0x829DB2D0); }
// Averaging window of the clock r3 = r4 when positive.
PPC_FUNC_IMPL(__imp__sub_829DB2E8) { unbuilt_routine(ctx, base, 0x829DB2E8); }
// Drift-control mode of the clock r3 = r4.
PPC_FUNC_IMPL(__imp__sub_829DB2F8) { unbuilt_routine(ctx, base, 0x829DB2F8); }
// Advances the last output of the clock r3 by the duration pair at r4.
PPC_FUNC_IMPL(__imp__sub_829DB300) { unbuilt_routine(ctx, base, 0x829DB300); }
// Update of the clock r3 with the reference pair r4, the system pair r5 into
// the output pair r6.
PPC_FUNC_IMPL(__imp__sub_829DB728) { unbuilt_routine(ctx, base, 0x829DB728); }
