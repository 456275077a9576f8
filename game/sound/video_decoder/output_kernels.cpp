// The decoder's output kernel set-up (colour conversion and kernel
// parameters). Not built yet: it reports its call and answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Prepares the output kernels: 0 when done.
PPC_FUNC_IMPL(__imp__sub_829DE9B0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829DE9B0, 0);
}
