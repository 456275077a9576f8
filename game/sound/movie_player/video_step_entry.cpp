// The video component's step as its interface table reaches it. The step
// itself is not built yet: it reports its call and answers 0 (no error).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Component step entry of the video decoder (instance r3).
PPC_FUNC_IMPL(__imp__sub_829CB440) { sub_829CB3A8(ctx, base); }
// Video decoder step of the instance r3: 0 or an error code.
PPC_FUNC_IMPL(__imp__sub_829CB3A8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829CB3A8, 0);
}
