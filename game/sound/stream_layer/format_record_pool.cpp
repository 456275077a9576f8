// The stream format records' pool and the accessors of their decoded
// header values. Not translated yet: each reports its call and does nothing;
// a query answers the value that stands for "nothing there".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Creates a format record: r3 = channels, r4 = output base, r5 and r6 =
// output sizes in samples; the record or 0.
PPC_FUNC_IMPL(__imp__sub_829B9088) { unbuilt_routine_result(ctx, base, 0x829B9088, 0); }
// Destroys format record r3 (0 allowed).
PPC_FUNC_IMPL(__imp__sub_829B8848) { unbuilt_routine(ctx, base, 0x829B8848); }
// Fallback set-up of record r3 after a header probe found no header.
PPC_FUNC_IMPL(__imp__sub_829B88A8) { unbuilt_routine(ctx, base, 0x829B88A8); }
// The record's count of channel values (+192).
PPC_FUNC_IMPL(__imp__sub_829B8A40) { unbuilt_routine_result(ctx, base, 0x829B8A40, 0); }
// The record's channel value r4 (+214 + 2 x r4).
PPC_FUNC_IMPL(__imp__sub_829B8A50) {
  unbuilt_routine_result(ctx, base, 0x829B8A50, static_cast<uint64_t>(int64_t{-128}));
}
// The external-decoder hook of record r3.
PPC_FUNC_IMPL(__imp__sub_829B96A8) { unbuilt_routine(ctx, base, 0x829B96A8); }
// The record's frames per block (+16).
PPC_FUNC_IMPL(__imp__sub_829B9FB8) { unbuilt_routine_result(ctx, base, 0x829B9FB8, 0); }
