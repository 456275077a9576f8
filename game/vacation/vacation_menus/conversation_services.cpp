// Services of the conversation screens that its state handlers and line
// routines call but that are not translated yet: the sprite fill, the line
// push, the picture-change check after a line, the next turn, the message
// picture cross-fade and the place activity code. Each reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Makes picture r4 the portrait's picture while picture r3 fades out.
PPC_FUNC_IMPL(__imp__sub_826BC750) { unbuilt_routine(ctx, base, 0x826BC750); }
// Activity code of the place kind r3 at time of day r4 for girl r5.
PPC_FUNC_IMPL(__imp__sub_826B8978) { unbuilt_routine_result(ctx, base, 0x826B8978, 0); }
