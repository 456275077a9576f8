// The tagged sound format of kind 1: its header test and open and its 8-bit
// and byte-exchanged 16-bit steps. Not translated yet: each reports its call
// and does nothing (the test answers 0, no match; the open 0, unusable).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Test of format kind 1: r3 = first bytes; r3 = 1 on a match.
PPC_FUNC_IMPL(__imp__sub_829BB738) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829BB738, 0);
}

// Open of format kind 1: r3 = StreamFormatRecord, r4 = first bytes, r5 =
// bytes available; r3 = the header length, 0 when unusable.
PPC_FUNC_IMPL(__imp__sub_829BB1D0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829BB1D0, 0);
}

// 8-bit step of format kind 1 (r3 = StreamFormatRecord).
PPC_FUNC_IMPL(__imp__sub_829BB430) { velra::game::unbuilt_routine(ctx, base, 0x829BB430); }

// Byte-exchanged 16-bit step of format kind 1 (r3 = StreamFormatRecord).
PPC_FUNC_IMPL(__imp__sub_829BB2A8) { velra::game::unbuilt_routine(ctx, base, 0x829BB2A8); }
