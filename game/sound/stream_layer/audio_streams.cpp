// The stream layer's audio streams and their format accessors. Not translated
// yet: each reports its call and does nothing; a query answers the value that
// stands for "no format known".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Destroys a stream (r3 = stream).
PPC_FUNC_IMPL(__imp__sub_829B1730) { unbuilt_routine(ctx, base, 0x829B1730); }
// The external-decoder hook of the stream's format record.
PPC_FUNC_IMPL(__imp__sub_829B17C0) { unbuilt_routine(ctx, base, 0x829B17C0); }
// Stops a stream: its state byte becomes 0.
PPC_FUNC_IMPL(__imp__sub_829B1810) { unbuilt_routine(ctx, base, 0x829B1810); }
// The stream's position in bytes of its data.
PPC_FUNC_IMPL(__imp__sub_829B1DF8) { unbuilt_routine_result(ctx, base, 0x829B1DF8, 0); }
// Stores r4 into the stream's zero-skip switch and answers it.
PPC_FUNC_IMPL(__imp__sub_829B1E10) { unbuilt_routine_result(ctx, base, 0x829B1E10, ctx.r4); }
// Sample rate of the stream's format.
PPC_FUNC_IMPL(__imp__sub_829B1E48) { unbuilt_routine_result(ctx, base, 0x829B1E48, 0); }
// Channel count of the stream's format.
PPC_FUNC_IMPL(__imp__sub_829B1E50) { unbuilt_routine_result(ctx, base, 0x829B1E50, 0); }
// Bits per sample of the stream's format: 16 unless the format says 4 or 8.
PPC_FUNC_IMPL(__imp__sub_829B1E58) { unbuilt_routine_result(ctx, base, 0x829B1E58, 16); }
// Frame count of the stream's format.
PPC_FUNC_IMPL(__imp__sub_829B1E68) { unbuilt_routine_result(ctx, base, 0x829B1E68, 0); }
// The format's data start.
PPC_FUNC_IMPL(__imp__sub_829B1E80) { unbuilt_routine_result(ctx, base, 0x829B1E80, 0); }
// The format's data end.
PPC_FUNC_IMPL(__imp__sub_829B1EA0) { unbuilt_routine_result(ctx, base, 0x829B1EA0, 0); }
// The stream's level offset, 0 when it has none.
PPC_FUNC_IMPL(__imp__sub_829B1EA8) { unbuilt_routine_result(ctx, base, 0x829B1EA8, 0); }
// The stream's pan value of channel r4, -128 when it has none.
PPC_FUNC_IMPL(__imp__sub_829B1F08) {
  unbuilt_routine_result(ctx, base, 0x829B1F08, static_cast<uint64_t>(int64_t{-128}));
}
// The audio streams' service pass.
PPC_FUNC_IMPL(__imp__sub_829B2720) { unbuilt_routine(ctx, base, 0x829B2720); }
