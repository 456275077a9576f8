// The streaming library's callback table. Not translated yet: each reports
// its call and answers what stands for "nothing there".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Test-and-set of the busy word at r3: 1 when the caller won it. Answers 0
// here, so a pass guarded by it does not run.
PPC_FUNC_IMPL(__imp__sub_829B1050) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829B1050, 0);
}
