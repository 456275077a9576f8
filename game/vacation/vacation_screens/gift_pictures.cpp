// Picture services of the vacation screens that the conversation screens call
// but that are not translated yet. Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the picture asset id for the picture code byte r3, -1 when none.
PPC_FUNC_IMPL(__imp__sub_826E3D88) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E3D88, ~uint64_t{0});
}
