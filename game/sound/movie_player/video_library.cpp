// The video library's start-up, shut-down steps and output objects as the
// movie module reaches them, and the module's decoder defaults. Not built
// yet: each reports its call and does nothing; the start-up answers -1 (the
// library did not start), the last shut-down step 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Video library start-up with the value r3: 0 when started.
PPC_FUNC_IMPL(__imp__sub_829C1030) {
  unbuilt_routine_result(ctx, base, 0x829C1030, 0xFFFFFFFFFFFFFFFFull);
}
// Decoder defaults from the settings record r3.
PPC_FUNC_IMPL(__imp__sub_829C0C30) { unbuilt_routine(ctx, base, 0x829C0C30); }
// The video library's last shut-down step: 0.
PPC_FUNC_IMPL(__imp__sub_829C0CB0) { unbuilt_routine_result(ctx, base, 0x829C0CB0, 0); }
