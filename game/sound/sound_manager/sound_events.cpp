// Starting and stopping sound events on the sound manager. Not translated yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = sound manager, r4 = sound event: starts the event with its default
// variant and volume; r3 = a handle, or -1.
PPC_FUNC_IMPL(__imp__sub_82667130) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82667130, 0xFFFFFFFFFFFFFFFFull);
}
// r3 = sound manager, r4 = operation, r5 = sound event, r6 = second
// identifier, r7/r8 = -1/-2, r9 = the operation's parameter words.
PPC_FUNC_IMPL(__imp__sub_82667B00) { velra::game::unbuilt_routine(ctx, base, 0x82667B00); }
