// Calls of the video decoder side onto one component of a decoder instance
// and onto the saved-header block. Not built yet: each reports its call and
// does nothing; the component call answers 0, as for an absent component.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Operation r5 of component r4 of the instance r3 with (r6, r7): its answer.
PPC_FUNC_IMPL(__imp__sub_829D1760) { unbuilt_routine_result(ctx, base, 0x829D1760, 0); }
// Saved-header work of a step of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829D2250) { unbuilt_routine(ctx, base, 0x829D2250); }
// Stream words r4 (video), r5 (second stream) into the instance r3's
// saved-header block where still unset.
PPC_FUNC_IMPL(__imp__sub_829D1C90) { unbuilt_routine(ctx, base, 0x829D1C90); }
// End flag (+0) of node r4 of the player r3 = r5.
PPC_FUNC_IMPL(__imp__sub_829D17A0) { unbuilt_routine(ctx, base, 0x829D17A0); }
// Input-complete flag (+4) of node r4 of the player r3 = r5 / its value.
PPC_FUNC_IMPL(__imp__sub_829D17C0) { unbuilt_routine(ctx, base, 0x829D17C0); }
PPC_FUNC_IMPL(__imp__sub_829D17D0) { unbuilt_routine_result(ctx, base, 0x829D17D0, 0); }
// Forwards request 12 (r5, r6) on the slot r4 of the player r3 to its
// producer when the slot has no storage: the method's result, or 0.
PPC_FUNC_IMPL(__imp__sub_829D2800) { unbuilt_routine_result(ctx, base, 0x829D2800, 0); }
