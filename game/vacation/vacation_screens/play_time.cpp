// The vacation's play-time bookkeeping, not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Books the play time since the last mark: r3 = the activity code,
// r4 = the girl.
PPC_FUNC_IMPL(__imp__sub_826E4650) { velra::game::unbuilt_routine(ctx, base, 0x826E4650); }
