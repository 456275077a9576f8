// Message window and 2D display items of the text layer.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824D5F08) { velra::game::unbuilt_routine(ctx, base, 0x824D5F08); }
PPC_FUNC_IMPL(__imp__sub_824D6160) { velra::game::unbuilt_routine(ctx, base, 0x824D6160); }
PPC_FUNC_IMPL(__imp__sub_824D6238) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824D6238, 0x1ull);
}
PPC_FUNC_IMPL(__imp__sub_824D7528) { velra::game::unbuilt_routine(ctx, base, 0x824D7528); }
