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
// Bits per sample of record r3: 4, 8 or 16 by its kind and sample form.
PPC_FUNC_IMPL(__imp__sub_829B89B8) { unbuilt_routine_result(ctx, base, 0x829B89B8, 16); }
// The record's 16-bit level offset (+212).
PPC_FUNC_IMPL(__imp__sub_829B8A48) { unbuilt_routine_result(ctx, base, 0x829B8A48, 0); }
// End of record r3's decode step: a completed step returns to idle.
PPC_FUNC_IMPL(__imp__sub_829B8C98) { unbuilt_routine(ctx, base, 0x829B8C98); }
// Samples per channel the last decode step of record r3 produced (+144).
PPC_FUNC_IMPL(__imp__sub_829B8CE8) { unbuilt_routine_result(ctx, base, 0x829B8CE8, 0); }
// Tells record r3's external codec the value r4 (no codec: nothing).
PPC_FUNC_IMPL(__imp__sub_829B9618) { unbuilt_routine(ctx, base, 0x829B9618); }
