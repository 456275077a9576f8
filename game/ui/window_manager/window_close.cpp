// Closing of a UI window by its slot, not translated yet: it reports its call
// and closes nothing (answer 0).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824C42E0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824C42E0, 0);
}
