// The block format behind a 0x8000 header: its open and the conversion step
// of the external decoder. Not translated yet: each reports its call and does
// nothing (the open answers 0, an unusable header).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Open of the block format: r3 = StreamFormatRecord, r4 = first bytes, r5 =
// bytes available; r3 = the header length, 0 when unusable.
PPC_FUNC_IMPL(__imp__sub_829B9180) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829B9180, 0);
}

// Conversion step of format kind 10, decoded through the external decoder
// context (r3 = StreamFormatRecord).
PPC_FUNC_IMPL(__imp__sub_829B9698) { velra::game::unbuilt_routine(ctx, base, 0x829B9698); }
