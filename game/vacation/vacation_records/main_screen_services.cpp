// Services of the vacation main screen that the conversation screens call
// but that are not translated yet. Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = 1 when the cast record of the screen's slot has a skip flag set.
PPC_FUNC_IMPL(__imp__sub_826CEA20) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826CEA20, 0);
}
