// Frame access of the decoder instance: the frame take and give-back and the
// due-picture test. Not built yet: each reports its call and does nothing;
// the take leaves its result word as the caller set it, the give-back
// answers 0 and the due-picture test 0 (no later picture due).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Takes the next frame of the instance r3 into the word r4.
PPC_FUNC_IMPL(__imp__sub_829C3468) { unbuilt_routine_result(ctx, base, 0x829C3468, 0); }
// Gives the frame r4 back to the instance r3.
PPC_FUNC_IMPL(__imp__sub_829C3540) { unbuilt_routine_result(ctx, base, 0x829C3540, 0); }
// 1 when the instance r3 has a picture due now.
PPC_FUNC_IMPL(__imp__sub_829C46B0) { unbuilt_routine_result(ctx, base, 0x829C46B0, 0); }
