// The AIFF header of format kind 3: its test and its open. Not translated
// yet: each reports its call and does nothing (the test answers 0, no
// match; the open 0, unusable).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Test of format kind 3: r3 = first bytes; r3 = 1 on a match.
PPC_FUNC_IMPL(__imp__sub_829BACF8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829BACF8, 0);
}

// Open of format kind 3: r3 = StreamFormatRecord, r4 = first bytes, r5 =
// bytes available; r3 = the header length, 0 when unusable.
PPC_FUNC_IMPL(__imp__sub_829BAE68) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829BAE68, 0);
}
