// Services of the pushing contest's bout, not translated yet: each reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Sound of contestant r4's attack in action state r5; answers 0 (no sound).
PPC_FUNC_IMPL(__imp__sub_8269F3A8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8269F3A8, 0);
}
