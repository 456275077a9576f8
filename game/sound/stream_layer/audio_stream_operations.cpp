// The audio stream's per-stream step, its restart and the small operations
// the stream-handle layer calls on it. Not translated yet: each reports its
// call and does nothing; a query answers the value that stands for "no
// format known".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// The per-stream step of the service pass (r3 = stream): silence, the step
// of its state, then the discard.
PPC_FUNC_IMPL(__imp__sub_829B2690) { unbuilt_routine(ctx, base, 0x829B2690); }
// Restart of stream r3: positions and counters reset, state 1.
PPC_FUNC_IMPL(__imp__sub_829B17C8) { unbuilt_routine(ctx, base, 0x829B17C8); }
// Stores the stream's callback (r4) and its user word (r5).
PPC_FUNC_IMPL(__imp__sub_829B1E18) { unbuilt_routine(ctx, base, 0x829B1E18); }
// The address of the stream's part at +88.
PPC_FUNC_IMPL(__imp__sub_829B1F78) { unbuilt_routine_result(ctx, base, 0x829B1F78, 0); }
// Stops a stream: its state byte becomes 0.
PPC_FUNC_IMPL(__imp__sub_829B1810) { unbuilt_routine(ctx, base, 0x829B1810); }
// The stream's position in bytes of its data.
PPC_FUNC_IMPL(__imp__sub_829B1DF8) { unbuilt_routine_result(ctx, base, 0x829B1DF8, 0); }
// Stores r4 into the stream's zero-skip switch and answers it.
PPC_FUNC_IMPL(__imp__sub_829B1E10) { unbuilt_routine_result(ctx, base, 0x829B1E10, ctx.r4); }
// Channel count of the stream's format.
PPC_FUNC_IMPL(__imp__sub_829B1E50) { unbuilt_routine_result(ctx, base, 0x829B1E50, 0); }
// Bits per sample of the stream's format: 16 unless the format says 4 or 8.
PPC_FUNC_IMPL(__imp__sub_829B1E58) { unbuilt_routine_result(ctx, base, 0x829B1E58, 16); }
// Frame count of the stream's format.
PPC_FUNC_IMPL(__imp__sub_829B1E68) { unbuilt_routine_result(ctx, base, 0x829B1E68, 0); }
// The stream's level offset, 0 when it has none.
PPC_FUNC_IMPL(__imp__sub_829B1EA8) { unbuilt_routine_result(ctx, base, 0x829B1EA8, 0); }
// Sets the stream's input buffer object (r3 = stream, r4 = object).
PPC_FUNC_IMPL(__imp__sub_829B17A0) { unbuilt_routine(ctx, base, 0x829B17A0); }
// Resets a handle's companion buffer set for a new playback (r3 = set).
PPC_FUNC_IMPL(__imp__sub_829B69C0) { unbuilt_routine(ctx, base, 0x829B69C0); }
