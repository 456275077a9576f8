// The video decoder's instance check as the player-side getters and the
// decoder entries reach it. Not built yet: it reports its call and answers
// -1 (no instance is in use).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Instance check of r3: 0 when it is a decoder instance in use, else -1.
PPC_FUNC_IMPL(__imp__sub_829D6128) {
  unbuilt_routine_result(ctx, base, 0x829D6128, 0xFFFFFFFFFFFFFFFFull);
}
